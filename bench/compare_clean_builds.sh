#!/usr/bin/env bash
# Times clean `cargo build`s of two manifests in turn, so that a drift in the
# machine's speed touches both alike, and prints the best wall and CPU (user +
# system, cargo and everything it ran) seconds of each and their ratios.
#   bench/compare_clean_builds.sh TITLE RUNS LABEL_A MANIFEST_A LABEL_B MANIFEST_B
#   (JOBS=N limits cargo's parallelism, PROFILE=release picks the profile)
set -euo pipefail
title=$1 runs=$2 label_a=$3 manifest_a=$4 label_b=$5 manifest_b=$6
jobs=${JOBS:-$(nproc)}
profile=${PROFILE:-dev}
if ! /usr/bin/time -f '' true 2>/dev/null; then
  echo "$0 needs GNU time at /usr/bin/time (Debian: apt install time)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints "wall cpu" of a clean build of the manifest into its own target dir.
clean_build() {
  local manifest=$1 target=$work/target-$2
  rm -rf "$target"
  CARGO_TARGET_DIR=$target /usr/bin/time -f '%e %U %S' -o "$work/time" \
    cargo build --quiet --offline -j "$jobs" --profile "$profile" --manifest-path "$manifest"
  awk '{ printf "%.2f %.2f\n", $1, $2 + $3 }' "$work/time"
}

declare -a aw ac bw bc
for ((i = 0; i < runs; i++)); do
  read -r w c < <(clean_build "$manifest_a" a)
  aw+=("$w"); ac+=("$c")
  read -r w c < <(clean_build "$manifest_b" b)
  bw+=("$w"); bc+=("$c")
done

min() { printf '%s\n' "$@" | sort -n | head -n 1; }
a_wall=$(min "${aw[@]}"); a_cpu=$(min "${ac[@]}")
b_wall=$(min "${bw[@]}"); b_cpu=$(min "${bc[@]}")
printf '%s, profile %s, -j %s, best of %s\n' "$title" "$profile" "$jobs" "$runs"
printf '%-28s %8s %8s\n' "" "wall s" "cpu s"
printf '%-28s %8s %8s\n' "$label_a" "$a_wall" "$a_cpu"
printf '%-28s %8s %8s\n' "$label_b" "$b_wall" "$b_cpu"
awk -v a="$a_wall" -v b="$b_wall" -v c="$a_cpu" -v d="$b_cpu" -v l="ratio (first / second)" \
  'BEGIN { printf "%-28s %8.2f %8.2f\n", l, a / b, c / d }'
