#!/usr/bin/env bash
# The running program's viewport checked from outside: the default project, loaded paused,
# shows a picture that settles; played, two screenshots some seconds apart differ inside
# the viewport picture and neither is one flat colour there; once playback is paused and
# the picture holds still, it shows the fire clear of the viewport's edges, and Ctrl+R
# (hard reset) brings back the picture of the start, before the fire rose; played again
# and paused, a left drag across it orbits the camera and changes the picture; the Low
# and High render qualities (Ctrl+1, Ctrl+3) give different pictures, and High is still
# chosen after a restart. Screenshots are taken with xwd, converted by ImageMagick and
# read by Pillow.
# Argument: the program.
set -euo pipefail
exe=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
pixels() { /usr/bin/python3 "$here/viewport_pixels.py" "$@"; }

shots=0
# Writes the next screenshot and sets $shot to its PNG.
screenshot() {
  shots=$((shots + 1))
  shot="$work/shot$shots.png"
  dump_screen "$shot"
}

# Loaded paused, the picture of time 0 settles before the project plays: the first ones are
# drawn before the scene's lighting has settled.
printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
start_program "$(default_project)"

# The viewport picture is the black area of the window's first drawn frames, or its sky: found once
# the window's rows are on the screen, and only where the viewport panel sits (top left).
rect=none
for _ in $(seq 120); do
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  screenshot
  if [ "$(/usr/bin/python3 "$here/screen_rows.py" "$shot" "$X" "$Y" "$WIDTH" "$HEIGHT")" = ok ]; then
    rect=$(pixels rect "$shot" "$X" "$Y" "$WIDTH" "$HEIGHT")
    if [ "$rect" != none ]; then
      read -r x0 y0 x1 y1 <<< "$rect"
      [ $((x1 - x0)) -gt 200 ] && [ $((y1 - y0)) -gt 100 ] && [ "$x1" -lt $((X + WIDTH * 3 / 5)) ] &&
        [ "$y1" -lt $((Y + HEIGHT * 3 / 5)) ] && break
    fi
  fi
  rect=none
  sleep 0.25
done
[ "$rect" != none ] || fail "no viewport picture found"
# The keys go to the panel under the pointer, as they would for a user looking at the
# picture.
read -r x0 y0 x1 y1 <<< "$rect"
xdotool mousemove "$(((x0 + x1) / 2))" "$(((y0 + y1) / 2))"

# Waits up to $1 seconds for a screenshot that is not uniform inside the viewport and,
# when $2 names one, differs from it there; sets $shot to it.
wait_for_change() {
  local deadline=$((SECONDS + $1)) before=${2:-}
  while [ "$SECONDS" -lt "$deadline" ]; do
    screenshot
    if [ "$(pixels uniform "$shot" $rect)" = no ] &&
       { [ -z "$before" ] || [ "$(pixels differ "$before" "$shot" $rect)" = yes ]; }; then
      return 0
    fi
    sleep 1
  done
  return 1
}

# Paused, the picture settles: a still scene stops rendering after a few frames. On a
# software renderer every frame keeps the processor busy from start to end (hundreds of
# ticks in two seconds, against about ten for the idle program), so the picture counts as
# still once it has not changed across three seconds the program spent near idle.
# Sets $still.
clock_ticks=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
wait_until_still() {
  local deadline=$((SECONDS + 90)) before spent
  screenshot
  still=$shot
  while :; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the viewport does not hold still ($1)"
    before=$(ticks)
    sleep 3
    spent=$(($(ticks) - before))
    screenshot
    [ "$spent" -lt $((clock_ticks * 45 / 100)) ] && [ "$(pixels differ "$still" "$shot" $rect)" = no ] && return 0
    still=$shot
  done
}

# On a software renderer a frame of the default grid takes seconds.
wait_for_change 60 || fail "the viewport stays uniform"
wait_until_still "at the start"
start=$still
press space
wait_for_change 60 "$start" || fail "the viewport does not change when the project plays"
first=$shot
sleep 2
wait_for_change 60 "$first" || fail "the viewport does not change while the project plays"

press space
wait_until_still "after pausing"
flame=$(pixels fire "$still" $rect)
[ "$flame" = inside ] || fail "after playing, the viewport's fire is $flame, not inside it"
# The hard reset empties the grid and puts the time back to 0: the start's picture again,
# whatever the renderer's frame-to-frame dithering leaves. On a loaded machine one frame
# may outlast the wait for stillness, so the pictures after the key are watched until the
# reset one comes.
fire=$(pixels distance "$start" "$still" $rect)
press ctrl+r
deadline=$((SECONDS + 120))
reset=none
until [ "$reset" != none ] && awk -v r="$reset" -v f="$fire" 'BEGIN { exit !(r < 1 && r * 10 < f) }'; do
  [ "$SECONDS" -lt "$deadline" ] ||
    fail "after ctrl+r the picture is $reset from the start's, the fire's was $fire"
  sleep 1
  screenshot
  reset=$(pixels distance "$start" "$shot" $rect)
done
wait_until_still "after the reset"

press space
wait_for_change 120 "$still" || fail "the viewport does not change when played after the reset"
press space
wait_until_still "after pausing again"

read -r x0 y0 x1 y1 <<< "$rect"
cy=$(((y0 + y1) / 2))
xdotool mousemove "$((x0 + (x1 - x0) / 4))" "$cy" mousedown 1
for step in $(seq 1 10); do
  xdotool mousemove "$((x0 + (x1 - x0) / 4 + step * (x1 - x0) / 20))" "$cy"
  sleep 0.05
done
xdotool mouseup 1
wait_for_change 60 "$still" || fail "a drag across the viewport does not change it"

press ctrl+1
wait_until_still "at Low quality"
low=$still
press ctrl+3
wait_for_change 60 "$low" || fail "choosing High after Low does not change the picture"

quit_program "after choosing High"
high_quality() { grep -A3 -F '[Viewport Render Quality]' "$work/config.ini" | grep -q '^lighting_quality = 2$'; }
high_quality || fail "the configuration does not keep the High render quality"
start_program "$(default_project)"
quit_program "the restart after choosing High"
high_quality || fail "High is not chosen after a restart"
echo "ok"
