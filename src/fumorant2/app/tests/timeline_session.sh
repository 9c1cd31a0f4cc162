# Shared by the timeline panel's peers, sourced with `exe` and `here` set: a project with
# keys opened in the program, the saved keys, and the lanes' place in the default layout.
# The timeline is the bottom-left panel; a row's time 0 stands 330 + 8 pixels right of its
# left edge at 140 pixels per second, and the first parameter row lies under the toolbar
# and the node's header.
source "$here/peer_session.sh"
project="$work/p.fumo"

# Arguments: the tool that writes the project, the tool that prints its keys, the kind of
# project the tool writes and the key times it must hold. Opens the project with
# "snap_keys_to_frame" on and finds the timeline.
open_keyed_project() {
  local make_project
  make_project=$(realpath "$1")
  print_keys=$(realpath "$2")
  printf '[General]\nplay_on_load = false\n[Timeline]\nsnap_keys_to_frame = true\n' > "$work/config.ini"
  "$make_project" "$project" "$3"
  [ "$(key_times)" = "$4" ] || fail "the tool's keys: $(key_times)"
  start_program "$project"
  find_timeline
}

# Leaves the header band's left edge in x0 and its bottom in y1.
find_timeline() {
  local band=
  for _ in $(seq 120); do
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    dump_screen "$work/screen.png"
    band=$(/usr/bin/python3 "$here/panel_headers.py" bands "$work/screen.png" "$X" "$Y" "$WIDTH" "$HEIGHT" |
      sort -k2,2nr -k1,1n | head -n 1)
    [ -n "$band" ] && [ "$(echo "$band" | awk '{ print $2 }')" -gt $((Y + HEIGHT / 2)) ] && break
    band=
    sleep 0.5
  done
  [ -n "$band" ] || fail "no header band in the lower half"
  read -r x0 _ _ y1 <<< "$band"
  row_y=$((y1 + 126))
}
# The x of a time given in hundredths of a second, in a row.
lane_x() { echo $((x0 + 338 + 140 * $1 / 100)); }
# The Emitter's "Smoke rate" keys of the saved project, through the program's own loader:
# every key, then their times.
keys() { "$print_keys" "$project" | grep 'Smoke rate'; }
key_times() { keys | awk -F '\t' '{ print $5 }' | tr '\n' ' '; }
save() { save_project "$project" || fail "Ctrl+S did not save ($1)"; }
