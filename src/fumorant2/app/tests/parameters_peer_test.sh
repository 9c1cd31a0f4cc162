#!/usr/bin/env bash
# The parameters panel from outside, on the default project written by its tool and opened
# from the command line paused: a click on the volume Emitter's box in the graph panel
# shows its parameters below it, and a click on the first check box there, "Emitter
# activity", switches the emitter off:
# - after Ctrl+R (hard reset) and playing, two screenshots 5 s apart come to be equal
#   inside the viewport, up to the renderer's dithering, and show no fire;
# - Ctrl+S saves it: the tool that prints a saved project reads `active` false;
# - a second click switches it on again, and after Ctrl+R and playing fire rises and two
#   screenshots 5 s apart differ inside the viewport.
# Screenshots are taken with xwd, converted by ImageMagick and read by Pillow.
# Arguments: the program, the tool that writes the default project, the tool that prints a
# saved project's node parameters.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
print_parameters=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
source "$here/graph_panel_session.sh"
pixels() { /usr/bin/python3 "$here/viewport_pixels.py" "$@"; }

project="$work/p.fumo"
printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
"$make_project" "$project"
start_program "$project"
find_canvas
wait_for_still
zoom_out
show_shape_and_emitter
eval "$(xdotool getwindowgeometry --shell "$wid")"

# The viewport picture: the sky's columns left of the panels, found as the viewport peer
# finds them.
dump_screen "$work/screen.png"
rect=$(pixels rect "$work/screen.png" "$X" "$Y" "$WIDTH" "$HEIGHT")
[ "$rect" != none ] || fail "no viewport picture found"
read -r vx0 vy0 vx1 vy1 <<< "$rect"

# Sets $box to "x y on|off" of the first check box of the parameters panel, below the
# graph panel, waiting up to a minute for one in state $1.
first_box() {
  for _ in $(seq 120); do
    dump_screen "$work/screen.png"
    box=$(/usr/bin/python3 "$here/check_boxes.py" "$work/screen.png" "$cx0" "$cy1" "$cx1" $((Y + HEIGHT)))
    box=${box%%$'\n'*}
    [ "${box##* }" = "$1" ] && return 0
    sleep 0.5
  done
  fail "the parameters panel's first check box is not $1: '$box'"
}
# The pointer then leaves for the panel's empty left margin: a hovered box takes the
# accent colour.
click_at() {
  xdotool mousemove "$1" "$2"
  sleep 1
  xdotool click 1
  sleep 0.3
  xdotool mousemove $((cx0 + 5)) $((Y + HEIGHT - 40))
}

# The box's title, right of its icon.
click_at $((emitter_x0 + 30)) $((row_y0 + 5))
first_box on
read -r bx by _ <<< "$box"
click_at "$bx" "$by"
first_box off

# Ctrl+R (hard reset), then play, with the pointer over the viewport: the keys go to the
# panel under it. The pause between the keys keeps them apart: pressed in one frame, they
# read as Ctrl+Space.
reset_and_play() {
  xdotool mousemove $(((vx0 + vx1) / 2)) $(((vy0 + vy1) / 2))
  press ctrl+r
  sleep 2
  press space
}
# Pauses, and waits until the picture holds still: a frame of the playing simulation may
# take seconds, and a key sent before the pause lands would share its frame, where Space
# and a following Ctrl+S read as Ctrl+Space.
pause() {
  press space
  local before="$work/paused-before.png" after="$work/paused-after.png"
  for _ in $(seq 30); do
    dump_screen "$before"
    sleep 2
    dump_screen "$after"
    [ "$(pixels differ "$before" "$after" $rect)" = no ] && return 0
  done
  fail "the viewport does not hold still after pausing"
}
# Sets $first and $second to screenshots 5 s apart.
shots=0
two_shots() {
  shots=$((shots + 1))
  first="$work/first$shots.png"
  second="$work/second$shots.png"
  dump_screen "$first"
  sleep 5
  dump_screen "$second"
}

# Two playing pictures count as equal when their mean difference is below half a level:
# the renderer's frame-to-frame dithering leaves a few hundredths.
moved() { awk -v d="$(pixels distance "$first" "$second" $rect)" 'BEGIN { exit !(d >= 0.5) }'; }

# The sky's light on the ground eases in over the first frames after the reset; with the
# emitter off nothing else moves, and the picture comes to hold still without fire.
reset_and_play
still=no
for _ in $(seq 12); do
  two_shots
  if ! moved; then
    still=yes
    break
  fi
done
[ "$still" = yes ] || fail "with the emitter off the viewport keeps changing: $(pixels distance "$first" "$second" $rect)"
[ "$(pixels fire "$second" $rect)" = none ] || fail "with the emitter off the viewport shows fire"
pause

save_project "$project" || fail "Ctrl+S did not save"
active=$("$print_parameters" "$project" | awk -F '\t' '$1 == "param" && $2 == "Emitter: Volume" && $3 == "active" { print $4 }')
[ "$active" = false ] || fail "the saved Emitter's active is '$active'"

click_at "$bx" "$by"
first_box on
reset_and_play
fire=none
for _ in $(seq 12); do
  two_shots
  fire=$(pixels fire "$second" $rect)
  [ "$fire" != none ] && break
done
[ "$fire" != none ] || fail "with the emitter on again no fire rises"
moved || fail "with the emitter on the viewport stays as it was: $(pixels distance "$first" "$second" $rect)"
pause
# Saved, so that quitting asks nothing.
save_project "$project" || fail "Ctrl+S did not save after switching the emitter on again"
quit_program "after switching the emitter on again"
echo "ok"
