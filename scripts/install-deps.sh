#!/bin/sh
# Installs what the build needs and is missing (Debian, as root).
set -e
pkgs="build-essential cmake ninja-build lld pkg-config zlib1g-dev libminizip-dev libexpat1-dev nlohmann-json3-dev libssl-dev googletest libgtest-dev libgmock-dev unzip sg3-utils hdparm"
missing=""
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends $missing
fi
