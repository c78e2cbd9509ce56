# Sourced by the crawl benchmarks. serve_site serves $work/site with nginx on
# a free loopback port until the script exits (bench_cleanup stops it), and
# returns once it answers an HTTP request. A port another program took
# meanwhile makes nginx end at once: it starts again on another.
#
#   serve_site WORKERS CONNECTIONS HTTP_DIRECTIVES [SERVER_DIRECTIVES]
#
# HTTP_DIRECTIVES are the run's own lines of the http block (types, logging,
# keep-alive), SERVER_DIRECTIVES those of the server block (locations).
# Sets port and nginx_pid.
serve_site() {
    tries=0
    until serve_site_once "$@"; do
        tries=$((tries + 1))
        [ $tries -lt 5 ] || { echo "nginx did not start" >&2; cat "$work/nginx/error.log" >&2; exit 1; }
    done
}

serve_site_once() {
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    nginx=$(command -v nginx || echo /usr/sbin/nginx)
    mkdir -p "$work/nginx/tmp"
    cat > "$work/nginx/nginx.conf" <<CONF
worker_processes $1;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
events { worker_connections $2; }
http {
$3
    client_body_temp_path $work/nginx/tmp/body;
    proxy_temp_path $work/nginx/tmp/proxy;
    fastcgi_temp_path $work/nginx/tmp/fastcgi;
    uwsgi_temp_path $work/nginx/tmp/uwsgi;
    scgi_temp_path $work/nginx/tmp/scgi;
    sendfile on;
    server {
        listen 127.0.0.1:$port;
        root $work/site;
        index index.html;
${4:-}
    }
}
CONF
    "$nginx" -e "$work/nginx/error.log" -p "$work/nginx" -c "$work/nginx/nginx.conf" -g 'daemon off;' &
    nginx_pid=$!
    trap bench_cleanup EXIT
    trap 'exit 1' INT TERM
    python3 - "$port" "$nginx_pid" <<'PY'
import http.client, os, sys, time
port, pid = int(sys.argv[1]), int(sys.argv[2])
deadline = time.monotonic() + 30
while time.monotonic() < deadline:
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        sys.exit(1)  # ended: the port was taken
    try:
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=2)
        connection.request("HEAD", "/")
        connection.getresponse()
        sys.exit(0)
    except OSError:
        time.sleep(0.05)
sys.exit(1)
PY
    status=$?
    if [ $status -ne 0 ]; then
        kill "$nginx_pid" 2>/dev/null || true
        wait "$nginx_pid" 2>/dev/null || true
        nginx_pid=""
    fi
    return $status
}
