# Sourced by the benchmark scripts.
#
#   bench_args "pages crawl work check!" "$@"
#
# Reads the script's options: each word names an option --word that takes a
# value into the variable of that name (dashes become underscores: --page-mb
# sets page_mb); a word ending in "!" is a flag that sets its variable to 1.
# Anything else stops the script. Then makes the work folder (bench_work).
bench_args() {
    spec=$1
    shift
    while [ $# -gt 0 ]; do
        found=""
        case "$1" in
        --*)
            for option in $spec; do
                name=${option%!}
                [ "--$name" = "$1" ] || continue
                variable=$(echo "$name" | tr - _)
                if [ "$name" != "$option" ]; then
                    eval "$variable=1"
                    shift
                else
                    [ $# -ge 2 ] || { echo "$1 needs a value" >&2; exit 2; }
                    eval "$variable=\$2"
                    shift 2
                fi
                found=1
                break
            done
            ;;
        esac
        [ -n "$found" ] || { echo "unknown argument: $1" >&2; exit 2; }
    done
    bench_work
}

# The work folder: $work when given, else a new one of this run's own,
# removed when the script ends (bench_cleanup), as an absolute path. A new
# folder is made readable by all: run as root, nginx serves the site from
# worker processes of another user, which cannot enter a private mktemp
# folder (every page would answer 403 and the crawl keep nothing).
bench_work() {
    made_work=""
    if [ -z "${work:-}" ]; then
        work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-bench-$$-XXXXXX")
        chmod 755 "$work"
        made_work=$work
    fi
    mkdir -p "$work"
    work=$(cd "$work" && pwd)
    trap bench_cleanup EXIT
}

# What a script leaves when it ends: a server it started (see serve_site)
# stops, and a work folder it made goes.
bench_cleanup() {
    if [ -n "${nginx_pid:-}" ]; then
        kill "$nginx_pid" 2>/dev/null || true
        wait "$nginx_pid" 2>/dev/null || true
    fi
    if [ -n "${made_work:-}" ]; then
        rm -rf "$made_work"
    fi
}

# The crawl benchmarks' generated site of N pages in $work/site (with its
# manifest.json), made once per folder, size and kind; a second argument
# "realistic" makes the realistic pages (make_site.py --realistic).
bench_site() {
    kind=${2:-plain}
    if [ ! -f "$work/site-$1-$kind.done" ]; then
        rm -rf "$work/site" "$work/manifest.json" "$work"/site-*.done
        if [ "$kind" = realistic ]; then
            python3 "$(dirname "$0")/../crawl/make_site.py" --pages "$1" --realistic --out "$work/site"
        else
            python3 "$(dirname "$0")/../crawl/make_site.py" --pages "$1" --out "$work/site"
        fi
        touch "$work/site-$1-$kind.done"
    fi
}
