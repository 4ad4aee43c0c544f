#!/usr/bin/env bash
# The soak run: plays every level of every mode in turn, headless, round after round, and records
# each level's peak memory, frame-time p99 and store size to a CSV.
#   scripts/soak.sh HOURS [--rounds N] [--frames K] [--build DIR] [--csv FILE]
# Whole rounds run until HOURS (a decimal, e.g. 0.5) have passed, or N rounds are done. A level is
# played by the bot (outpost --autoplay) to its end where the build has it (at most K frames when
# --frames is given), else as a plain headless run of K frames (default 600). One data folder serves the whole soak, as one player's would.
# Fails (exit 1) on a crash or a failing run, a sanitizer report (use --build build-asan), or a
# level whose peak memory grew more than 20% over the least it took in an earlier round (the
# first round bakes each place's navigation mesh into the data folder and peaks higher, so it
# alone would hide a leak of up to twice the memory). Progress goes to stderr.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
usage() {
  echo "usage: scripts/soak.sh HOURS [--rounds N] [--frames K] [--build DIR] [--csv FILE]" >&2
  exit 2
}
(($# >= 1)) || usage
hours=$1
shift
[[ $hours =~ ^[0-9]+([.][0-9]+)?$ ]] || { echo "soak.sh: HOURS must be a number of hours, not \"$hours\"" >&2; usage; }
rounds=0 frames=600 capped="" build="$root/build" csv=""
while (($#)); do
  (($# >= 2)) || { echo "soak.sh: $1 needs a value" >&2; usage; }
  case $1 in
  --rounds) rounds=$2 ;;
  --frames) frames=$2 capped=1 ;;
  --build) build=$(cd "$2" && pwd) ;;
  --csv) csv=$2 ;;
  *) echo "soak.sh: unknown option $1" >&2 && usage ;;
  esac
  shift 2
done
[[ $rounds =~ ^[0-9]+$ ]] || { echo "soak.sh: --rounds must be a whole number, not \"$rounds\"" >&2; usage; }
[[ $frames =~ ^[1-9][0-9]*$ ]] || { echo "soak.sh: --frames must be a whole number above 0, not \"$frames\"" >&2; usage; }
outpost="$build/src/app/outpost"
[[ -x $outpost ]] || { echo "soak.sh: no game at $outpost (build it first: scripts/setup.sh)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/outpost-soak.XXXXXX")
data="$work/data"
csv=${csv:-$work/soak.csv}
echo "round,mode,level,exit,frames,peak_rss_kb,frame_p99_ms,store_bytes,wall_s" >"$csv"

# The levels: every record of modes 1-3, and the team deathmatch (mode 4) as one level.
plays=()
for mode in 1 2 3; do
  count=$(grep -c '"level"' "$root/assets/levels/mode$mode.json")
  for ((level = 1; level <= count; level++)); do plays+=("$mode $level"); done
done
plays+=("4 1")

if "$outpost" --help | grep -q -- --autoplay; then
  how() { echo --autoplay --headless --mode "$1" --level "$2" ${capped:+--frames "$frames"}; }
  echo "soak: the bot plays ${#plays[@]} levels a round${capped:+, at most $frames frames each}" >&2
else
  how() { echo --headless --mode "$1" --level "$2" --frames "$frames"; }
  echo "soak: no --autoplay in this build; ${#plays[@]} levels a round as plain headless runs of $frames frames" >&2
fi

field() { sed -n "s/.*\"$1\":\\([0-9.e+-]*\\).*/\\1/p" <<<"$2"; }
store_bytes() { du -cb "$data"/prefs.sqlite3* 2>/dev/null | tail -n 1 | cut -f1; }
fail() {
  echo "soak: FAILED: $*" >&2
  echo "soak: CSV $csv; the data folder and the failing run's log are kept in $work" >&2
  exit 1
}

declare -A leastRss
deadline=$(awk -v now="$(date +%s)" -v h="$hours" 'BEGIN { printf "%d", now + h * 3600 }')
round=0
while :; do
  ((++round))
  for i in "${!plays[@]}"; do
    read -r mode level <<<"${plays[$i]}"
    log="$work/run.log"
    start=$(date +%s.%N)
    set +e
    # shellcheck disable=SC2046
    out=$("$outpost" $(how "$mode" "$level") --data-dir "$data" 2>"$log")
    status=$?
    set -e
    wall=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
    rss=$(field peak_rss_kb "$out")
    p99=$(field p99 "$out")
    ran=$(field frames "$out")
    bytes=$(store_bytes)
    echo "$round,$mode,$level,$status,${ran:-0},${rss:-0},${p99:-0},${bytes:-0},$wall" >>"$csv"
    echo "soak: round $round, mode $mode level $level ($((i + 1))/${#plays[@]}): ${wall} s," \
      "peak ${rss:-?} kB, p99 ${p99:-?} ms, store ${bytes:-0} B" >&2
    if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$log"; then
      fail "a sanitizer report in mode $mode level $level (round $round): $(grep -m1 -E "Sanitizer|runtime error" "$log")"
    fi
    ((status == 0)) || fail "mode $mode level $level (round $round) exited with $status: $(tail -n 3 "$log")"
    [[ -n $rss ]] || fail "mode $mode level $level (round $round) printed no report"
    key="$mode,$level"
    if ((round > 1 && rss * 100 > leastRss[$key] * 120)); then
      fail "mode $mode level $level: peak memory $rss kB in round $round, over 120% of the ${leastRss[$key]} kB of an earlier round"
    fi
    if ((round == 1 || rss < leastRss[$key])); then leastRss[$key]=$rss; fi
  done
  echo "soak: round $round done" >&2
  if ((rounds > 0 && round >= rounds)) || (($(date +%s) >= deadline)); then break; fi
done
echo "soak: passed $round round(s); CSV $csv" >&2
[[ $csv == "$work"/* ]] || rm -rf "$work"
