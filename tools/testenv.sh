#!/usr/bin/env bash
# Runs a command inside the test environment:
#   - an Xvfb display of its own,
#   - a Wine prefix of its own (WOW64; made once and reused),
#   - a persistent wineserver, warmed by one serial `wine cmd /c exit`,
#   - a CUPS daemon of its own with two cups-pdf queues: "VQPDF", the
#     default, and "VQPAPER" with the papers of tools/vqpaper.ppd; the PDFs
#     of both land in $VQ_PDF_DIR, a folder of this environment's own
#     (a cups-pdf instance file written for this run names it).
# Everything it started is stopped, by process id, when the command ends.
#
#   tools/testenv.sh COMMAND [ARG...]
#   tools/testenv.sh --convert COMMAND [ARG...]
#
# --convert is the environment of a conversion (run.sh): the display and
# the Wine server only, with no CUPS daemon and no warming run, on one
# processor.
set -euo pipefail

CONVERT=0
if [ "${1:-}" = "--convert" ]; then
  CONVERT=1
  shift
  # A conversion is one program and the Wine server answering each other
  # in turn; on one processor they hand over without waking another one
  # (on a virtual machine such a wake-up can cost more than the work), so
  # the conversion keeps to the processor this script runs on.
  if command -v taskset >/dev/null 2>&1 && read -r -a stat </proc/$$/stat 2>/dev/null; then
    taskset -pc "${stat[38]}" $$ >/dev/null 2>&1 || true
  fi
