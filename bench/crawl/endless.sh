#!/bin/sh
# Crawls an endless site served by nginx on loopback for a while, then stops
# the scan as the user would, and prints the crawl's figures: every page under
# /e/ links three new ones, each address about 1.4 KB long and unique (nginx
# writes its request id into the page), so the site never ends.
#
#   endless.sh [--seconds S] [--delay MS] [--connections N] [--crawl PATH] [--work DIR]
#
# With --delay the scan waits that long between two requests, as the Delay
# setting does, which keeps its pace near that of a real server.
#
# "rss_growth_mb_per_s" (the resident size's growth over the last two thirds
# of the run) and "known_urls" are the figures to watch.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
seconds=60
delay=0
connections=8
crawl="$here/../../build/bench/crawl/crawl"
work=""
. "$here/../common.sh"
bench_args "seconds delay connections crawl work" "$@"

rm -rf "$work/site"
mkdir -p "$work/site"
filler=$(python3 -c 'print("/".join(["endless-page-of-a-site-without-end"] * 40))')
cat > "$work/site/index.html" <<HTML
<html><body><a href="/e/start.html">Start</a></body></html>
HTML
cat > "$work/site/endless.html" <<HTML
<html><body>
<a href="/e/REQUEST-a/$filler.html">a</a>
<a href="/e/REQUEST-b/$filler.html">b</a>
<a href="/e/REQUEST-c/$filler.html">c</a>
</body></html>
HTML

. "$here/serve_site.sh"
serve_site 2 256 "$(cat <<CONF
    types { text/html html; }
    default_type text/html;
    access_log off;
    keepalive_requests 1000000;
CONF
)" "$(cat <<CONF
        location /e/ {
            try_files /endless.html =404;
            sub_filter_once off;
            sub_filter REQUEST \$request_id;
        }
CONF
)"

rm -rf "$work/out"
result=$("$crawl" --delay "$delay" --connections "$connections" --stop-after "$seconds" --out "$work/out" "http://127.0.0.1:$port/")
echo "velmora endless: $result"
