#!/usr/bin/env bash
# The crash reporter from outside, under a temporary HOME: an ordinary quit leaves no dump
# and no reporter; a crash shows the reporter's dialog, ends the program by its signal and
# leaves one dump that the debugger reads; a report filled in and sent with Return reaches
# a loopback HTTPS service with the dump's id, the comment and without system information.
# Arguments: the program, the folder of the loopback HTTPS service and its certificate.
set -euo pipefail
exe=$(realpath "$1")
certs=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
crashes="$work/.local/share/Orvanta/crashes"
server=
reporter=
# A reporter whose program has crashed waits for its dialog's answer for good: it goes
# with the test, as the program and the upload service do.
trap '[ -n "$reporter" ] && kill -9 "$reporter" 2>/dev/null; [ -n "$server" ] && kill "$server" 2>/dev/null; cleanup' EXIT

reporter_of() { cat "/proc/$1/task/$1/children" 2>/dev/null | awk '{print $1}'; }
# Gone, or a zombie that nobody has reaped yet.
has_ended() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null || true)
  [ -z "$state" ] || [ "$state" = Z ]
}
dump_count() { find "$crashes" -name 'fumorant_1.2.9_*.dmp' 2>/dev/null | wc -l; }

# Crashes the running program and answers the reporter's dialog with the key, after the
# given function (if any) has filled the dialog in `box`; leaves the program's exit status
# in `status`.
crash_and_answer() {
  reporter=$(reporter_of "$pid")
  kill -SEGV "$pid"
  # The window is made hidden and shown after its first frame, and a hidden one cannot
  # take the focus: a focus that never comes would hold a synced xdotool for good.
  box=$(timeout 120 xdotool search --sync --onlyvisible --name '^Fumorant Crash Report$' | head -n 1) ||
    fail "no crash dialog"
  [ -z "${2:-}" ] || "$2"
  local until=$((SECONDS + 90))
  while [ "$SECONDS" -lt "$until" ]; do
    kill -0 "$pid" 2>/dev/null || break
    timeout 5 xdotool windowfocus --sync "$box" key "$1" 2>/dev/null || true
    sleep 0.25
  done
  status=0
  timeout 60 tail --pid="$pid" -f /dev/null || fail "still running after the dialog"
  wait "$pid" || status=$?
  pid=
}

start_program
reporter=$(reporter_of "$pid")
[ -n "$reporter" ] || fail "no reporter process"
quit_program "ordinary quit"
for _ in $(seq 40); do has_ended "$reporter" && break; sleep 0.25; done
has_ended "$reporter" || fail "the reporter still runs after the quit"
[ "$(dump_count)" -eq 0 ] || fail "a dump after an ordinary quit"

start_program
crash_and_answer Escape
[ "$status" -eq $((128 + 11)) ] || fail "the crashed program ended with $status, not by SIGSEGV"
[ "$(dump_count)" -eq 1 ] || fail "$(dump_count) dumps after one crash"
dump=$(find "$crashes" -name '*.dmp')
lldb-19 "$exe" -c "$dump" --batch -o "thread list" > "$work/lldb" 2>&1 || fail "lldb: $(cat "$work/lldb")"
grep -q "stop reason = signal SIGSEGV" "$work/lldb" || fail "no thread stopped by SIGSEGV: $(cat "$work/lldb")"
rm -f "$dump"

mkdir "$work/received"
mkfifo "$work/server_in"
exec 7<>"$work/server_in"
/usr/bin/python3 "$certs/tls_server.py" "$certs/loopback-cert.pem" "$certs/loopback-key.pem" "$work/received" \
  < "$work/server_in" > "$work/port" &
server=$!
for _ in $(seq 40); do [ -s "$work/port" ] && break; sleep 0.25; done
[ -s "$work/port" ] || fail "the upload service did not start"
export FUMORANT_CRASH_REPORT_URL="https://127.0.0.1:$(cat "$work/port")"
export FUMORANT_CRASH_REPORT_CA="$certs/loopback-cert.pem"
# Window coordinates at scale 1: the system-information box's label, the comments box,
# and a blank place below the buttons that takes the keys back from the comments.
# The pointer rests a moment before each click: the toolkit takes a press on what the
# pointer hovered over in an earlier frame.
click_at() {
  xdotool mousemove --window "$box" "$1" "$2"
  sleep 1
  xdotool click 1
  sleep 1
}
fill_in_dialog() {
  sleep 1
  click_at 100 187
  click_at 400 380
  timeout 10 xdotool windowfocus --sync "$box" type --delay 20 "Froze on load" || fail "the comment was not typed"
  sleep 0.5
  click_at 400 560
}
start_program
crash_and_answer Return fill_in_dialog
[ "$status" -eq $((128 + 11)) ] || fail "the crashed program ended with $status, not by SIGSEGV"
dump=$(find "$crashes" -name '*.dmp')
id=$(basename "$dump" .dmp)
id=${id#fumorant_1.2.9_}
[ -s "$work/received/info" ] || fail "the service received no report"
sent_id=$(/usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["reportId"])' "$work/received/info")
[ "$sent_id" = "$id" ] || fail "the report's id $sent_id is not the dump's $id"
/usr/bin/python3 - "$work/received/info" <<'PY' || fail "the report does not hold the dialog's answer: $(cat "$work/received/info")"
import json, sys
report = json.load(open(sys.argv[1]))
assert report["comments"] == "Froze on load", report
assert "systemInfo" not in report, report
PY
cmp -s "$dump" "$work/received/minidump" || fail "the sent dump differs from the one on disk"
echo "ok"
