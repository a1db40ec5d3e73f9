#!/bin/sh
# Installs what is missing, builds everything with the sanitizers and runs
# every test.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/install-browser-test-deps.sh"
dir="$root/build-test"
"$root/scripts/build.sh" "$dir" -DVW_SANITIZE=ON -DVW_TESTS=ON
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$dir"
ctest --output-on-failure -j"$(nproc)"
