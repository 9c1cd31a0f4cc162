#!/usr/bin/env bash
# The program as it is started and quit, checked from outside with xdotool under a
# temporary HOME: the window and its rows on the screen (with the default project on the
# command line: a start without one shows the home screen), Ctrl+Q, the files it leaves, the
# start-up log, the configuration's UI scale, SIGTERM, a saved project opened from the
# command line and written back by Ctrl+S, and a start whose file system cannot be set up
# (no HOME at all).
# Arguments: the program, the tool that writes the built-in default project.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
logs_contain() { find "$work/.local/share" -name '*.log' -exec grep -q -F "$1" {} +; }

"$make_project" "$work/start.fumo" > /dev/null
start_program "$work/start.fumo"
wait_for_rows
# One present at start-up would be offered for loading; one written during the run goes
# at a normal quit.
echo "written during the run" > "$recovery"
quit_program "the default project"
[ -s "$work/config.ini" ] || fail "config.ini not written"
# From here on new projects do not play: a simulation that steps every frame keeps a
# software renderer busy for seconds per frame, and these runs only test keys and files.
grep -q '^play_on_load = ' "$work/config.ini" || fail "config.ini has no play_on_load"
sed -i 's/^play_on_load = .*/play_on_load = false/' "$work/config.ini"
[ ! -e "$recovery" ] || fail "the recovery file is still there"

# The UI scale of the configuration applies at start and is written back at quit.
sed -i 's/^ui_scale = .*/ui_scale = 1.5/' "$work/config.ini"
start_program "$work/start.fumo"
wait_for_rows 1.5
quit_program "at UI scale 1.5"
grep -q '^ui_scale = 1.5' "$work/config.ini" || fail "ui_scale not kept: $(grep '^ui_scale' "$work/config.ini")"
sed -i 's/^ui_scale = .*/ui_scale = 1/' "$work/config.ini"

# A desktop session ending the program: SIGTERM takes the normal way out, without a prompt.
start_program
sleep 2
rm -f "$work/config.ini"
kill -TERM "$pid"
timeout 30 tail --pid="$pid" -f /dev/null || fail "still running 30 s after SIGTERM"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit code $status after SIGTERM"
[ -s "$work/config.ini" ] || fail "config.ini not written after SIGTERM"
sed -i 's/^play_on_load = .*/play_on_load = false/' "$work/config.ini"

log=$(find "$work/.local/share" -name '*.log' | head -n 1)
[ -n "$log" ] || fail "no log file"
last=$(grep -v '^$' "$log" | tail -n 1)
[[ "$last" == *"Exiting ..." ]] || fail "the log ends with: $last"
previous=0
for pattern in '|_|  \__,_|' 'Initialized TASKPOOL in' 'Initialized VFSYS in' 'Initialized LOGBOOK in' \
               'Initialized ASSETRY in' 'Version: 1.2.9'; do
  line=$(grep -n -F -m 1 -e "$pattern" "$log" | cut -d: -f1 || true)
  [ -n "$line" ] && [ "$line" -gt "$previous" ] || fail "'$pattern' missing or out of order"
  previous=$line
done

"$make_project" "$work/saved.fumo" > /dev/null
start_program "$work/saved.fumo"
save_project "$work/saved.fumo" || fail "ctrl+s did not write the project back"
quit_program "after saving"
! logs_contain 'Failed to load project' || fail "the saved project did not load"

# A project that cannot be read leaves the new project open and the program running.
start_program "$work/missing.fumo"
# Return answers the load-error dialog, which holds Ctrl+Q back while it is open; but a
# Return that shares a frame with Ctrl+Q reads as Ctrl+Return and answers nothing. A frame
# on a software renderer may take seconds, so the two keys take turns in ever longer spells
# until each has had a frame to itself.
for spell in 1 2 3 4 6 8 12 16 24; do
  keep_sending "$spell" Return
  keep_sending "$spell" ctrl+q
done
quit_program "unreadable project argument"
logs_contain "Failed to load project $work/missing.fumo" || fail "no log line for the unreadable project"

status=0
env -u HOME -u XDG_DATA_HOME FUMORANT_CONFIG="$work/none.ini" "$exe" 2> "$work/stderr" || status=$?
[ "$status" -eq 1 ] || fail "a start without a file system exits with $status"
[ "$(wc -l < "$work/stderr")" -eq 1 ] || fail "stderr: $(cat "$work/stderr")"
echo "ok"
