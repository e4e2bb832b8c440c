#!/usr/bin/env bash
# The main job: converts Velk drawings and DXF files into Quon drawings
# through the program's own conversion job, run under Wine on a virtual
# display of its own, and prints one line per file: the source, the result
# (converted, or the abort code and its meaning) and the Quon drawing.
#   ./run.sh [--out DIR] [--equip N] [DRAWING...]
# Velk and Quon drawings convert in job state 0x800 with their own
# equipment kind; DXF files (named ".dxf") in job state 0x200, which takes
# importable files, with equipment kind N (1, 4, 5 or 6; default 1).
# Without drawings it converts the samples in samples/. The Quon drawings
# go into DIR (default out/ in the current folder), named after their
# sources with the extension ".qns"; an existing one is replaced only by a
# complete new one, never while another process holds it, and never by a
# later drawing of the same run with the same name (abort code 13).
# Exit status: 0 every file converted, 1 some file refused, 2 no job ran
# (also when DIR cannot be made: every file's line says so).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")" && pwd)

OUT=out
EQUIP=1
files=()
while [ $# -gt 0 ]; do
  case "$1" in
    --out) [ $# -ge 2 ] || { echo "run.sh: --out needs a folder" >&2; exit 2; }; OUT=$2; shift 2 ;;
    --out=*) OUT=${1#--out=}; shift ;;
    --equip) [ $# -ge 2 ] || { echo "run.sh: --equip needs an equipment kind" >&2; exit 2; }; EQUIP=$2; shift 2 ;;
    --equip=*) EQUIP=${1#--equip=}; shift ;;
    -h|--help) sed -n '2,18p' "$0"; exit 0 ;;
    --) shift; files+=("$@"); break ;;
    *) files+=("$1"); shift ;;
  esac
done
case "$EQUIP" in
  1|4|5|6) ;;
  *) echo "run.sh: --equip takes an equipment kind of 1, 4, 5 or 6, not '$EQUIP'" >&2; exit 2 ;;
esac
if [ ${#files[@]} -eq 0 ]; then
  files=("$ROOT"/samples/*.nxc)
fi
abs=()
for f in "${files[@]}"; do abs+=("$(realpath -m "$f")"); done
if ! mkdir -p -- "$OUT" 2>/dev/null || [ ! -d "$OUT" ]; then
  # no job runs without its output folder; every file says why
  for src in "${files[@]}"; do
    printf '%s\tnot run (the output folder %s cannot be made)\t-\n' "$src" "$OUT"
  done
  exit 2
fi
OUT=$(realpath "$OUT")

cd "$ROOT"
./tools/setup.sh
BUILD=${VQ_BUILD_DIR:-$ROOT/build}
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/i686-w64-mingw32.cmake" >/dev/null
fi
# The build is left out when no file of the tree changed since the last
# build that this script made (its stamp holds the time that build began).
STAMP=$BUILD/.vq-run-built
changed() {
  [ ! -f "$STAMP" ] && return 0
  [ -n "$(find "$ROOT" \( -path "$ROOT/build*" -o -path "$BUILD" -o -path "$ROOT/.git" -o -path "$OUT" \) -prune \
          -o -newer "$STAMP" -print -quit 2>/dev/null)" ]
}
if changed; then
  touch "$STAMP.new"
  if ! cmake --build "$BUILD" -j "$(nproc)" >"${TMPDIR:-/tmp}/vqrun-build.log" 2>&1; then
    rm -f "$STAMP.new"
    tail -n 40 "${TMPDIR:-/tmp}/vqrun-build.log" >&2
    echo "run.sh: the build failed" >&2
    exit 2
  fi
  mv -f "$STAMP.new" "$STAMP"
fi

# Wine sees the root folder as drive Z:.
winpath() { printf 'Z:%s' "$1" | sed 's#/#\\#g'; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vqrun.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
JOB=$WORK/job.txt
{
  printf 'QUONJOB 1\r\n'
  printf 'STATE 0x800\r\n'
  printf 'EQUIP %s\r\n' "$EQUIP"
  printf 'OUTDIR %s\\\r\n' "$(winpath "$OUT")"
  # DXF files in a state that takes importable files, the others as before
  state=0x800
  for f in "${abs[@]}"; do
    want=0x800
    case "${f,,}" in *.dxf) want=0x200 ;; esac
    if [ "$want" != "$state" ]; then printf 'STATE %s\r\n' "$want"; state=$want; fi
    printf 'FILE %s\r\n' "$(winpath "$f")"
  done
} | iconv -f UTF-8 -t CP932 > "$JOB"

timeout 3600 ./tools/testenv.sh --convert ./tools/wine-run "$BUILD/bin/VQConverter.exe" /Dravosin "$(winpath "$JOB")" \
  >"$WORK/program.log" 2>&1 || true

meaning() {
  case "$1" in
    1) echo "missing file, no equipment kind, or a DXF file that could not be read" ;;
    3) echo "drawing of a newer version" ;;
    5) echo "not a drawing this job accepts" ;;
    7) echo "no equipment kind for the drawing" ;;
    8) echo "unsupported equipment kind" ;;
    9) echo "equipment switch failed" ;;
    10) echo "drawing or its Quon drawing locked by another" ;;
    11) echo "could not be converted" ;;
    12) echo "Quon drawing could not be written" ;;
    13) echo "a Quon drawing of that name was written from an earlier file" ;;
    *) echo "refused" ;;
  esac
}

declare -A code
state=$(iconv -f CP932 -t UTF-8 "$JOB" | tr -d '\r')
if ! grep -q '^DONE ' <<<"$state"; then
  echo "run.sh: the conversion job did not run" >&2
  cat "$WORK/program.log" >&2 || true
  exit 2
fi
while read -r kw n c _; do
  [ "$kw" = RESULT ] && code[$n]=$c
done <<<"$state"

status=0
declare -A wrote   # Quon drawing -> the source it was written from
for i in "${!files[@]}"; do
  n=$((i + 1))
  src=${files[$i]}
  base=$(basename "${abs[$i]}")
  target=$OUT/${base%.*}.qns
  key=${target,,}
  c=${code[$n]:-}
  if [ "$c" = 0 ]; then
    printf '%s\tconverted\t%s\n' "$src" "$target"
    wrote[$key]=$src
  elif [ "$c" = 13 ] && [ -n "${wrote[$key]:-}" ]; then
    printf '%s\tabort code 13 (%s was written from %s; it is kept)\t-\n' "$src" "$target" "${wrote[$key]}"
    status=1
  elif [ -n "$c" ]; then
    printf '%s\tabort code %s (%s)\t-\n' "$src" "$c" "$(meaning "$c")"
    status=1
  else
    printf '%s\tnot run\t-\n' "$src"
    status=1
  fi
done
exit $status
