#!/usr/bin/env bash
# The running program's processor time read from /proc: paused on the default project, once
# its view has settled, it costs under a tenth of the same time while playing.
#
# Five seconds each are enough: on a software renderer every frame of a playing or still
# rendering view keeps the processor busy from start to end, so any window of a few seconds
# shows the cost per second; and a paused view that never settles keeps the program drawing
# frames (it stays awake while the simulator renders), so the paused window then costs as
# much as the playing one. The wait for the view to settle is not measured: the pause is
# itself a change, whose frame and the next one still render, and those take seconds here.
# Argument: the program.
set -euo pipefail
exe=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"

# utime + stime of the process in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
ticks_over() {
  local before
  before=$(ticks)
  sleep "$1"
  echo $(($(ticks) - before))
}

start_program "$(default_project)"
wait_for_rows
# The default project plays from the start.
sleep 2
playing=$(ticks_over 5)
[ "$playing" -gt 0 ] || fail "no processor time while playing"

press space
settled=no
for _ in $(seq 120); do
  if [ $(($(ticks_over 1) * 50)) -lt "$playing" ]; then
    settled=yes
    break
  fi
done
[ "$settled" = yes ] || fail "paused, the program keeps the processor busy ($playing ticks in 5 s playing)"
paused=$(ticks_over 5)
echo "processor ticks in 5 s: playing $playing, paused $paused"
[ $((paused * 10)) -lt "$playing" ] || fail "paused $paused ticks against $playing playing"

quit_program "after the pause"
echo "ok"
