#!/usr/bin/env bash
# Installs what is missing, makes a release build and starts Velmora.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF >/dev/null
cmake --build "$top/build-release" --target velmora
exec "$top/build-release/src/app/velmora" "$@"
