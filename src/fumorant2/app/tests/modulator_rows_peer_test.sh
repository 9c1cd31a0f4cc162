#!/usr/bin/env bash
# The modulator rows from outside, on a project in which a tool linked an Oscillator to a
# parameter of the default scene: Ctrl+P, "Oscillator" and Return make it the active node,
# and its signal graphs in the parameters panel follow the project time:
# - while the project plays, two screenshots 1 s apart differ inside the parameters panel;
# - after Space (pause) they are equal.
# Arguments: the program, the tool that writes the project.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"
headers() { /usr/bin/python3 "$here/panel_headers.py" "$@"; }
pixels() { /usr/bin/python3 "$here/viewport_pixels.py" "$@"; }

project="$work/p.fumo"
printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
"$make_project" "$project"
start_program "$project"

# The parameters panel: below the second header band of the right-hand column.
panel=
for _ in $(seq 120); do
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  dump_screen "$work/screen.png"
  bands=$(headers bands "$work/screen.png" "$X" "$Y" "$WIDTH" "$HEIGHT")
  left=$(printf '%s\n' "$bands" | awk 'NR == 1 || $1 < m { m = $1 } END { print m }')
  right=$(printf '%s\n' "$bands" | awk -v l="$left" '$1 != l')
  if [ "$(printf '%s' "$right" | grep -c .)" -ge 2 ]; then
    read -r px0 _ px1 py1 <<< "$(printf '%s\n' "$right" | sed -n 2p)"
    panel="$px0 $py1 $px1 $((Y + HEIGHT))"
    break
  fi
  sleep 0.5
done
[ -n "$panel" ] || fail "no parameters panel found: $bands"

xdotool mousemove $((px0 + 40)) $((py1 + 40))
press ctrl+p
sleep 1
xdotool type --delay 50 "Oscillator"
sleep 1
press Return
sleep 2

two_shots() {
  first="$work/first$1.png"
  second="$work/second$1.png"
  dump_screen "$first"
  sleep 1
  dump_screen "$second"
}

xdotool mousemove $((px0 + 40)) $((py1 + 40))
press space
moved=no
for i in $(seq 10); do
  two_shots "play$i"
  if [ "$(pixels differ "$first" "$second" $panel)" = yes ]; then moved=yes; break; fi
done
[ "$moved" = yes ] || fail "the signal graphs stay as they are while the project plays"

press space
still=no
for i in $(seq 20); do
  two_shots "pause$i"
  if [ "$(pixels differ "$first" "$second" $panel)" = no ]; then still=yes; break; fi
done
[ "$still" = yes ] || fail "the parameters panel keeps changing after the pause"
quit_program "after the modulator rows"
echo "ok"
