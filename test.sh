#!/usr/bin/env bash
# Sets up what is missing, configures, builds and runs every test under Wine.
#   ./test.sh [ctest arguments...]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")" && pwd)
cd "$ROOT"
./tools/setup.sh
BUILD=${VQ_BUILD_DIR:-$ROOT/build}
JOBS=${VQ_JOBS:-$(nproc)}
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/i686-w64-mingw32.cmake" >/dev/null
fi
cmake --build "$BUILD" -j "$JOBS"
cd "$BUILD"
exec "$ROOT/tools/testenv.sh" ctest --output-on-failure -j "$JOBS" "$@"
