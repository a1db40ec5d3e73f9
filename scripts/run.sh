#!/bin/sh
# Installs what is missing, builds, and starts the main program on the
# simulated machine (VW_MACHINE selects another machine description).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
dir="$root/build"
"$root/scripts/build.sh" "$dir" -DVW_TESTS=OFF
for prog in arvo vw-treedump; do
  if [ -x "$dir/bin/$prog" ]; then
    exec "$dir/bin/$prog" "$@"
  fi
done
echo "Built the libraries; no program to start yet."
