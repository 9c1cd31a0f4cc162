#!/usr/bin/env bash
# The viewport area's Render and Export tabs of the running program, checked from outside
# with xdotool on the small export project, whose Render node writes 160 x 90 PNGs into
# the test's folder:
# - the Render tab shows, within the timeout, a picture that is not uniform and differs
#   from the Scene tab's;
# - after a click on the node's "Export Now" and the files written, the Export tab's mean
#   colour matches the exported frame 0 composited over the panels' background, within a
#   tolerance;
# - "." shows the next frame: the picture changes and matches frame 1, and then frame 2.
# Arguments: the program, the tool that writes the small project.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
source "$here/export_now_session.sh"
area() { /usr/bin/python3 "$here/viewport_area_pixels.py" "$@"; }
pixels() { /usr/bin/python3 "$here/render_export_tabs_pixels.py" "$@"; }
transport=50  # the Export tab's transport bar under its picture

# Presses the key until the view differs from the screenshot $1, for up to $2 seconds;
# the new screenshot is $3.
press_until_changed() {
  local deadline=$((SECONDS + $2)) key=$4
  while [ "$SECONDS" -lt "$deadline" ]; do
    press "$key"
    sleep 1
    dump_screen "$3"
    [ "$(area diffbox "$1" "$3" $view)" != none ] && return 0
  done
  return 1
}

out="$work/out"
mkdir -p "$out"
"$make_project" "$work/tabs.fumo" all "$out" || fail "could not write the project"
printf '[General]\nplay_on_load = false\nexport_warn_on_overwrite = false\n' > "$work/config.ini"
printf '[Shortcuts]\nf9 = switch-tab-to-render\nf10 = switch-tab-to-export\n' >> "$work/config.ini"
start_program "$work/tabs.fumo"
find_view
read -r x0 y0 x1 y1 <<< "$view"
xdotool mousemove "$x0" $((y0 - 30))
sleep 4
dump_screen "$work/scene.png"

# Render: a picture of the camera, once the frame's render has drawn it.
shown=
for _ in $(seq 120); do
  press F9
  sleep 1
  dump_screen "$work/render.png"
  if [ "$(pixels colours "$work/render.png" $view)" -gt 8 ] &&
    [ "$(area diffbox "$work/scene.png" "$work/render.png" $view)" != none ]; then
    shown=yes
    break
  fi
done
[ -n "$shown" ] || fail "the Render tab shows no picture of its own"

# Export Now in the Render node's parameters: three frames of its one output, named by the
# project's template ("$(project)_$(name)_#"), which the Export tab reads back.
open_render_node
press_export_now
wait_for_pngs "$out" 3
frame_file() { echo "$out/tabs_render_all_$1.png"; }
[ -e "$(frame_file 0)" ] || fail "the export wrote no $(frame_file 0): $(ls "$out")"

# Shows the frame $1 of the export within $2 seconds: true when the picture above the
# transport bar matches it, with the last verdict in $verdict and the screen in $3. A key
# given as $4 is pressed before each look.
shows_frame() {
  local deadline=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ -z "${4:-}" ] || { press "$4"; sleep 1; }
    dump_screen "$3"
    verdict=$(pixels matches "$3" "$(frame_file "$1")" "$x0" "$y0" "$x1" $((y1 - transport)))
    [ "$verdict" = yes ] && return 0
    sleep 1
  done
  return 1
}
keep_pictures() { [ -z "${PEER_KEEP:-}" ] || cp -r "$work"/*.png "$out" "$PEER_KEEP"/; }

xdotool mousemove $(((x0 + x1) / 2)) $(((y0 + y1) / 2))
shows_frame 0 90 "$work/frame0.png" F10 ||
  { keep_pictures; fail "after Export Now the Export tab does not show frame 0: $verdict"; }
previous="$work/frame0.png"
for frame in 1 2; do
  press_until_changed "$previous" 60 "$work/frame$frame.png" period || fail "'.' does not change the picture"
  shows_frame "$frame" 30 "$work/frame$frame.png" ||
    { keep_pictures; fail "after '.' the Export tab does not show frame $frame: $verdict"; }
  previous="$work/frame$frame.png"
done
quit_program "the Render and Export tabs"
echo "ok"
