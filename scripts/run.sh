#!/bin/sh
# Installs what is missing, builds, and starts the main program on the
# simulated machine (VW_MACHINE selects another machine description).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
# What the install and the build print goes to standard error, so that the
# program's output alone can be redirected to a file.
"$root/scripts/install-deps.sh" >&2
dir="$root/build"
"$root/scripts/build.sh" "$dir" -DVW_TESTS=OFF >&2
for prog in arvo vw-treedump; do
  if [ -x "$dir/bin/$prog" ]; then
    exec "$dir/bin/$prog" "$@"
  fi
done
echo "Built the libraries; no program to start yet." >&2
