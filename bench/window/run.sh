#!/bin/sh
# Serves the crawl benchmark's generated site with nginx on loopback and runs
# the window benchmark on it (which runs the crawl benchmark first).
#
#   run.sh [--pages N] [--realistic] [--window PATH] [--work DIR]
#
# --realistic serves pages like a real site's (a shared menu, about 40 links
# and 14 KB a page) instead of the crawl benchmark's own.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
pages=100000
window="$here/../../build/bench/window/window"
work=""
realistic=""
. "$here/../common.sh"
bench_args "pages window work realistic!" "$@"

bench_site "$pages" "${realistic:+realistic}"

. "$here/../crawl/serve_site.sh"
serve_site 4 1024 "$(cat <<CONF
    types { text/html html; image/png png; text/css css; text/plain txt; }
    default_type application/octet-stream;
    access_log off;
    keepalive_requests 1000000;
CONF
)"
echo "window: $("$window" "http://127.0.0.1:$port/")"
