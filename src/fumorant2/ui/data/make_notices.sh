#!/usr/bin/env bash
# Writes third_party_notices.txt from cmake/linked_libraries.txt: an opening paragraph that
# names the components, then one section per component holding the notice of its Debian
# package's copyright file. Run it by hand after the list changes.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
list="$here/../../../../cmake/linked_libraries.txt"
out="$here/third_party_notices.txt"
names=()
packages=()
while read -r line; do
  [[ -z "$line" || "$line" == \#* ]] && continue
  names+=("${line% *}")
  packages+=("${line##* }")
done < "$list"
{
  joined=$(printf '%s, ' "${names[@]}")
  echo "Fumorant uses the following libraries, fonts and icons: ${joined%, }."
  echo "Their notices follow, as their authors published them and Debian ships them."
  for i in "${!names[@]}"; do
    echo
    echo "//------------------------------------------------------------------------------"
    echo "// ${names[$i]}"
    echo
    cat "/usr/share/doc/${packages[$i]}/copyright"
  done
} > "$out"
