#!/usr/bin/env bash
# The viewport area of the running program, checked from outside with xdotool on the
# default project, held paused so that its picture keeps still: screenshots (xwd, converted
# by ImageMagick, read by Pillow) and the configuration file.
# - the viewport settings float over the view as a column 210 px wide at its top right,
#   inside the content padding, and Alt+S takes them away;
# - a click on their "Unlit" button, then Ctrl+Q, leaves "unlit = true" in config.ini;
# - a project with an empty graph shows the notice box centred in the view's cell instead
#   of a picture.
# Argument: the program.
set -euo pipefail
exe=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
area() { /usr/bin/python3 "$here/viewport_area_pixels.py" "$@"; }

padding=24  # the style's content padding, at UI scale 1
row=20      # a settings row: the menu-item height less 6
# Frames of the default project take seconds on a software renderer, and a press counts
# only on a widget that the pointer already hovered in an earlier frame.
spell=2

# Writes to $1 a screenshot of the view once it has not changed for 8 seconds: a paused
# scene stops rendering after a few frames, which take seconds each on a software renderer.
still_shot() {
  local deadline=$((SECONDS + 180)) since=$SECONDS
  dump_screen "$1"
  while [ $((SECONDS - since)) -lt 8 ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the view does not keep still ($1)"
    sleep 2
    dump_screen "$work/next.png"
    if [ "$(area diffbox "$1" "$work/next.png" $view)" != none ]; then
      cp "$work/next.png" "$1"
      since=$SECONDS
    fi
  done
}

printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
start_program "$(default_project)"
find_view
read -r x0 y0 x1 y1 <<< "$view"
xdotool mousemove "$(((x0 + x1) / 2))" "$(((y0 + y1) / 2))"
still_shot "$work/with.png"
press alt+s
for _ in $(seq 5); do
  still_shot "$work/without.png"
  box=$(area diffbox "$work/with.png" "$work/without.png" $view)
  [ "$box" != none ] && break
done
[ "$box" != none ] || fail "alt+s changes nothing in the view"
read -r sx0 sy0 sx1 sy1 <<< "$box"
[ $((sx1 - sx0)) -eq 210 ] || fail "the settings are $((sx1 - sx0)) px wide, not 210 ($box in $view)"
[ "$sx1" -eq $((x1 - padding)) ] && [ "$sy0" -eq $((y0 + padding)) ] ||
  fail "the settings sit at $box, not at the top right of $view"
[ "$(area diffbox "$work/with.png" "$work/without.png" "$x0" "$y0" "$sx0" "$y1")" = none ] ||
  fail "alt+s changes the view left of the settings"

press alt+s
for _ in $(seq 5); do
  still_shot "$work/again.png"
  [ "$(area diffbox "$work/with.png" "$work/again.png" $view)" = none ] && break
done
# "Unlit" is the right half of the View Mode row's 105 px control column.
ux=$((sx1 - 8 - 105 / 4))
uy=$((sy0 + 8 + row + 6 + row / 2))
xdotool mousemove "$ux" "$uy"
sleep "$spell"
xdotool click 1
sleep "$spell"
quit_program "after clicking Unlit"
grep -q '^unlit = true$' "$work/config.ini" || fail "config.ini does not hold unlit = true: $(grep unlit "$work/config.ini")"

start_program "$(default_project --empty)"
find_view
read -r x0 y0 x1 y1 <<< "$view"
# The notice box is 490 by 130 in the middle of the view's cell, nothing else is drawn there;
# the list of what an empty graph lacks runs on below the box.
box=none
for _ in $(seq 60); do
  dump_screen "$work/empty.png"
  box=$(area contentbox "$work/empty.png" "$x0" "$y0" "$x1" $((y1 - 2)))
  [ "$box" != none ] && break
  sleep 0.5
done
[ "$box" != none ] || fail "the empty project's view is blank"
read -r bx0 by0 bx1 by1 <<< "$box"
cx=$(((x0 + x1) / 2))
cy=$(((y0 + y1) / 2))
[ "$bx0" -ge $((cx - 249)) ] && [ "$bx1" -le $((cx + 249)) ] && [ "$by0" -ge $((cy - 69)) ] &&
  [ "$by0" -le $((cy + 20)) ] && [ $((bx1 - bx0)) -gt 200 ] ||
  fail "what the view shows ($box) is not a notice box centred in $view"
quit_program "the empty project"
echo "ok"
