#!/bin/sh
# Times the sitemap writer against sitemap.js (the npm package "sitemap") on
# the same pages, runs alternating, and prints each pair and the median of
# the ratios (sitemap.js's seconds over the writer's).
#
#   compare.sh [--pages N] [--runs N] [--sitemap PATH] [--work DIR]
#
# The first run installs the package into the work folder with npm.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
pages=1000000
runs=3
sitemap="$here/../../build/bench/sitemap/sitemap"
work=""
. "$here/../common.sh"
bench_args "pages runs sitemap work" "$@"

if [ ! -d "$work/node/node_modules/sitemap" ]; then
    mkdir -p "$work/node"
    npm install --prefix "$work/node" --no-audit --no-fund --silent sitemap@9 >&2
fi

seconds() { sed -n 's/.*"seconds":\([0-9.e+-]*\).*/\1/p'; }
ratios=""
i=0
while [ $i -lt "$runs" ]; do
    i=$((i + 1))
    ours=$("$sitemap" --pages "$pages" | seconds)
    rm -rf "$work/reference"
    theirs=$(NODE_PATH="$work/node/node_modules" node "$here/reference.cjs" --pages "$pages" --out "$work/reference" | seconds)
    ratio=$(python3 -c "print('%.2f' % ($theirs / $ours))")
    echo "run $i: velmora ${ours}s, sitemap.js ${theirs}s, ratio $ratio (load $(cut -d' ' -f1-3 /proc/loadavg))"
    ratios="$ratios $ratio"
done
rm -rf "$work/reference"
echo "median ratio: $(python3 -c "import statistics, sys; print(statistics.median(map(float, sys.argv[1:])))" $ratios)"
