#!/bin/sh
# Serves the crawl benchmark's generated site with nginx on loopback and runs
# the window benchmark on it (which runs the crawl benchmark first).
#
#   run.sh [--pages N] [--window PATH] [--work DIR]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
pages=100000
window="$here/../../build/bench/window/window"
work=""
while [ $# -gt 0 ]; do
    case "$1" in
    --pages) pages=$2; shift 2 ;;
    --window) window=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done
[ -n "$work" ] || work=$(mktemp -d)
mkdir -p "$work"
work=$(cd "$work" && pwd)

if [ ! -f "$work/site-$pages.done" ]; then
    rm -rf "$work/site" "$work/manifest.json"
    python3 "$here/../crawl/make_site.py" --pages "$pages" --out "$work/site"
    touch "$work/site-$pages.done"
fi

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
nginx=$(command -v nginx || echo /usr/sbin/nginx)
mkdir -p "$work/nginx/tmp"
cat > "$work/nginx/nginx.conf" <<CONF
worker_processes 4;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
events { worker_connections 1024; }
http {
    types { text/html html; image/png png; text/css css; text/plain txt; }
    default_type application/octet-stream;
    access_log off;
    client_body_temp_path $work/nginx/tmp/body;
    proxy_temp_path $work/nginx/tmp/proxy;
    fastcgi_temp_path $work/nginx/tmp/fastcgi;
    uwsgi_temp_path $work/nginx/tmp/uwsgi;
    scgi_temp_path $work/nginx/tmp/scgi;
    keepalive_requests 1000000;
    sendfile on;
    server {
        listen 127.0.0.1:$port;
        root $work/site;
        index index.html;
    }
}
CONF
"$nginx" -e "$work/nginx/error.log" -p "$work/nginx" -c "$work/nginx/nginx.conf" -g 'daemon off;' &
nginx_pid=$!
trap 'kill $nginx_pid 2>/dev/null || true; wait $nginx_pid 2>/dev/null || true' EXIT INT TERM
i=0
until python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null; do
    i=$((i + 1))
    [ $i -lt 100 ] || { echo "nginx did not start" >&2; cat "$work/nginx/error.log" >&2; exit 1; }
    sleep 0.1
done
echo "window: $("$window" "http://127.0.0.1:$port/")"
