#!/usr/bin/env bash
# The move gizmo from outside, on the default scene on a 32^3 grid written by the export
# project tool and opened paused: a click on the volume Emitter's box in the graph panel
# shows one white dot in the viewport, where nothing else changed; pressed and dragged
# 80 pixels to the right in 8 steps, it moves the Emitter: after Ctrl+S the saved project
# differs from the written one only in the Emitter's position, and the dot stands 80 +- 8
# pixels further right. Ctrl+Z and Ctrl+S save the original position again.
# Screenshots are taken with xwd, converted by ImageMagick and read by Pillow.
# Arguments: the program, the tool that writes the project, the tool that prints a saved
# project's node parameters.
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
"$make_project" "$project" timeline-keys
"$print_parameters" "$project" > "$work/written.txt"
start_program "$project"
find_canvas
wait_for_still
zoom_out
show_shape_and_emitter
eval "$(xdotool getwindowgeometry --shell "$wid")"

dump_screen "$work/screen.png"
rect=$(pixels rect "$work/screen.png" "$X" "$Y" "$WIDTH" "$HEIGHT")
[ "$rect" != none ] || fail "no viewport picture found"
read -r vx0 vy0 vx1 vy1 <<< "$rect"

# Waits until the viewport shows the same picture twice, two seconds apart; sets $still.
wait_viewport_still() {
  local before="$work/still-before.png"
  still="$work/still-$1.png"
  for _ in $(seq 30); do
    dump_screen "$before"
    sleep 2
    dump_screen "$still"
    [ "$(pixels differ "$before" "$still" $rect)" = no ] && return 0
  done
  fail "the viewport does not hold still ($1)"
}
# Sets $dot to "cx cy width height" of the white dot that $1 shows over $without, or none.
find_dot() { dot=$(/usr/bin/python3 "$here/gizmo_dot.py" "$without" "$1" $rect); }

wait_viewport_still without
without=$still
xdotool mousemove $((emitter_x0 + 30)) $((row_y0 + 5))
sleep 1
xdotool click 1
sleep 0.3
# Away from the viewport and the boxes: the parameters panel's empty left margin.
xdotool mousemove $((cx0 + 5)) $((Y + HEIGHT - 40))
dot=none
for _ in $(seq 60); do
  dump_screen "$work/selected.png"
  find_dot "$work/selected.png"
  [ "$dot" != none ] && break
  sleep 0.5
done
[ "$dot" != none ] || fail "no gizmo dot after selecting the Emitter"
read -r dx dy dw dh <<< "$dot"
changes=$(/usr/bin/python3 "$here/gizmo_dot.py" "$without" "$work/selected.png" $rect any)
read -r _ _ cw ch <<< "$changes"
[ "$cw" -le 45 ] && [ "$ch" -le 45 ] || fail "the viewport changed beyond the dot at $dot: $changes"

xdotool mousemove "$dx" "$dy"
sleep 1
xdotool mousedown 1
sleep 0.5
for i in $(seq 8); do
  xdotool mousemove $((dx + 10 * i)) "$dy"
  sleep 0.3
done
sleep 1
xdotool mouseup 1
sleep 1
xdotool mousemove $((cx0 + 5)) $((Y + HEIGHT - 40))

save_project "$project" || fail "Ctrl+S did not save after the drag"
"$print_parameters" "$project" > "$work/dragged.txt"
changed=$(diff "$work/written.txt" "$work/dragged.txt" | grep '^>' || true)
[ -n "$changed" ] || fail "the drag changed no parameter"
printf '%s\n' "$changed" | awk -F '\t' '$2 != "Emitter: Volume" || $3 != "position" { bad = 1 } END { exit bad }' ||
  fail "the drag changed more than the Emitter's position: $changed"

moved=none
for _ in $(seq 30); do
  dump_screen "$work/moved.png"
  find_dot "$work/moved.png"
  moved=$dot
  if [ "$moved" != none ]; then
    read -r mx _ _ _ <<< "$moved"
    [ $((mx - dx)) -ge 72 ] && [ $((mx - dx)) -le 88 ] && break
  fi
  sleep 0.5
done
read -r mx _ _ _ <<< "$moved"
[ "$moved" != none ] && [ $((mx - dx)) -ge 72 ] && [ $((mx - dx)) -le 88 ] ||
  fail "the dot is at '$moved', not 80 pixels right of $dx"

press ctrl+z
sleep 1
save_project "$project" || fail "Ctrl+S did not save after the undo"
"$print_parameters" "$project" > "$work/undone.txt"
diff "$work/written.txt" "$work/undone.txt" > /dev/null || fail "after Ctrl+Z: $(diff "$work/written.txt" "$work/undone.txt")"
quit_program "after the undo"
echo "ok"
