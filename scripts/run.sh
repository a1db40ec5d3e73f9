#!/bin/sh
# Installs what is missing, builds, and starts the desktop program on the
# simulated machine (VW_MACHINE selects another machine description). It
# prints the start URL of the browser interface and runs until Ctrl-C or the
# interface's exit; further arguments go to the program.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
# What the install and the build print goes to standard error, so that the
# program's output alone can be redirected to a file.
"$root/scripts/install-deps.sh" >&2
dir="$root/build"
# An optimised build: this is the program as it is used, and it reports
# itself as a release build.
"$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release -DVW_TESTS=OFF >&2
exec "$dir/bin/arvo" -nobrowser "$@"
