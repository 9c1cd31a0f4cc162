#!/usr/bin/env bash
# The voxel histograms from outside, on the default project written by its tool and opened
# from the command line: the parameter palette (Ctrl+P) finds the Shading node by typing
# "Shading" and Return, and a second search for its "Render flames" switch scrolls the
# parameters panel to the tab with the histogram, which follows that row. The chart, found on the screen as the
# 512 x 128 block of the grey levels its program writes, changes between two screenshots
# taken 2 s apart once Space plays the project.
# Screenshots are taken with xwd, converted by ImageMagick and read by Pillow.
# Arguments: the program, the tool that writes the default project.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"

project="$work/p.fumo"
"$make_project" "$project"
# Opened paused, so that the typed searches do not wait on simulated frames; played later.
printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
start_program "$project"
wait_for_rows
sleep 2
eval "$(xdotool getwindowgeometry --shell "$wid")"
rect=none
for _ in $(seq 120); do
  dump_screen "$work/screen.png"
  rect=$(/usr/bin/python3 "$here/viewport_pixels.py" rect "$work/screen.png" "$X" "$Y" "$WIDTH" "$HEIGHT")
  [ "$rect" != none ] && break
  sleep 0.5
done
[ "$rect" != none ] || fail "no viewport picture found"
read -r vx0 vy0 vx1 vy1 <<< "$rect"

# Runs the parameter palette on the typed text; Return takes the best match, and the
# panels take a moment to follow it.
palette() {
  palette_pick ctrl+p "$1"
  sleep 2
}
palette Shading
palette "Shading Flames Render flames"

chart=none
for _ in $(seq 120); do
  dump_screen "$work/a.png"
  chart=$(/usr/bin/python3 "$here/histogram_chart.py" "$work/a.png" "$X" "$Y" "$WIDTH" "$HEIGHT")
  [ "$chart" != none ] && break
  sleep 0.5
done
[ "$chart" != none ] || fail "no histogram chart on the screen"
read -r x0 y0 x1 y1 <<< "$chart"

# Space plays, with the pointer over the viewport: the keys go to the panel under it.
xdotool mousemove $(((vx0 + vx1) / 2)) $(((vy0 + vy1) / 2))
press space

# A simulated frame may take seconds on a software renderer: pairs 2 s apart are taken
# until one differs, for up to two minutes.
changed=no
for _ in $(seq 40); do
  dump_screen "$work/a.png"
  sleep 2
  dump_screen "$work/b.png"
  changed=$(/usr/bin/python3 "$here/viewport_pixels.py" differ "$work/a.png" "$work/b.png" "$x0" "$y0" "$x1" "$y1")
  [ "$changed" = yes ] && break
done
[ "$changed" = yes ] || fail "the histogram chart at $chart does not change while the project plays"
quit_program "after the histograms"
echo "histogram peer: ok"
