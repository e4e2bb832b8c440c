#!/usr/bin/env bash
# Installs what the build and the test environment need, from Debian's
# packages (and the SQLite sources from npm: tools/fetch-sqlite.sh), and
# only what is missing. Safe to run any number of times.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

PKGS=(
  cmake make g++
  g++-mingw-w64-i686-posix mingw-w64-i686-dev
  googletest
  wine wine64 wine32:i386 libwine:i386
  libcups2:i386 libfreetype6:i386 libfontconfig1:i386
  xvfb xauth x11-utils
  cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils
  fonts-ipafont fonts-ipafont-gothic fonts-ipafont-mincho
  locales python3 python3-ezdxf
  libz-mingw-w64-dev
)
# npm fetches the SQLite sources; a machine that has it already (Node.js
# installed another way brings its own) needs no package.
if ! command -v npm >/dev/null 2>&1; then PKGS+=(npm); fi

missing=()
have_i386=0
# One question for all packages; only when some is missing, one each.
installed=$(dpkg-query -W -f='${Status}\n' "${PKGS[@]}" 2>/dev/null | grep -c "install ok installed" || true)
if [ "$installed" != "${#PKGS[@]}" ]; then
  dpkg --print-foreign-architectures | grep -qx i386 && have_i386=1
  for p in "${PKGS[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if [ $have_i386 -eq 0 ]; then $SUDO dpkg --add-architecture i386; fi
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The tests run Wine in a Japanese locale (ANSI code page 932).
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  echo "setup: generating ja_JP.UTF-8"
  $SUDO sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi

# The SQLite amalgamation of the DAO stand-in (pinned, checked; kept in a
# cache folder outside the tree).
"$(dirname "$0")/fetch-sqlite.sh" >/dev/null

exit 0