fi

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Inside a running environment (a test that runs run.sh) the command runs
# in that one: a second one would wait for the prefix this one holds.
if [ -n "${VQ_TESTENV_STATE:-}" ] && [ -d "$VQ_TESTENV_STATE" ] && [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
STATE=$(mktemp -d /tmp/vqtest.XXXXXX)
export VQ_TESTENV_STATE=$STATE

export WINEPREFIX=${VQ_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/vqconverter/wineprefix}
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LC_ALL=ja_JP.UTF-8
export LANG=ja_JP.UTF-8
# The PDFs of this environment's queues (see "printing" below).
export VQ_PDF_DIR=$STATE/pdf

pids=()
wineserver_started=0
wineserver_pid=
cleanup() {
  local rc=$?
  set +e
  # Wine's own services of this environment (each carries its state folder
  # in its environment).
  ours() {
    local f p
    for f in $(grep -lzxF "VQ_TESTENV_STATE=$STATE" /proc/[0-9]*/environ 2>/dev/null); do
      p=${f#/proc/}
      p=${p%/environ}
      case " $$ $BASHPID ${pids[*]} " in *" $p "*) ;; *) echo "$p" ;; esac
    done
  }
  if [ $wineserver_started -eq 1 ]; then
    if [ $CONVERT -eq 1 ]; then
      # The conversion's program has ended. The services end at once, as
      # the server would end them after half a second of grace; then the
      # server saves the registry and ends.
      for p in $(ours); do kill -9 "$p" 2>/dev/null; done
      kill -TERM "$wineserver_pid" 2>/dev/null
      for _ in $(seq 400); do kill -0 "$wineserver_pid" 2>/dev/null || break; sleep 0.005; done
      kill -0 "$wineserver_pid" 2>/dev/null && wineserver -k >/dev/null 2>&1
    else
      wineserver -k >/dev/null 2>&1
    fi
  fi
  # Whatever is left of them has lost its server (one that ended early)
  # and would hold the prefix's lock, inherited, for good.
  for p in $(ours); do kill -9 "$p" 2>/dev/null; done
  for ((i=${#pids[@]}-1; i>=0; i--)); do
    kill "${pids[$i]}" 2>/dev/null
  done
  for ((i=${#pids[@]}-1; i>=0; i--)); do
    for _ in $(seq 1000); do kill -0 "${pids[$i]}" 2>/dev/null || break; sleep 0.005; done
    kill -9 "${pids[$i]}" 2>/dev/null
  done
  [ -n "${PDF_CONF:-}" ] && rm -f "$PDF_CONF"
  rm -rf "$STATE"
  exit $rc
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# --- display ---------------------------------------------------------------
exec 5>"$STATE/display"
# Nothing here draws through OpenGL: without GLX (which loads Mesa at
# the display's start) the display is up in half the time.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset -extension GLX >"$STATE/xvfb.log" 2>&1 &
pids+=($!)
exec 5>&-
for _ in $(seq 2000); do [ -s "$STATE/display" ] && break; sleep 0.005; done
[ -s "$STATE/display" ] || { echo "testenv: Xvfb did not start" >&2; cat "$STATE/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$STATE/display")

# --- printing ----------------------------------------------------------------
if [ $CONVERT -eq 0 ]; then
# cups-pdf reads its settings from /etc/cups/cups-pdf-<instance>.conf, the
# instance being the path of the queue's device URI: each run writes an
# instance file of its own, so parallel runs never share a PDF folder.
mkdir -p "$STATE/cups/spool" "$STATE/cups/cache" "$STATE/cups/state" "$STATE/cups/ppd" "$STATE/cups/log" \
  "$VQ_PDF_DIR"
chmod 1777 "$VQ_PDF_DIR" 2>/dev/null || true
# the filters run as CUPS's own user and read the spool below the state
chmod 711 "$STATE" "$STATE/cups" 2>/dev/null || true
# stale instance files of runs that did not end cleanly
for f in /etc/cups/cups-pdf-vq*.conf; do
  [ -f "$f" ] || continue
  d=$(sed -n 's/^Out //p' "$f")
  case "$d" in /tmp/vqtest.*) [ -d "$d" ] || rm -f "$f" 2>/dev/null ;; esac
done
PDF_INSTANCE=vq${STATE##*.}
PDF_CONF=/etc/cups/cups-pdf-$PDF_INSTANCE.conf
SUDO=; [ -w /etc/cups ] || SUDO=sudo
printf '%s\n' "Out $VQ_PDF_DIR" "AnonDirName $VQ_PDF_DIR" "Label 0" "TitlePref 1" \
  "Grp root" | $SUDO tee "$PDF_CONF" >/dev/null || echo "testenv: could not write $PDF_CONF" >&2
SOCK=$STATE/cups/cups.sock
cat > "$STATE/cups/cupsd.conf" <<CONF
Listen $SOCK
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$STATE/cups/cups-files.conf" <<CONF
ServerRoot $STATE/cups
RequestRoot $STATE/cups/spool
CacheDir $STATE/cups/cache
StateDir $STATE/cups/state
TempDir $STATE/cups/spool
ServerBin /usr/lib/cups
DataDir /usr/share/cups
AccessLog $STATE/cups/log/access_log
ErrorLog $STATE/cups/log/error_log
PageLog $STATE/cups/log/page_log
FileDevice No
Sandboxing Relaxed
SystemGroup root
CONF
cupsd -f -c "$STATE/cups/cupsd.conf" -s "$STATE/cups/cups-files.conf" >"$STATE/cups/log/cupsd.out" 2>&1 &
pids+=($!)
export CUPS_SERVER=$SOCK
for _ in $(seq 100); do [ -S "$SOCK" ] && break; sleep 0.1; done
if [ -S "$SOCK" ]; then
  # VQPAPER: JIS B4 and B5 exact, A3 also sideways, an A4 of 2104 x 2974
  # (0.1 mm) and an A2-sized paper named "ユーザ定義" (tools/vqpaper.ppd)
  # (cups-pdf takes its file naming from the queue's options before its
  # instance file: PDFs are named after the job's title, without job ids)
  add_queue() {
    lpadmin -p "$1" -E -v "cups-pdf:/$PDF_INSTANCE" -P "$2" -o Label=0 -o TitlePref=1 >/dev/null 2>&1 ||
      echo "testenv: could not add the queue $1" >&2
    cupsenable "$1" >/dev/null 2>&1 || true
    cupsaccept "$1" >/dev/null 2>&1 || true
  }
  add_queue VQPDF /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
  iconv -f UTF-8 -t CP932 "$ROOT/tools/vqpaper.ppd" >"$STATE/cups/vqpaper.ppd"
  add_queue VQPAPER "$STATE/cups/vqpaper.ppd"
  lpadmin -d VQPDF >/dev/null 2>&1 || true
else
  echo "testenv: cupsd did not start" >&2
  cat "$STATE/cups/log/"* >&2 || true
fi
fi

# --- Wine ----------------------------------------------------------------------
mkdir -p "$(dirname "$WINEPREFIX")"
# One environment at a time per prefix: a second one would share (and, at
# its end, stop) the first one's Wine server.
exec 8>"$WINEPREFIX.lock"
if ! flock -n 8; then
  echo "testenv: waiting for the other run that uses $WINEPREFIX" >&2
  flock 8
fi
# Wine's services of the network (NDIS, nsiproxy), of devices coming and
# going (PlugPlay) and of the event log start with every session of the
# prefix, and each session's first program waits until they have; nothing
# here uses a network adapter, a device's arrival or the event log, so
# they start only when asked for (the session's start is about 0.2 s
# shorter). A prefix made before this is set so at its next run.
DEMAND_SERVICES=(Eventlog NDIS nsiproxy PlugPlay)
services_auto() {
  awk -v list="${DEMAND_SERVICES[*]}" '
    BEGIN { n = split(list, s, " ")
            for (i = 1; i <= n; i++) want["[System\\\\CurrentControlSet\\\\Services\\\\" s[i] "]"] = 1 }
    /^\[/ { in_s = ($1 in want) }
    in_s && $0 == "\"Start\"=dword:00000002" { found = 1 }
    END { exit found ? 0 : 1 }' "$WINEPREFIX/system.reg" 2>/dev/null
}
services_on_demand() {
  local s
  for s in "${DEMAND_SERVICES[@]}"; do
    wine reg add "HKLM\\System\\CurrentControlSet\\Services\\$s" /v Start /t REG_DWORD /d 3 /f >/dev/null 2>&1
  done
}
if [ ! -f "$WINEPREFIX/.vq-ready" ]; then
  # A new prefix is made on a passing server of its own, which ends with
  # the making: the server cannot start before its folder is there, and
  # the first start of a prefix leaves Wine's services of it running twice
  # (two service managers, each with its own RPC services), on which
  # activations of local servers never come back. The run itself then
  # starts on a fresh server, as every later run does.
  echo "testenv: creating the Wine prefix $WINEPREFIX (once)" >&2
  wine wineboot --init >"$STATE/wineboot.log" 2>&1 || { cat "$STATE/wineboot.log" >&2; exit 1; }
  # A crashing test must end, not wait on Wine's crash dialog.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  services_on_demand
  wineserver -w
  touch "$WINEPREFIX/.vq-ready"
fi
wineserver -f -p >"$STATE/wineserver.log" 2>&1 &
wineserver_pid=$!
pids+=($wineserver_pid)
wineserver_started=1
# Without a window manager, Wine waits on every hide of a managed top-level
# window; the test display has none.
managed_off() {
  awk '/^\[/ { in_x11 = index($0, "[Software\\\\Wine\\\\X11 Driver]") == 1 }
       in_x11 && $0 == "\"Managed\"=\"N\"" { found = 1 }
       END { exit found ? 0 : 1 }' "$WINEPREFIX/user.reg" 2>/dev/null
}
if services_auto; then
  services_on_demand
fi
if [ $CONVERT -eq 0 ] || ! managed_off; then
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
fi
if [ $CONVERT -eq 0 ]; then
  wine cmd /c exit >/dev/null 2>&1
fi

"$@"
