#!/bin/sh
# Serves a generated site with nginx on loopback and crawls it with the
# benchmark program, then with wget2 as the reference, and prints both.
#
#   run.sh [--pages N] [--crawl PATH] [--work DIR] [--connections N] [--check]
#
# --check: a small run for the tests; fails unless the crawl requested every
# reachable page once and nothing disallowed, and skips wget2.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
pages=10000
crawl="$here/../../build/bench/crawl/crawl"
work=""
connections=8
check=0
. "$here/../common.sh"
bench_args "pages crawl work connections check!" "$@"

bench_site "$pages"

mkdir -p "$work/nginx"
: > "$work/nginx/access.log"
. "$here/serve_site.sh"
serve_site 4 1024 "$(cat <<CONF
    types { text/html html; image/png png; text/css css; text/plain txt; }
    default_type application/octet-stream;
    log_format bench '\$request_method \$request_uri \$status';
    access_log $work/nginx/access.log bench;
    keepalive_requests 1000000;
    # wget2 skips a page whose ETag it has seen; generated pages share many.
    etag off;
CONF
)"

# The request that found nginx up is not the crawl's.
: > "$work/nginx/access.log"
url="http://127.0.0.1:$port/"
rm -rf "$work/out"
result=$(${CRAWL_WRAP:-} "$crawl" --delay 0 --connections "$connections" --robots --out "$work/out" "$url")
echo "velmora: $result"
cp "$work/nginx/access.log" "$work/velmora-access.log"

python3 - "$work/manifest.json" "$work/velmora-access.log" "$result" "$check" <<'PY'
import json, sys
manifest = json.load(open(sys.argv[1]))
lines = [l.split() for l in open(sys.argv[2]) if l.strip()]
result = json.loads(sys.argv[3])
check = sys.argv[4] == "1"
gets = [p for m, p, s in lines if m == "GET"]
heads = [p for m, p, s in lines if m == "HEAD"]
wanted = set(manifest["html"]) - {"/"}
got = set(gets) - {"/robots.txt", "/"}
missing_pages = wanted - got
html_got = (got & wanted) | ({"/"} if "/" in gets else set())
completeness = 100.0 * len(html_got) / len(manifest["html"])
private = [p for p in gets + heads if p.startswith("/private/")]
repeats = len(gets) - len(set(gets))
summary = {"completeness_percent": round(completeness, 3), "disallowed_requested": len(private),
           "repeated_gets": repeats, "heads": len(heads), "expected_heads": len(manifest["head"]),
           "missing_pages": sorted(missing_pages)[:5]}
print("velmora check: " + json.dumps(summary))
if check:
    ok = (completeness == 100.0 and not private and repeats == 0
          and set(heads) == set(manifest["head"]) and result["kept"] >= len(manifest["html"]))
    sys.exit(0 if ok else 1)
PY

[ "$check" = 1 ] && exit 0

: > "$work/nginx/access.log"
rm -rf "$work/wget2"
mkdir -p "$work/wget2"
/usr/bin/time -f '%e %M' -o "$work/wget2.time" \
    wget2 --spider --recursive --level=inf --no-verbose --robots=on -P "$work/wget2" -o "$work/wget2.log" "$url" || true
read -r seconds kib <<EOT
$(tail -n 1 "$work/wget2.time")
EOT
requests=$(wc -l < "$work/nginx/access.log")
gets=$(grep -c '^GET ' "$work/nginx/access.log" || true)
python3 -c "import json; s=$seconds; print('wget2: ' + json.dumps({'requests': $requests, 'gets': $gets, 'wall_seconds': s, 'pages_per_second': round($gets / s, 1) if s else 0, 'peak_rss_mb': round($kib / 1024, 1)}))"
