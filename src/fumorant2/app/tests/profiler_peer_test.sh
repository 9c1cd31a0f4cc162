#!/usr/bin/env bash
# The Profiler window and the input panel from outside, on the default project written by
# its tool, with F8 bound to "toggle-profiler" and F6 to "toggle-input-feedback" in the
# configuration:
# - F8 shows the window (the screen changes where it opens, at 240, 240 in the program's
#   window, 640 pixels square);
# - a click on "Pause", then on "Export Frame to JSON (CPU+GPU)", writes a
#   profiler-fumorant-utms-*.json in the program's working directory: jq finds a CPU and a
#   GPU tree in its first thread, and the text holds the zone "UI: Main";
# - F6 draws the input panel at the right edge, and a B pressed afterwards adds a row to
#   its stroke list, so the panel's pixels change.
# The buttons' places follow the window's layout at UI scale 1. Screenshots are taken with
# xwd and cropped by ImageMagick.
# Arguments: the program, the tool that writes the default project.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"

project="$work/p.fumo"
printf '[General]\nplay_on_load = false\n[Shortcuts]\nf8 = toggle-profiler\nf6 = toggle-input-feedback\n' \
  > "$work/config.ini"
"$make_project" "$project"
cd "$work"
start_program "$project"
eval "$(xdotool getwindowgeometry --shell "$wid")"
sleep 3

box_digest() { dump_screen "$work/shot.png"; convert "$work/shot.png" -crop "$1" +repage rgb:- | md5sum; }

wx=$((X + 240)) wy=$((Y + 240))
xdotool mousemove $((X + 20)) $((Y + HEIGHT - 20))
before=$(box_digest "600x600+$((wx + 20))+$((wy + 20))")
press F8
shown=
for _ in $(seq 40); do
  sleep 0.25
  [ "$(box_digest "600x600+$((wx + 20))+$((wy + 20))")" != "$before" ] && shown=1 && break
done
[ -n "$shown" ] || fail "F8 showed no Profiler window"
dump_screen "$work/profiler.png"

click_at() {
  xdotool mousemove "$1" "$2"
  sleep 0.5
  xdotool click 1
  sleep 0.5
}
click_at $((wx + 556)) $((wy + 88))    # "Pause"
click_at $((wx + 445)) $((wy + 235))   # "Export Frame to JSON (CPU+GPU)"
json=
for _ in $(seq 40); do
  json=$(ls "$work"/profiler-fumorant-utms-*.json 2>/dev/null | head -n 1) || true
  [ -n "$json" ] && break
  sleep 0.25
done
[ -n "$json" ] || fail "no profiler-fumorant-utms-*.json in the working directory"
sleep 0.5
jq -e '.threads[0].cpu and .threads[0].gpu' "$json" > /dev/null || fail "no CPU and GPU tree in $json"
grep -q '"event": "UI: Main"' "$json" || fail "no zone \"UI: Main\" in $json"
# The success dialog holds the commands while it is open.
press Return

# The panel is the 200-pixel column at the right edge, 34 pixels below the window's top:
# the rows of held buttons and modifiers, then the stroke list. The project is paused, so
# what lies under it stays still.
panel="200x160+$((X + WIDTH - 8 - 200))+$((Y + 34))"
xdotool mousemove $((X + 20)) $((Y + HEIGHT - 20))
sleep 1
panel_before=$(box_digest "$panel")
press F6
drawn=
for _ in $(seq 40); do
  sleep 0.25
  [ "$(box_digest "$panel")" != "$panel_before" ] && drawn=1 && break
done
[ -n "$drawn" ] || fail "F6 drew no input panel at the right edge"
dump_screen "$work/input_panel.png"
sleep 1
without_row=$(box_digest "$panel")
press b
sleep 1
[ "$(box_digest "$panel")" != "$without_row" ] || fail "B added no row to the stroke list"
quit_program "after the profiler"
echo "profiler peer: ok"
