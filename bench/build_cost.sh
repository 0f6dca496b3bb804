#!/usr/bin/env bash
# Build cost of this crate against the usual Rust stack for proc macros:
# a clean `cargo build` of corvane beside a clean build of a throw-away
# proc-macro crate depending on syn (features "full"), quote and proc-macro2.
# Prints wall and CPU (user + system) seconds of each and their ratios.
#   bench/build_cost.sh [runs]    (JOBS=N limits cargo's parallelism; PROFILE=release)
set -euo pipefail
cd "$(dirname "$0")/.."
if ! /usr/bin/time -f '' true 2>/dev/null; then
  echo "bench/build_cost.sh needs GNU time at /usr/bin/time (Debian: apt install time)" >&2
  exit 1
fi
root=$PWD
runs=${1:-3}
jobs=${JOBS:-$(nproc)}
profile=${PROFILE:-dev}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bench/syn_identity_crate.sh "$work/stack"
(cd "$work/stack" && cargo fetch --quiet)
(cd "$root" && cargo fetch --quiet)

# Runs a clean build of the manifest; prints "wall cpu" in seconds, cpu
# being user + system time of cargo and everything it ran.
clean_build() {
  local manifest=$1 target=$work/target-$2
  rm -rf "$target"
  CARGO_TARGET_DIR=$target /usr/bin/time -f '%e %U %S' -o "$work/time" \
    cargo build --quiet --offline -j "$jobs" --profile "$profile" --manifest-path "$manifest"
  awk '{ printf "%.2f %.2f\n", $1, $2 + $3 }' "$work/time"
}

best() { sort -n | head -n 1; }

declare -a cw cc sw sc
for ((i = 0; i < runs; i++)); do
  read -r w c < <(clean_build "$root/Cargo.toml" corvane)
  cw+=("$w"); cc+=("$c")
  read -r w c < <(clean_build "$work/stack/Cargo.toml" stack)
  sw+=("$w"); sc+=("$c")
done

min() { printf '%s\n' "$@" | best; }
c_wall=$(min "${cw[@]}"); c_cpu=$(min "${cc[@]}")
s_wall=$(min "${sw[@]}"); s_cpu=$(min "${sc[@]}")
printf 'clean cargo build, profile %s, -j %s, best of %s\n' "$profile" "$jobs" "$runs"
printf '%-28s %8s %8s\n' "" "wall s" "cpu s"
printf '%-28s %8s %8s\n' "corvane" "$c_wall" "$c_cpu"
printf '%-28s %8s %8s\n' "syn(full) + quote + pm2" "$s_wall" "$s_cpu"
awk -v a="$c_wall" -v b="$s_wall" -v c="$c_cpu" -v d="$s_cpu" \
  'BEGIN { printf "%-28s %8.2f %8.2f\n", "ratio corvane / stack", a / b, c / d }'
