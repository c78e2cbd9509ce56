# Sourced by the crawl benchmarks. serve_site serves $work/site with nginx on
# a free loopback port until the script exits, and returns once it answers.
#
#   serve_site WORKERS CONNECTIONS HTTP_DIRECTIVES [SERVER_DIRECTIVES]
#
# HTTP_DIRECTIVES are the run's own lines of the http block (types, logging,
# keep-alive), SERVER_DIRECTIVES those of the server block (locations).
# Sets port and nginx_pid.
serve_site() {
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
    trap 'kill $nginx_pid 2>/dev/null || true; wait $nginx_pid 2>/dev/null || true' EXIT INT TERM
    i=0
    until python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null; do
        i=$((i + 1))
        [ $i -lt 100 ] || { echo "nginx did not start" >&2; cat "$work/nginx/error.log" >&2; exit 1; }
        sleep 0.1
    done
}
