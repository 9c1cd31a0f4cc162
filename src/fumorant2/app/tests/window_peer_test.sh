#!/usr/bin/env bash
# The real window as a user handles it, from outside with xdotool, under a window manager
# that honours SDL's hit test (openbox) on an X server of its own: a drag of the title bar
# moves the borderless window by as much, a drag of its right border makes it wider,
# Ctrl+Space over the viewport fills the window with the viewport (screenshot) and again
# restores the layout; and a project whose file name holds braces and link markup fails
# to load with a dialog that copies out the whole name, while clicks on the dialog's text
# do not quit the program.
# Argument: the program.
set -euo pipefail
exe=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
pixels() { /usr/bin/python3 "$here/viewport_pixels.py" "$@"; }

# A window manager takes over every window of its server; the server is this peer's own.
openbox --sm-disable --startup "touch $work/wm_started" &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 120); do [ -e "$work/wm_started" ] && break; sleep 0.25; done
[ -e "$work/wm_started" ] || fail "openbox did not start"

geometry() { eval "$(xdotool getwindowgeometry --shell "$wid")"; }
# Waits until the window's geometry satisfies the test in $1 (evaluated after each read).
wait_geometry() {
  for _ in $(seq 80); do
    geometry
    eval "$1" && return 0
    sleep 0.25
  done
  return 1
}
# Seconds-long software frames: the home button's hover highlight shows when a frame has
# seen the pointer. Waits for the screen's home button to differ ($1 = yes) from the plain
# one, or to be plain again ($1 = no); its few pixels are read straight from the server.
home_box() { /usr/bin/python3 "$here/screen_box.py" $((X + 44)) $((Y + 6)) $((X + 64)) $((Y + 26)); }
home_lit() {
  local want=$1 lit
  for _ in $(seq 480); do
    lit=yes
    [ "$(home_box)" = "$home_plain" ] && lit=no
    [ "$lit" = "$want" ] && return 0
    sleep 0.1
  done
  return 1
}
# Presses the left button at $1 $2, takes the pointer $3 $4 further and releases once the
# window's geometry satisfies the test in $5. The program reads the press only between
# frames and then hands the drag to the window manager, which measures it from the press
# point: until the manager has it, the pointer goes on arriving at its goal.
drag() {
  local x=$1 y=$2 dx=$3 dy=$4 moved=$5
  xdotool mousemove "$x" "$y" mousedown 1
  local t0=$SECONDS
  while [ $((SECONDS - t0)) -lt 120 ]; do
    xdotool mousemove $((x + dx + 1)) $((y + dy)) mousemove $((x + dx)) $((y + dy))
    sleep 0.25
    geometry
    eval "$moved" && break
  done
  xdotool mouseup 1
}
# A drag of the title bar at $1 $2. The hit test asks whether the title bar is under the
# pointer, which the UI learns a frame after the pointer came: the pointer visits the home
# button until a frame lights it, comes to the press point until a frame puts the light
# out, and rests there for another frame.
title_bar_drag() {
  home_plain=$(home_box)
  xdotool mousemove $((X + 54)) $((Y + 15))
  home_lit yes || fail "no frame showed the pointer on the home button"
  local t0=$SECONDS
  xdotool mousemove "$1" "$2"
  home_lit no || fail "no frame showed the pointer leave the home button"
  sleep $((SECONDS - t0 + 1))
  drag "$@"
}

# Nothing plays, so that frames stay short once the first ones are drawn.
printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
start_program "$(default_project)"
# A known place and size, clear of the screen's edges (the window manager resists moves
# across them).
xdotool windowsize "$wid" 1200 800
xdotool windowmove "$wid" 100 100
wait_geometry '[ "$X" -eq 100 ] && [ "$Y" -eq 100 ] && [ "$WIDTH" -eq 1200 ] && [ "$HEIGHT" -eq 800 ]' ||
  fail "the window did not settle at 100,100 1200x800: $X,$Y ${WIDTH}x$HEIGHT"
