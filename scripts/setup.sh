#!/usr/bin/env bash
# Installs the missing Debian packages (silent when all are there), then configures and builds.
#   scripts/setup.sh [TARGET...]   # default: everything (tests and benchmarks too)
# The build shows one progress line; on a failure it prints the compiler's messages.
# OUTPOST_JOBS sets the parallel jobs (default: every core); OUTPOST_BUILD the build folder (default:
# build/), OUTPOST_CMAKE_ARGS extra configure arguments for a new one, OUTPOST_PACKAGES extra package lists.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${OUTPOST_BUILD:-$root/build}

missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done < <(cat "$root/scripts/packages.txt" ${OUTPOST_PACKAGES:-})

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq >/dev/null
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

jobs=${OUTPOST_JOBS:-$(nproc 2>/dev/null || echo 2)}
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  echo "Configuring $build" >&2
  configured=$(cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${OUTPOST_CMAKE_ARGS:-} 2>&1) || { echo "$configured" >&2; exit 1; }
fi

targets=()
for t in "$@"; do targets+=(--target "$t"); done
what=${*:-everything}
log="$build/build.log"

# Make prints "[ 42%] Building ..." lines: while something is compiled or linked, keep its
# percentage on one line (rewritten in place on a terminal, a new line per tenth otherwise); an
# up-to-date build says nothing. Everything goes to the log.
progress() {
  local shown=-1 pct
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    [[ $line =~ ^\[\ *([0-9]+)%\]\ (Building|Linking) ]] || continue
    pct=${BASH_REMATCH[1]}
    if [[ -t 2 ]]; then
      printf '\rBuilding %s: %3d%%' "$what" "$pct" >&2
    elif ((shown < 0 || pct / 10 != shown / 10)); then
      printf 'Building %s: %3d%%\n' "$what" "$pct" >&2
    fi
    shown=$pct
  done
  if ((shown >= 0)) && [[ -t 2 ]]; then printf '\rBuilt %s.          \n' "$what" >&2; fi
  return 0
}

: >"$log"
set +e
cmake --build "$build" -j "$jobs" "${targets[@]}" 2>&1 | progress
status=${PIPESTATUS[0]}
set -e
if ((status != 0)); then
  echo "Build failed ($log):" >&2
  grep -vE '^\[ *[0-9]+%\]' "$log" >&2
  exit "$status"
fi
