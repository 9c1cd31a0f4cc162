# Shared by the program peers, sourced after `exe` and `here` are set: an X server of the
# peer's own, a temporary HOME in `work` that goes at exit with the program and the server
# if they still run, the peer's own link to the program, `fail`, and starting and quitting
# the program.
work=$(mktemp -d)
pid=
x_server=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$x_server" ] && kill "$x_server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Peers run side by side. Each has a server of its own, so windows, pointer, keyboard focus
# and screenshots are its own; Xvfb picks a free display itself and names it once it takes
# connections.
start_x_server() {
  Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp 9> "$work/display" 2> "$work/x_server.log" &
  x_server=$!
  for _ in $(seq 600); do
    [ -s "$work/display" ] && break
    kill -0 "$x_server" 2>/dev/null || fail "Xvfb did not start: $(tail -3 "$work/x_server.log")"
    sleep 0.05
  done
  [ -s "$work/display" ] || fail "Xvfb named no display"
  export DISPLAY=":$(head -n 1 "$work/display")"
}
start_x_server
source "$here/../../../../scripts/gl_env"

# And each runs its own hard link to the program (a copy across file systems): the
# program's folder is its "exe://", where it keeps the recovery file and the export
# sentinel, so those are the peer's own too.
mkdir "$work/program"
ln "$exe" "$work/program/" 2>/dev/null || cp "$exe" "$work/program/"
exe="$work/program/$(basename "$exe")"
recovery="$work/program/recovery.fumo-recover"

# Writes a PNG of the whole screen. xwd walks every window on the server, and the program
# creates and destroys windows meanwhile (the splash screen, the crash reporter's): one gone
# mid-walk fails the dump with BadWindow, so it is retried.
dump_screen() {
  for _ in $(seq 5); do
    xwd -root -silent -out "$work/root.xwd" 2>/dev/null && break
  done
  convert "xwd:$work/root.xwd" "png:$1"
}

# Waits until the window's rows, at the UI scale given (1 unless told), are on the screen,
# with the graph panel on the side given ("right" unless told, "left" in the Flipped
# layout), and leaves its place and size in X, Y, WIDTH and HEIGHT: the server maps,
# places and sizes the window on its own time, so they may reach the screen a few frames
# later.
wait_for_rows() {
  local rows=
  for _ in $(seq 120); do
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    dump_screen "$work/root.png"
    rows=$(/usr/bin/python3 "$here/screen_rows.py" "$work/root.png" "$X" "$Y" "$WIDTH" "$HEIGHT" "${1:-1}" "${2:-right}")
    [ "$rows" = ok ] && return 0
    sleep 0.25
  done
  fail "at UI scale ${1:-1}: $rows"
}

# A click at a screen point, with time for a frame to see the mouse there first and for
# the click's effect to be drawn after.
click_at() {
  xdotool mousemove "$1" "$2"
  sleep 0.4
  xdotool click 1
  sleep 0.6
}

# Sends the keys to the window again and again for the given seconds, or until the program
# ends.
keep_sending() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 4))); do
    kill -0 "$pid" 2>/dev/null || return 0
    xdotool windowfocus --sync "$wid" key "$@" 2>/dev/null || true
    sleep 0.25
  done
}

# Presses the key in the window, retried while the focus does not take.
press() {
  for _ in $(seq 8); do
    xdotool windowfocus --sync "$wid" key "$1" 2>/dev/null && return 0
    sleep 0.25
  done
  fail "could not press $1"
}