wait_for_rows  # drawn at that size

# The title bar's middle: no menu or button there.
title_bar_drag $((X + WIDTH / 2)) $((Y + 15)) 200 0 '[ "$X" -eq 300 ]'
wait_geometry '[ "$X" -eq 300 ] && [ "$Y" -eq 100 ]' || fail "a title-bar drag of 200 px moved the window to $X,$Y"
[ "$WIDTH" -eq 1200 ] || fail "the drag changed the width to $WIDTH"

# The border needs no frame: the hit test finds it by the pointer's place alone.
drag $((X + WIDTH - 2)) $((Y + HEIGHT / 2)) 150 0 '[ "$WIDTH" -gt 1300 ]'
wait_geometry '[ "$WIDTH" -gt 1300 ]' || fail "a drag of the right border left the width at $WIDTH"
[ "$X" -eq 300 ] || fail "the border drag moved the window to $X"

# The viewport is the pure black area of the empty project, top left in the layout.
viewport_rect() {
  local rect=none
  for _ in $(seq 40); do
    dump_screen "$work/shot.png"
    rect=$(pixels rect "$work/shot.png" "$X" "$Y" "$WIDTH" "$HEIGHT")
    if [ "$rect" != none ]; then
      read -r x0 y0 x1 y1 <<< "$rect"
      eval "$1" && return 0
    fi
    sleep 0.25
  done
  return 1
}
geometry
in_layout='[ $((x1 - x0)) -gt 200 ] && [ "$x1" -lt $((X + WIDTH * 3 / 5)) ] && [ "$y1" -lt $((Y + HEIGHT * 3 / 5)) ]'
viewport_rect "$in_layout" || fail "no viewport in the layout"
ctrl_space_at() {
  xdotool mousemove "$1" "$2" sleep 0.5
  xdotool windowfocus --sync "$wid" key ctrl+space
}
ctrl_space_at $(((x0 + x1) / 2)) $(((y0 + y1) / 2))
viewport_rect '[ $((x1 - x0)) -gt $((WIDTH * 9 / 10)) ]' || fail "Ctrl+Space left the viewport at $x0 $y0 $x1 $y1"
cp "$work/shot.png" "$work/fullscreen.png"
ctrl_space_at $(((x0 + x1) / 2)) $(((y0 + y1) / 2))
viewport_rect "$in_layout" || fail "Ctrl+Space again left the viewport at $x0 $y0 $x1 $y1"
quit_program "window handling"

# Text from outside stays text: the path of a project that cannot be read (a folder
# "a}b [x](shortcut:" holds it, since a name has no slashes).
name='a}b [x](shortcut://quit).fumo'
mkdir -p "$(dirname "$work/$name")"
printf 'not a project' > "$work/$name"
start_program --empty "$work/$name"
copied=
for _ in $(seq 120); do
  xdotool windowfocus --sync "$wid" key ctrl+c 2>/dev/null || true
  sleep 0.5
  copied=$(xclip -selection clipboard -o 2>/dev/null || true)
  [[ "$copied" == *"was unable to load"* ]] && break
done
[[ "$copied" == *"The project \"$work/$name\" was unable to load."* ]] ||
  fail "the dialog's text is not the whole name: $copied"
# Clicks across the middle of the screen, where the dialog shows the name, leave the
# program running.
geometry
for dy in -30 -15 0; do
  for dx in $(seq -240 60 240); do
    xdotool mousemove $((X + WIDTH / 2 + dx)) $((Y + HEIGHT / 2 + dy)) click 1
  done
done
sleep 2
kill -0 "$pid" 2>/dev/null || fail "a click on the dialog ended the program"
for spell in 1 2 3 4 6 8 12 16 24; do
  keep_sending "$spell" Return
  keep_sending "$spell" ctrl+q
done
quit_program "unreadable project with markup in its name"
echo "ok"
