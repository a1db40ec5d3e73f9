#!/bin/sh
# Installs the compiler of the sanitizer build and is missing (Debian, as
# root): clang with its sanitizer runtimes, whose unoptimised code with the
# sanitizers compiles in half the time the default compiler takes.
set -e
installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}
apt_install() {
  echo "Installing: $*"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "$@"
}
installed clang || apt_install clang
# The runtimes of the compiler's own version; a release that has no such
# package ships them with the compiler.
major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)
if ! installed "libclang-rt-$major-dev"; then
  apt_install "libclang-rt-$major-dev" || echo "No libclang-rt-$major-dev: the runtimes come with clang here."
fi