# Starts the program under the temporary HOME with the given arguments and waits for its
# window.
start_program() {
  HOME="$work" XDG_DATA_HOME= FUMORANT_CONFIG="$work/config.ini" FUMO_UI_SCALE=1 "$exe" --nosplash "$@" \
    2> "$work/stderr" &
  pid=$!
  # A search fails outright when a window goes away while it walks the tree (the splash
  # screen's), so it is retried rather than trusted once.
  wid=
  for _ in $(seq 240); do
    wid=$(xdotool search --onlyvisible --name '^Fumorant$' 2>/dev/null | head -n 1) || true
    [ -n "$wid" ] && break
    sleep 0.25
  done
  [ -n "$wid" ] || fail "no visible window"
}
# Ctrl+Q must end the program with exit code 0, or the code given as $2. A key sent in the
# first frames, before the window has the keyboard focus, may be lost, so it is sent again
# while the program runs (for up to a minute: on a software renderer one simulated frame
# may take seconds).
quit_program() {
  keep_sending 60 ctrl+q
  local status=0
  timeout 60 tail --pid="$pid" -f /dev/null || fail "still running after ctrl+q ($1)"
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq "${2:-0}" ] || fail "exit code $status ($1): $(tail -3 "$work/stderr")"
}
# Sends Ctrl+S until the project file $1 is written (a new inode or modification time), for
# up to a minute: like Ctrl+Q, a key sent before the window has the focus may be lost.
# False when the file stays as it was.
save_project() {
  local before
  before=$(stat -c '%i %y' "$1")
  for _ in $(seq 240); do
    xdotool windowfocus --sync "$wid" key ctrl+s 2>/dev/null || true
    sleep 0.25
    [ "$(stat -c '%i %y' "$1")" != "$before" ] && return 0
  done
  return 1
}
# A project file for the peers that begin with the panels (a start without a project shows
# the home screen): the built-in default project, or with "--empty" one with an empty
# graph, written once by the tool the test's FUMO_MAKE_DEFAULT_PROJECT names. Prints its path.
default_project() {
  local file="$work/start${1:-}.fumo"
  [ -e "$file" ] || "${FUMO_MAKE_DEFAULT_PROJECT:?the test names no default project tool}" "$file" "$@" > /dev/null ||
    fail "the default project tool failed"
  echo "$file"
}
# True when the pictures $1 and $2 differ in more than a few pixels (a blinking caret is
# not enough).
pictures_differ() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
from PIL import Image, ImageChops
a, b = (Image.open(p).convert("L") for p in sys.argv[1:3])
changed = sum(ImageChops.difference(a, b).point(lambda v: 255 if v > 12 else 0).histogram()[255:])
sys.exit(0 if changed > 50 else 1)
PY
}
# Waits up to $2 seconds (20 unless told) until the screen differs from the picture $1 and
# holds still (a hovered button lit for a frame is no change), leaving the new screen in
# "$work/changed.png"; false when it stays as it was.
wait_for_change() {
  local deadline=$((SECONDS + ${2:-20}))
  cp "$1" "$work/changed.png"
  while [ "$SECONDS" -lt "$deadline" ]; do
    sleep 1
    cp "$work/changed.png" "$work/previous.png"
    dump_screen "$work/changed.png"
    pictures_differ "$1" "$work/changed.png" && ! pictures_differ "$work/previous.png" "$work/changed.png" && return 0
  done
  return 1
}
# Clicks at $1 $2 once the program has drawn a frame with the pointer there: a press counts
# on the widget hovered in an earlier frame, and on a loaded machine a frame can outlast
# any fixed pause. Waits for the hover to show, or five seconds where nothing lights up,
# and leaves the screen the click met in "$work/hovered.png".
hover_click() {
  dump_screen "$work/hovered.png"
  xdotool mousemove "$1" "$2"
  wait_for_change "$work/hovered.png" 5 || true
  cp "$work/changed.png" "$work/hovered.png"
  xdotool click 1
}
# Opens a palette with the keys $1, types $2 once it shows and picks the first match with
# Return.
palette_pick() {
  dump_screen "$work/before-palette.png"
  press "$1"
  wait_for_change "$work/before-palette.png" 30 || fail "$1 opened no palette"
  xdotool type --delay 120 "$2"
  sleep 1
  press Return
}
# Waits for the four header bands of the docked panels and sets $view ("x0 y0 x1 y1", on
# the screen): the viewport's band is the first on the left; its view runs from under the
# band to the timeline's band. Leaves the window's place and size in X, Y, WIDTH and HEIGHT.
find_view() {
  local bands left
  for _ in $(seq 240); do
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    dump_screen "$work/screen.png"
    bands=$(/usr/bin/python3 "$here/panel_headers.py" bands "$work/screen.png" "$X" "$Y" "$WIDTH" "$HEIGHT")
    if [ "$(printf '%s' "$bands" | grep -c .)" -eq 4 ]; then
      left=$(printf '%s\n' "$bands" | awk 'NR == 1 || $1 < m { m = $1 } END { print m }')
      read -r vx0 _ vx1 vy1 <<< "$(printf '%s\n' "$bands" | awk -v l="$left" '$1 == l' | head -n 1)"
      read -r _ ty0 _ _ <<< "$(printf '%s\n' "$bands" | awk -v l="$left" '$1 == l' | tail -n 1)"
      view="$vx0 $vy1 $vx1 $ty0"
      return 0
    fi
    sleep 0.25
  done
  fail "no four header bands"
}
