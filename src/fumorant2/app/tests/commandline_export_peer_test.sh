#!/usr/bin/env bash
# The command-line export from outside: command lines that cannot export, and projects
# that cannot be loaded, end the program with exit code 1 and one line on standard error,
# write nothing and leave no ".export_sentinel" in the program's folder; a small project
# with a volume export writes PNG images that pngcheck accepts, VDB files that OpenVDB
# reads and particle archives whose point counts an independent Ogawa reader and our own
# reader agree on, and the program exits 0. An emitter whose rate is keyed from nothing
# at frame 0 exports no density in the first frame and growing density later, the same
# in two runs.
# Arguments: the program, the tool that writes the small project, the tool that prints
# our reader's point counts.
set -euo pipefail
exe=$(realpath "$1")
make_project=$(realpath "$2")
print_point_counts=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
ogawa_peer="$here/../../export/tests/data/ogawa_peer.py"
source "$here/peer_session.sh"
sentinel="$(dirname "$exe")/.export_sentinel"

# Runs the program with the arguments; the exit code must be 1 and stderr exactly the line.
expect_refusal() {
  local line=$1
  shift
  touch "$sentinel"
  local status=0
  HOME="$work" XDG_DATA_HOME= FUMORANT_CONFIG="$work/config.ini" timeout 60 "$exe" --nosplash "$@" \
    2> "$work/stderr" > /dev/null || status=$?
  [ "$status" -eq 1 ] || fail "exit code $status for $*: $(cat "$work/stderr")"
  [ "$(grep -c . "$work/stderr")" -eq 1 ] || fail "not one line on stderr for $*: $(cat "$work/stderr")"
  grep -qxF "$line" "$work/stderr" || fail "stderr for $*: $(cat "$work/stderr")"
  [ ! -e "$sentinel" ] || fail "the sentinel is left after $*"
}

mkdir -p "$work/out"
expect_refusal "bad export mode: '--export-volumes'" --export-volumes "$work/out"
expect_refusal "no output directory after '--export'" --export
expect_refusal "output directory does not exist: '$work/none'" --export-vdb "$work/none"
# Not the start-up scene instead: a project that cannot be loaded exports nothing.
expect_refusal "the project '$work/missing.fumo' could not be loaded: Invalid_Path" "$work/missing.fumo" \
  --export "$work/out"
printf 'FUMO but not a project' > "$work/damaged.fumo"
expect_refusal "the project '$work/damaged.fumo' could not be loaded: Short_Read" "$work/damaged.fumo" \
  --export "$work/out"
[ -z "$(ls -A "$work/out")" ] || fail "a refused export wrote $(ls "$work/out")"

# Three frames of a 32^3 simulation: images from the Render node, volumes and particles.
"$make_project" "$work/p.fumo" || fail "could not write the project"
mkdir -p "$work/export"
touch "$sentinel"
status=0
started=$(date +%s%N)
HOME="$work" XDG_DATA_HOME= FUMORANT_CONFIG="$work/config.ini" timeout 60 "$exe" --nosplash "$work/p.fumo" \
  --export "$work/export" 2> "$work/stderr" > /dev/null || status=$?
echo "the export took $((($(date +%s%N) - started) / 1000000)) ms"
[ "$status" -eq 0 ] || fail "exit code $status for the export: $(tail -5 "$work/stderr")"
[ ! -e "$sentinel" ] || fail "the sentinel is left after the export"
folders=$(ls "$work/export" | tr '\n' ' ')
[ "$folders" = "ExportImage_0 ExportParticles_2 ExportVdb_1 " ] || fail "export folders: $folders"
frames=$(printf 'output_00000.%s\noutput_00001.%s\noutput_00002.%s' png png png)
[ "$(ls "$work/export/ExportImage_0")" = "$frames" ] || fail "image files: $(ls "$work/export/ExportImage_0")"
[ "$(ls "$work/export/ExportVdb_1")" = "${frames//png/vdb}" ] || fail "volume files: $(ls "$work/export/ExportVdb_1")"
[ "$(ls "$work/export/ExportParticles_2")" = "${frames//png/abc}" ] ||
  fail "particle files: $(ls "$work/export/ExportParticles_2")"

for file in "$work"/export/ExportImage_0/*.png; do
  pngcheck -q "$file" > /dev/null || fail "pngcheck rejects $file: $(pngcheck "$file")"
done
for file in "$work"/export/ExportVdb_1/*.vdb; do
  /usr/bin/python3 - "$file" <<'PY' || fail "OpenVDB cannot read $file"
import sys
import pyopenvdb as vdb
grids, _ = vdb.readAll(sys.argv[1])
assert [g.name for g in grids] == ["density"], [g.name for g in grids]
PY
done
# The emitter's smoke has reached the last frame's grid.
/usr/bin/python3 - "$work/export/ExportVdb_1/output_00002.vdb" <<'PY' || fail "the last volume holds no smoke"
import sys
import pyopenvdb as vdb
grid = vdb.read(sys.argv[1], "density")
assert grid.activeVoxelCount() > 0 and grid.evalMinMax()[1] > 0, grid.activeVoxelCount()
PY
# Both readers count the same points in every archive, and the emitter has made some.
for file in "$work"/export/ExportParticles_2/*.abc; do
  ours=$("$print_point_counts" "$file") || fail "our reader cannot read $file"
  peer=$(/usr/bin/python3 "$ogawa_peer" "$file" | grep '^points ') || fail "the Ogawa peer cannot read $file"
  [ "$ours" = "$peer" ] || fail "point counts of $file: ours '$ours', the peer's '$peer'"
  [ "$(echo "$ours" | wc -l)" -eq 1 ] || fail "not one point property in $file: $ours"
done
last=$("$print_point_counts" "$work/export/ExportParticles_2/output_00002.abc")
[ "${last##* }" -gt 0 ] || fail "the last particle archive holds no points: $last"
# The keyed emitter, exported twice: each run starts from a fresh simulation at frame 0
# with the project's own animation.
"$make_project" "$work/keyed.fumo" keyed-volume || fail "could not write the keyed project"
for run in 1 2; do
  mkdir -p "$work/keyed$run"
  status=0
  HOME="$work" XDG_DATA_HOME= FUMORANT_CONFIG="$work/config.ini" timeout 120 "$exe" --nosplash "$work/keyed.fumo" \
    --export-vdb "$work/keyed$run" 2> "$work/stderr" > /dev/null || status=$?
  [ "$status" -eq 0 ] || fail "exit code $status for keyed run $run: $(tail -5 "$work/stderr")"
done
/usr/bin/python3 - "$work/keyed1/ExportVdb_0" "$work/keyed2/ExportVdb_0" <<'PY' || fail "the keyed exports"
import glob, os, sys
import pyopenvdb as vdb

def tiles(path):
    grid = vdb.read(path, "density")
    return sorted((tuple(t.min), tuple(t.max), t.value) for t in grid.citerOnValues())

first, second = sys.argv[1], sys.argv[2]
files = sorted(glob.glob(os.path.join(first, "*.vdb")))
assert len(files) == 20, files
sums = [sum(v * (1 + b[0] - a[0]) * (1 + b[1] - a[1]) * (1 + b[2] - a[2]) for a, b, v in tiles(f)) for f in files]
assert sums[0] == 0, sums
assert all(later > earlier for earlier, later in zip(sums[10:], sums[11:])) and sums[-1] > 0, sums
for f in files:
    assert tiles(f) == tiles(os.path.join(second, os.path.basename(f))), f
PY
echo "ok"
