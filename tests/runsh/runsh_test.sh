#!/usr/bin/env bash
# run.sh with an output folder that cannot be made: every file gets its
# line, nothing is converted, and the exit status is 2 (no job ran).
set -u
RUN=$1
T=$(mktemp -d "${TMPDIR:-/tmp}/runsh.XXXXXX")
trap 'rm -rf "$T"' EXIT
: > "$T/file"             # a file where a folder would have to be
fail=0
check() { if ! eval "$1"; then echo "runsh_test: failed: $1" >&2; fail=1; fi; }

out=$("$RUN" --out "$T/file/sub" a/plan.nxc b/plan.nxc "$T/c.nxc" 2>"$T/err")
rc=$?
check '[ $rc -eq 2 ]'
check '[ "$(printf "%s\n" "$out" | wc -l)" -eq 3 ]'
i=0
for src in a/plan.nxc b/plan.nxc "$T/c.nxc"; do
  i=$((i + 1))
  line=$(printf '%s\n' "$out" | sed -n "${i}p")
  check '[ "$line" = "$(printf "%s\tnot run (the output folder %s cannot be made)\t-" "$src" "$T/file/sub")" ]'
done
check '[ ! -e "$T/file/sub" ]'
exit $fail
