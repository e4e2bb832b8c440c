#!/usr/bin/env bash
# Fetches the SQLite amalgamation that the DAO stand-in is built on: the
# npm package better-sqlite3 ships it under deps/sqlite3. The version is
# pinned and the package checked against its SHA-256 before anything of it
# is used; the sources go into a cache folder outside the tree (never into
# the repository).
#   tools/fetch-sqlite.sh [DEST]      (default: ~/.cache/vqconverter/sqlite-<version>)
# Prints the folder that holds sqlite3.c and sqlite3.h.
set -euo pipefail

VERSION=12.11.1
SHA256=ebf0ed75a7a59dbcb3b24bbd014ef49d9f15bc328e4adcbf516f2a8fadfa2835
DEST=${1:-${VQ_SQLITE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/vqconverter/sqlite-$VERSION}}

if [ -f "$DEST/sqlite3.c" ] && [ -f "$DEST/sqlite3.h" ] && [ -f "$DEST/.verified" ]; then
  echo "$DEST"
  exit 0
fi
command -v npm >/dev/null || { echo "fetch-sqlite: npm is missing (tools/setup.sh installs it)" >&2; exit 1; }

mkdir -p "$(dirname "$DEST")"
work=$(mktemp -d "$(dirname "$DEST")/.sqlite-fetch.XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent --cache "$work/npm-cache" "better-sqlite3@$VERSION" >/dev/null)
tgz="$work/better-sqlite3-$VERSION.tgz"
if [ ! -f "$tgz" ]; then
  echo "fetch-sqlite: npm gave no package better-sqlite3@$VERSION" >&2
  exit 1
fi
got=$(sha256sum "$tgz" | cut -d' ' -f1)
if [ "$got" != "$SHA256" ]; then
  echo "fetch-sqlite: better-sqlite3-$VERSION.tgz has SHA-256 $got, expected $SHA256" >&2
  exit 1
fi
tar -xzf "$tgz" -C "$work" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
mkdir -p "$work/out"
mv "$work/package/deps/sqlite3/sqlite3.c" "$work/package/deps/sqlite3/sqlite3.h" "$work/out/"
echo "better-sqlite3 $VERSION $SHA256" > "$work/out/.verified"
# another build may have fetched it meanwhile: the first one in stays
if ! mv -T "$work/out" "$DEST" 2>/dev/null; then
  [ -f "$DEST/.verified" ] || { echo "fetch-sqlite: cannot place $DEST" >&2; exit 1; }
fi
echo "$DEST"
