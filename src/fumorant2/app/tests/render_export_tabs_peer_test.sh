#!/usr/bin/env bash
# The viewport area's Render and Export tabs of the running program, checked from outside
# with xdotool on the small export project, whose Render node writes 160 x 90 PNGs into
# the folder a command-line export fills first:
# - the Render tab shows, within the timeout, a picture that is not uniform and differs
#   from the Scene tab's;
# - in the Export tab "." shows the next frame: the picture changes, and its mean colour
#   matches the exported PNG's composited over the panels' background, within a tolerance.
# Arguments: the program, the tool that writes the small project.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
headers() { /usr/bin/python3 "$here/panel_headers.py" "$@"; }
area() { /usr/bin/python3 "$here/viewport_area_pixels.py" "$@"; }
pixels() { /usr/bin/python3 "$here/render_export_tabs_pixels.py" "$@"; }
transport=50  # the Export tab's transport bar under its picture

# Waits for the header bands and sets $view ("x0 y0 x1 y1"): the viewport's band is the
# first on the left; its view runs from under the band to the timeline's band.
find_view() {
  local bands left
  for _ in $(seq 240); do
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    dump_screen "$work/screen.png"
    bands=$(headers bands "$work/screen.png" "$X" "$Y" "$WIDTH" "$HEIGHT")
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

mkdir -p "$work/out"
"$make_project" "$work/tabs.fumo" all "$work/out/ExportImage_0" || fail "could not write the project"
HOME="$work" XDG_DATA_HOME= FUMORANT_CONFIG="$work/config.ini" timeout 120 "$exe" --nosplash "$work/tabs.fumo" \
  --export-image "$work/out" 2> "$work/stderr" > /dev/null || fail "the export failed: $(tail -5 "$work/stderr")"
# The command-line export names its files "output_#####"; the node's own names, which the
# Export tab reads, follow the project's template ("$(project)_$(name)_#").
for frame in 0 1 2; do
  cp "$work/out/ExportImage_0/output_0000$frame.png" "$work/out/ExportImage_0/tabs_render_all_$frame.png" ||
    fail "the export wrote no frame $frame: $(ls -R "$work/out")"
done

printf '[General]\nplay_on_load = false\n[Shortcuts]\nf9 = switch-tab-to-render\nf10 = switch-tab-to-export\n' \
  > "$work/config.ini"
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

# Export: frame 0 of a fresh simulation is empty; "." steps to frame 1, the first with
# fire, and again to frame 2.
press_until_changed "$work/render.png" 60 "$work/export.png" F10 || fail "F10 does not show the Export tab"
sleep 3
dump_screen "$work/export.png"
xdotool mousemove $(((x0 + x1) / 2)) $(((y0 + y1) / 2))
previous="$work/export.png"
for frame in 1 2; do
  press_until_changed "$previous" 60 "$work/frame$frame.png" period || fail "'.' does not change the picture"
  sleep 2
  dump_screen "$work/frame$frame.png"
  verdict=$(pixels matches "$work/frame$frame.png" "$work/out/ExportImage_0/tabs_render_all_$frame.png" "$x0" "$y0" \
    "$x1" $((y1 - transport)))
  if [ "$verdict" != yes ]; then
    [ -z "${PEER_KEEP:-}" ] || cp -r "$work"/*.png "$work/out" "$PEER_KEEP"/
    fail "after '.' the Export tab does not show frame $frame: $verdict"
  fi
  previous="$work/frame$frame.png"
done
quit_program "the Render and Export tabs"
echo "ok"
