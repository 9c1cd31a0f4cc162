# Shared by the program peers, sourced after `exe` and `here` are set: reruns the peer
# under its own X server when there is none, a temporary HOME in `work` that goes at exit
# with the program if it still runs, `fail`, and starting and quitting the program.
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"; fi
source "$here/../../../../scripts/gl_env"

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

recovery="$(dirname "$exe")/recovery.fumo-recover"
rm -f "$recovery"

# Writes a PNG of the whole screen. xwd walks every window on the server, and other test
# processes create and destroy their hidden windows meanwhile: one gone mid-walk fails the
# dump with BadWindow, so it is retried.
dump_screen() {
  for _ in $(seq 5); do
    xwd -root -silent -out "$work/root.xwd" 2>/dev/null && break
  done
  convert "xwd:$work/root.xwd" "png:$1"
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

# Starts the program under the temporary HOME with the given arguments and waits for its
# window.
start_program() {
  HOME="$work" XDG_DATA_HOME= FUMORANT_CONFIG="$work/config.ini" FUMO_UI_SCALE=1 "$exe" --nosplash "$@" \
    2> "$work/stderr" &
  pid=$!
  # A search fails outright when another client's window goes away while it walks the
  # tree (other tests share the X server), so it is retried rather than trusted once.
  wid=
  for _ in $(seq 240); do
    wid=$(xdotool search --onlyvisible --name '^Fumorant$' 2>/dev/null | head -n 1) || true
    [ -n "$wid" ] && break
    sleep 0.25
  done
  [ -n "$wid" ] || fail "no visible window"
}
# Ctrl+Q must end the program with exit code 0. A key sent in the first frames, before
# the window has the keyboard focus, may be lost, so it is sent again while the program runs
# (for up to a minute: on a software renderer one simulated frame may take seconds).
quit_program() {
  keep_sending 60 ctrl+q
  local status=0
  timeout 60 tail --pid="$pid" -f /dev/null || fail "still running after ctrl+q ($1)"
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "exit code $status ($1)"
}

# Reads the viewport's picture in screenshots (viewport_pixels.py).
pixels() { /usr/bin/python3 "$here/viewport_pixels.py" "$@"; }

shots=0
# Writes the next screenshot and sets $shot to its PNG.
screenshot() {
  shots=$((shots + 1))
  shot="$work/shot$shots.png"
  dump_screen "$shot"
}

# Sets $rect to "x0 y0 x1 y1", the viewport picture of the started program: the black area
# of the window's first drawn frames, found once the window's rows are on the screen, and
# only where the viewport panel sits (top left).
find_viewport_rect() {
  rect=none
  for _ in $(seq 120); do
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    screenshot
    if [ "$(/usr/bin/python3 "$here/screen_rows.py" "$shot" "$X" "$Y" "$WIDTH" "$HEIGHT")" = ok ]; then
      rect=$(pixels rect "$shot" "$X" "$Y" "$WIDTH" "$HEIGHT")
      if [ "$rect" != none ]; then
        read -r x0 y0 x1 y1 <<< "$rect"
        [ $((x1 - x0)) -gt 200 ] && [ $((y1 - y0)) -gt 100 ] && [ "$x1" -lt $((X + WIDTH * 3 / 5)) ] &&
          [ "$y1" -lt $((Y + HEIGHT * 3 / 5)) ] && return 0
      fi
    fi
    rect=none
    sleep 0.25
  done
  fail "no viewport picture found"
}
