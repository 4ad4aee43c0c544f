#!/usr/bin/env bash
# Builds the web version into build-web/ and lays out the site in build-web/site/:
#   scripts/web/build.sh
# The libraries come from scripts/web/deps.sh (built once, cached). Prints the site folder last.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${OUTPOST_WEB_BUILD:-$root/build-web}
jobs=${OUTPOST_JOBS:-4}
source "$root/scripts/web/env.sh"
prefix=$("$root/scripts/web/deps.sh" | tail -1)

# The same configure-and-build as the desktop's (scripts/setup.sh: progress on one line, the
# compiler's messages on a failure), with the web toolchain; Release, without debug information.
OUTPOST_BUILD=$build OUTPOST_JOBS=$jobs OUTPOST_PACKAGES=/dev/null \
  OUTPOST_CMAKE_ARGS="-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=$root/scripts/web/Toolchain.cmake -DOUTPOST_WEB_PREFIX=$prefix ${OUTPOST_CMAKE_ARGS:-}" \
  "$root/scripts/setup.sh" outpost
site=$build/site
mkdir -p "$site"
cp "$root"/scripts/web/site/* "$site/"
cp "$build"/src/app/outpost.{js,wasm,data} "$site/"
# Navigation's Recast/Detour: the JavaScript port the page loads before the game (docs/web.md).
cp "$prefix"/share/recast-navigation/recast-navigation.wasm.{js,wasm} "$site/"
cp "$prefix"/share/recast-navigation/LICENSE "$site/recast-navigation.LICENSE"
echo "$site"
