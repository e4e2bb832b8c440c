#!/usr/bin/env bash
# The main job: converts Velk drawings into Quon drawings through the
# program's own conversion job.
#   ./run.sh [--out DIR] [DRAWING...]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")" && pwd)
cd "$ROOT"
./tools/setup.sh
BUILD=${VQ_BUILD_DIR:-$ROOT/build}
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/i686-w64-mingw32.cmake" >/dev/null
fi
cmake --build "$BUILD" -j "$(nproc)"
echo "run.sh: the conversion job is not built yet; ./test.sh runs the tests." >&2
exit 2
