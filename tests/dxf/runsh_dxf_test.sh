#!/usr/bin/env bash
# run.sh with DXF files written by ezdxf (ASCII and binary) beside a Velk
# sample: each file gets its line, the DXF files convert with the equipment
# kind of --equip, and their Quon drawings read back equal to the import of
# their sources; an equipment kind the system has none of is refused.
set -u
ROOT=$1
BIN=$2
PY=$3
T=$(mktemp -d "${TMPDIR:-/tmp}/runshdxf.XXXXXX")
trap 'rm -rf "$T"' EXIT
fail=0
check() { if ! eval "$1"; then echo "runsh_dxf_test: failed: $1" >&2; fail=1; fi; }

"$PY" - "$T" <<'PY' || exit 1
import sys, ezdxf
doc = ezdxf.new('R2018', setup=True)
doc.layers.add('壁', color=1)
msp = doc.modelspace()
blk = doc.blocks.new('DOOR')
blk.add_arc((0, 0), 900, 0, 90)
blk.add_line((0, 0), (900, 0))
for i in range(50):
    msp.add_line((i * 100, 0), (i * 100, 3000), dxfattribs={'layer': '壁'})
    msp.add_blockref('DOOR', (i * 100, 3000), dxfattribs={'rotation': i * 7})
msp.add_text('平面図', dxfattribs={'insert': (0, -500), 'height': 250})
doc.saveas(sys.argv[1] + '/plan.dxf')
doc.saveas(sys.argv[1] + '/planbin.dxf', fmt='bin')
PY
velk=$(ls "$ROOT"/samples/*.nxc | head -n1)
out=$("$ROOT/run.sh" --equip 5 --out "$T/out" "$T/plan.dxf" "$velk" "$T/planbin.dxf" 2>"$T/err")
rc=$?
check '[ $rc -eq 0 ]'
[ $rc -eq 0 ] || cat "$T/err" >&2
check '[ "$(printf "%s\n" "$out" | grep -c "	converted	")" -eq 3 ]'
check '[ "$(printf "%s\n" "$out" | sed -n 1p)" = "$(printf "%s\tconverted\t%s" "$T/plan.dxf" "$T/out/plan.qns")" ]'
winpath() { printf 'Z:%s' "$1" | sed 's#/#\\#g'; }
for name in plan planbin; do
  check '"$ROOT/tools/testenv.sh" "$ROOT/tools/wine-run" "$BIN/dxfcheck.exe" "$(winpath "$T/$name.dxf")" "$(winpath "$T/out/$name.qns")" 5'
done
check '[ -z "$(ls "$T/out" | grep -v "\.qns$")" ]'

"$ROOT/run.sh" --equip 7 --out "$T/out2" "$T/plan.dxf" >/dev/null 2>"$T/err"
rc=$?
check '[ $rc -eq 2 ]'
check 'grep -q "equip" "$T/err"'
exit $fail
