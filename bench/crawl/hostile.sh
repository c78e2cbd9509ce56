#!/bin/sh
# Crawls a hostile site served by nginx on loopback and prints the crawl's
# figures: pages of about 19.5 MB each, and a robots.txt of many megabytes.
#
#   hostile.sh [--pages N] [--page-mb MB] [--robots-mb MB] [--connections N] [--crawl PATH] [--work DIR]
#
# The peak memory of the scan ("peak_rss_mb") is the figure to watch.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
pages=40
page_mb=19.5
robots_mb=1024
connections=8
crawl="$here/../../build/bench/crawl/crawl"
work=""
. "$here/../common.sh"
bench_args "pages page-mb robots-mb connections crawl work" "$@"

stamp="$work/hostile-$pages-$page_mb-$robots_mb.done"
if [ ! -f "$stamp" ]; then
    rm -rf "$work/site"
    python3 - "$work/site" "$pages" "$page_mb" "$robots_mb" <<'PY'
import os, sys
out, pages, page_mb, robots_mb = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
os.makedirs(out)
links = "".join('<a href="/p%d.html">p%d</a>\n' % (i, i) for i in range(pages))
with open(os.path.join(out, "index.html"), "w") as f:
    f.write("<html><body>\n" + links + "</body></html>\n")
size = int(page_mb * 1024 * 1024)
line = "<p>" + "lorem ipsum dolor sit amet " * 9 + "</p>\n"
filler = line * (size // len(line) + 1)
for i in range(pages):
    head = "<html><body>\n" + links
    with open(os.path.join(out, "p%d.html" % i), "w") as f:
        f.write(head + filler[: size - len(head) - len("</body></html>\n")] + "</body></html>\n")
# Distinct wildcard rules, far past the 500 KiB a crawler reads.
with open(os.path.join(out, "robots.txt"), "w") as f:
    f.write("User-agent: *\n")
    block = "".join("Disallow: /*%07d*x\n" % n for n in range(100000))
    written = 0
    while written < robots_mb * 1024 * 1024:
        f.write(block)
        written += len(block)
PY
    touch "$stamp"
fi

. "$here/serve_site.sh"
serve_site 2 256 "$(cat <<CONF
    types { text/html html; text/plain txt; }
    default_type application/octet-stream;
    access_log off;
CONF
)"

rm -rf "$work/out"
result=$("$crawl" --delay 0 --connections "$connections" --robots --out "$work/out" "http://127.0.0.1:$port/")
echo "velmora hostile: $result"
