#!/usr/bin/env bash
# The program's start as a user meets it, from outside under a temporary HOME: the splash
# screen with its progress bar before the main window, the GPU monitor's log line, and
# the update offer of an updater lying beside a copy of the program (once per version).
# Arguments: the program.
set -euo pipefail
exe=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"

# Starts the program without the peers' "--nosplash" (or with the arguments given).
start_plain() {
  HOME="$work" XDG_DATA_HOME= FUMORANT_CONFIG="$work/config.ini" FUMO_UI_SCALE=1 "$exe" "$@" 2> "$work/stderr" &
  pid=$!
}
visible_windows() { xdotool search --onlyvisible --name '^Fumorant$' 2>/dev/null || true; }
# Nothing for a window gone since it was found (the splash screen closing).
size_of() { xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/.*Geometry: //p' || true; }
# The main window: a visible "Fumorant" window that is not the splash screen's 640 x 441.
wait_for_main_window() {
  local w size
  wid=
  for _ in $(seq 240); do
    # A window with no size is one gone since the search (the splash screen closing).
    for w in $(visible_windows); do
      size=$(size_of "$w")
      [ -n "$size" ] && [ "$size" != 640x441 ] && wid=$w && return 0
    done
    kill -0 "$pid" 2>/dev/null || fail "ended before its main window: $(tail -3 "$work/stderr")"
    sleep 0.25
  done
  fail "no main window"
}

# New projects do not play: a simulation that steps every frame keeps a software renderer
# busy for seconds per frame, and these runs only test the start.
quiet_config() { printf '[General]\nplay_on_load = false\n' > "$work/config.ini"; }

# ---- The splash screen -----------------------------------------------------------------
quiet_config
start_plain
splash=
for _ in $(seq 400); do
  splash=$(visible_windows | head -n 1)
  [ -n "$splash" ] && break
  sleep 0.05
done
[ -n "$splash" ] || fail "no visible window"
[ "$(size_of "$splash")" = 640x441 ] || fail "the first window is $(size_of "$splash"), not the splash screen's 640x441"

# The bar under the animation, caught while it is part of the way: blue at its left end,
# the dark track at its right.
eval "$(xdotool getwindowgeometry --shell "$splash")"
bar=
for _ in $(seq 100); do
  dump_screen "$work/root.png"
  bar=$(/usr/bin/python3 -c '
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
x, y = int(sys.argv[2]), int(sys.argv[3]) + 304
print(im.getpixel((x, y)), im.getpixel((x + 639, y)))' "$work/root.png" "$X" "$Y")
  [ "$bar" = "(0, 125, 215) (26, 27, 28)" ] && break
  kill -0 "$pid" 2>/dev/null || break
done
[ "$bar" = "(0, 125, 215) (26, 27, 28)" ] || fail "the progress bar's ends read $bar"

wait_for_main_window
for _ in $(seq 40); do
  visible_windows | grep -qx "$splash" || break
  sleep 0.25
done
! visible_windows | grep -qx "$splash" || fail "the splash screen is still shown beside the main window"
xdotool getwindowname "$splash" >/dev/null 2>&1 && fail "the splash screen's window still exists"
quit_program "after the splash screen"
find "$work/.local/share" -name '*.log' -exec grep -q -F "Could not detect device." {} + ||
  fail "the log has no 'Could not detect device.'"

# ---- The update offer ------------------------------------------------------------------
# A copy of the program (a hard link) with an updater beside it that finds an update and,
# started to install, leaves a marker.
copy=$(mktemp -d -p "$(dirname "$exe")")
trap 'cleanup; rm -rf "$copy"' EXIT
ln "$exe" "$copy/fumorant" 2>/dev/null || cp "$exe" "$copy/fumorant"
cat > "$copy/wyUpdate" <<'UPDATER'
#!/bin/sh
case " $* " in *" /justcheck "*) exit 2 ;; esac
touch "$(dirname "$0")/installed"
UPDATER
chmod +x "$copy/wyUpdate"
exe="$copy/fumorant"
quiet_config

start_plain --nosplash
wait_for_main_window
keep_sending 60 Return  # "Update", once the popup is up
kill -0 "$pid" 2>/dev/null && fail "Return did not end the program"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit code $status after \"Update\""
for _ in $(seq 40); do [ -e "$copy/installed" ] && break; sleep 0.25; done
[ -e "$copy/installed" ] || fail "the updater was not started to install"
grep -qx 'last_update_available_version = 1.2.9' "$work/config.ini" ||
  fail "config.ini: $(grep last_update "$work/config.ini" || echo 'no last_update_available_version')"

# The same version asks no more: Return leaves the program running.
rm -f "$copy/installed"
start_plain --nosplash
wait_for_main_window
keep_sending 4 Return
kill -0 "$pid" 2>/dev/null || fail "Return ended the program although this version was offered before"
[ ! -e "$copy/installed" ] || fail "the updater was started again"
quit_program "after a start without the offer"
echo "ok"
