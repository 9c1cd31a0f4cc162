#!/usr/bin/env bash
# The Project Settings window from outside, on the default project written by its tool:
# Ctrl+Shift+, opens it; "my tag #1" typed into the General page's new-tag box with Return
# adds a tag; on the Renderer page (reached through the title bar's search box) "Show
# shapes" is unticked; after Ctrl+S and Ctrl+Q the saved project, read back by the
# project-printing tool, holds the tag "my-tag-1" and show_shapes false.
# The places follow the window's layout at UI scale 1: the 640 x 500 window centred in
# the program's, a 32-pixel title bar, sections 27 pixels apart from 64 pixels down, the
# page's widget column 368 pixels from the window's left edge.
# Arguments: the program, the tool that writes the default project, the printing tool.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
print_project=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
source "$here/peer_session.sh"

project="$work/p.fumo"
printf '[General]\nplay_on_load = false\n' > "$work/config.ini"
"$make_project" "$project"
"$print_project" "$project" | grep -qx $'setting\tshow_shapes\ttrue' || fail "the default project hides shapes"
cd "$work"
start_program "$project"
wait_for_rows
sleep 2

xdotool mousemove $((X + 5)) $((Y + HEIGHT - 5))
sleep 1
press ctrl+shift+comma
sleep 2
px=$((X + (WIDTH - 640) / 2)) py=$((Y + (HEIGHT - 500) / 2))

click_at $((px + 368 + 20)) $((py + 75))   # the new-tag box, the Tags row's only widget
xdotool type --delay 60 "my tag #1"
sleep 0.4
xdotool key Return
sleep 0.6

click_at $((px + 100)) $((py + 64 + 27 + 13))   # the Renderer section
click_at $((px + 523)) $((py + 16))             # the title bar's search box
xdotool type --delay 60 "show shapes"
sleep 1
click_at $((px + 415)) $((py + 225))            # its only toggle row's checkbox
dump_screen "$work/renderer.png"

save_project "$project" || fail "Ctrl+S did not save the project"
quit_program "after the project settings"

printed=$("$print_project" "$project") || fail "the saved project cannot be read"
grep -qx $'tag\tmy-tag-1' <<< "$printed" || fail "no tag my-tag-1: $(grep '^tag' <<< "$printed" || true)"
[ "$(grep -c '^tag' <<< "$printed")" -eq 1 ] || fail "other tags: $(grep '^tag' <<< "$printed")"
grep -qx $'setting\tshow_shapes\tfalse' <<< "$printed" || fail "shapes still shown: $(grep show_shapes <<< "$printed")"
echo "project settings peer: ok"
