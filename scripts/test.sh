#!/bin/sh
# Installs what is missing, builds everything with the sanitizers (a
# compiler warning stops the build) and runs every test; ends with the ten
# slowest test entries and the times taken.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/install-browser-test-deps.sh"
"$root/scripts/install-test-compiler.sh"
dir="$root/build-test"
started=$(date +%s)
"$root/scripts/build.sh" "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVW_SANITIZE=ON -DVW_TESTS=ON -DVW_WERROR=ON
built=$(date +%s)
# Ten frames of each allocation's and release's stack in a report, not 30:
# recording them took a seventh of the tests' time, and finding a fault does
# not depend on them. Freed memory stays with the process instead of going
# back to the system every few seconds, to be faulted in again at once (a
# sixth of the time, in the kernel).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:malloc_context_size=10:allocator_release_to_os_interval_ms=-1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$dir"
log="$dir/ctest-output.log"
{
  status=0
  # Two entries more than cores: the browser entries and the requestor's
  # spend most of their time waiting, and the cores would idle meanwhile.
  ctest --output-on-failure -j"$(($(nproc) + 2))" || status=$?
  echo "$status" >"$log.status"
} 2>&1 | tee "$log"
status=$(cat "$log.status")
finished=$(date +%s)
echo
echo "Ten slowest test entries:"
sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .* \([0-9.]*\) sec$/\2 \1/p' "$log" |
  sort -rn | head -10 | awk '{printf "  %8.1f s  %s\n", $1, $2}'
echo "Build: $((built - started)) s, tests: $((finished - built)) s, total: $((finished - started)) s"
exit $status
