#!/bin/sh
# scripts/build.sh <build-dir> [extra cmake options...]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
[ $# -gt 0 ] && shift
cmake -S "$root" -B "$dir" -G Ninja "$@"
cmake --build "$dir"
