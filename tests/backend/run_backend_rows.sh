#!/usr/bin/env bash
# Runs each row of the back-end suite against a fresh simulated device.
#   run_backend_rows.sh SUITE SIM                   Linux: the rows open the pseudo-terminal
#   run_backend_rows.sh SUITE.exe SIM WINE64 PREFIX Windows under Wine: COM2 links to it
set -uo pipefail
suite=$1 sim=$2 wine=${3:-} prefix=${4:-}
work=$(mktemp -d)
sim_pid=
cleanup() {
  [[ -n $sim_pid ]] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  [[ -n $wine ]] && WINEPREFIX=$prefix "$(dirname "$wine")/wineserver" -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

run_suite() {
  if [[ -n $wine ]]; then "$wine" "$suite" "$@"; else "$suite" "$@"; fi
}

if [[ -n $wine ]]; then
  export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [[ ! -f $prefix/system.reg ]]; then
    start=$SECONDS
    "$wine" wineboot --init >/dev/null 2>&1 || { echo "cannot create $prefix"; exit 1; }
    echo "Wine prefix made in $((SECONDS - start)) s"
  fi
  "$(dirname "$wine")/wineserver" -p 60 >/dev/null 2>&1  # one server for all rows
  link=$prefix/dosdevices/com2 port='\\.\COM2' missing='\\.\COM199'
else
  link=$work/port port=$work/port missing=$work/no-such-port
fi

failed=0
rows=$(run_suite --list | tr -d '\r') || { echo "cannot list the rows"; exit 1; }
while IFS=$'\t' read -r name options; do
  [[ -z $name ]] && continue
  read -ra sim_options <<<"$options"
  coproc SIM { exec "$sim" "${sim_options[@]}" --link "$link" 2>"$work/sim.log"; }
  sim_pid=$SIM_PID
  if ! read -r -t 10 pty <&"${SIM[0]}"; then
    echo "FAIL: $name (the simulated device did not start)"; failed=1; continue
  fi
  run_suite --row "$name" --port "$port" --missing "$missing" </dev/null | tr -d '\r' || failed=1
  kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; sim_pid=
done <<<"$rows"
exit $failed
