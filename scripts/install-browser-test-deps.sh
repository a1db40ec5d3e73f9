#!/bin/sh
# Installs what the browser tests need and is missing (Debian, as root):
# Debian's Chromium and the pinned playwright-core of the lock file, without
# any browser download of its own.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
missing=""
for p in chromium nodejs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
command -v npm >/dev/null 2>&1 || missing="$missing npm"
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends $missing
fi
cd "$root/app/webui/tests/browser"
pinned='process.exit(require("./node_modules/playwright-core/package.json").version === require("./package.json").devDependencies["playwright-core"] ? 0 : 1)'
if ! node -e "$pinned" 2>/dev/null; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
fi
