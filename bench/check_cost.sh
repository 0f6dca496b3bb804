#!/usr/bin/env bash
# What the attribute costs inside `cargo check`: one generated crate with many
# annotated traits and impls (TRAITS traits with six async methods each, and
# two impl blocks per trait), checked four ways:
#   corvane       the items carry #[corvane];
#   by hand       the same items written out as the attribute expands them:
#                 the floor of #[corvane];
#   syn2, syn3    the items carry an attribute built on syn (2.x, and the
#                 newest major) that only parses the item and prints it back
#                 (async fn kept as written);
#   no attribute  the items as written, native async fn in traits: the floor
#                 of the syn attributes, whose output is exactly this.
# Each macro's own cost is its crate's time above its own floor.
# Dependencies are built first; the timed runs take the four crates in turn,
# so that a drift in the machine's speed touches all of them alike, and each
# re-checks its crate alone. Prints the median wall time of each, both costs
# and their ratio, and the peak memory of one more check of each.
#   bench/check_cost.sh [runs]    (TRAITS=60 by default; WIDE=N checks instead
#                                 one trait of N methods, see check_cost_gen.py)
# INSTRUCTIONS=1 counts instead of timing: the instructions of one
# non-incremental check of each crate (the compiler process under callgrind),
# which a loaded machine does not disturb; the costs and their ratio as above.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-5}
traits=${TRAITS:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CARGO_TARGET_DIR="$work/target"

python3 bench/check_cost_gen.py "$work/gen" "$traits"
items=("$work"/gen/items/*.rs)

# The floor: the attribute's own expansion, printed by the core.
tools/cmake-release corvane_check_cost_expand

make_crate() {  # name, dependency lines, attribute (none: no attribute line), expanded?
  local dir="$work/$1"
  mkdir -p "$dir/src"
  cat >"$dir/Cargo.toml" <<TOML
[package]
name = "check-$1"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
$2

[workspace]
TOML
  {
    echo '#![allow(async_fn_in_trait)]'
    cat "$work/gen/types.rs"
    if [ "$4" = expanded ]; then
      "$root/build-release/corvane_check_cost_expand" "${items[@]}"
    else
      for f in "${items[@]}"; do
        if [ "$3" = none ]; then sed 1d "$f"; else sed "1s/.*/#[$3]/" "$f"; fi
      done
    fi
  } >"$dir/src/lib.rs"
}

make_crate corvane "corvane = { path = \"$root\" }" "corvane::corvane" annotated
make_crate by-hand "" "" expanded
syns=()
for major in ${SYN_MAJORS:-2 3}; do
  bench/syn_identity_crate.sh "$work/identity$major" "$major"
  make_crate "syn$major" "identity = { path = \"$work/identity$major\" }" "identity::identity" annotated
  syns+=("syn$major")
done
make_crate no-attribute "" none annotated

variants=(corvane by-hand "${syns[@]}" no-attribute)
for v in "${variants[@]}"; do
  (cd "$work/$v" && cargo check -q 2>/dev/null) || { echo "cargo check failed in $v" >&2; (cd "$work/$v" && cargo check); exit 1; }
done

# The instructions of one non-incremental check of a crate, its compiler
# command taken from cargo.
count_check() {
  touch "$work/$1/src/lib.rs"
  local command
  command=$(cd "$work/$1" && cargo check -v 2>&1 | sed -n 's/^ *Running `\(.*\)`$/\1/p' | tail -1 |
    sed 's/-C incremental=[^ ]*//')
  (cd "$work/$1" && eval "valgrind --tool=callgrind --callgrind-out-file=/dev/null $command" 2>&1 >/dev/null) |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

if [ -n "${INSTRUCTIONS:-}" ]; then
  declare -A ir
  for v in "${variants[@]}"; do ir[$v]=$(count_check "$v"); done
  corvane_ir=$((ir[corvane] - ir[by-hand]))
  echo "instructions of one check of $(cat "$work"/gen/items/*.rs | grep -c 'async fn') async methods, in millions"
  for v in "${variants[@]}"; do printf '  %-34s %8d\n' "$v" $((ir[$v] / 1000000)); done
  for s in "${syns[@]}"; do
    syn_ir=$((ir[$s] - ir[no-attribute]))
    printf '  own cost: corvane %d, %s %d; corvane / %s %.2f\n' $((corvane_ir / 1000000)) "$s" $((syn_ir / 1000000)) \
      "$s" "$(echo "$corvane_ir / $syn_ir" | bc -l)"
  done
  exit 0
fi

# One timed `cargo check` of a crate alone, in seconds.
time_check() {
  touch "$work/$1/src/lib.rs"
  local start end
  start=$(date +%s.%N)
  (cd "$work/$1" && cargo check -q)
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

declare -A times
for _ in $(seq "$runs"); do
  for v in "${variants[@]}"; do times[$v]+="$(time_check "$v") "; done
done
declare -A med
for v in "${variants[@]}"; do med[$v]=$(printf '%s\n' ${times[$v]} | median); done

methods=$(cat "$work"/gen/items/*.rs | grep -c 'async fn')
corvane_cost=$(echo "${med[corvane]} - ${med[by-hand]}" | bc -l)
shape=$([ -n "${WIDE:-}" ] && echo "one trait" || echo "$traits traits")
echo "cargo check of $shape with $methods async methods (median of $runs runs)"
printf '  %-34s %6.2f s\n' "#[corvane]" "${med[corvane]}" "written out by hand (its floor)" "${med[by-hand]}"
for s in "${syns[@]}"; do printf '  %-34s %6.2f s\n' "$s identity attribute" "${med[$s]}"; done
printf '  %-34s %6.2f s\n' "no attribute (its floor)" "${med[no-attribute]}"
printf '  own cost: corvane %.2f s (#[corvane] - by hand)\n' "$corvane_cost"
# The largest process of one more check of each crate (the compiler).
peak_mb() {
  touch "$work/$1/src/lib.rs"
  (cd "$work/$1" && /usr/bin/time -f '%M' cargo check -q 2>&1 >/dev/null | tail -1) | awk '{ print int($1 / 1024) }'
}
printf '  peak memory: #[corvane] %d MB, by hand %d MB' "$(peak_mb corvane)" "$(peak_mb by-hand)"
for s in "${syns[@]}"; do printf ', %s %d MB' "$s" "$(peak_mb "$s")"; done
printf ', no attribute %d MB\n' "$(peak_mb no-attribute)"
for s in "${syns[@]}"; do
  syn_cost=$(echo "${med[$s]} - ${med[no-attribute]}" | bc -l)
  if [ "$(echo "$syn_cost > 0" | bc -l)" = 1 ]; then
    printf '  own cost: %s %.2f s (%s - no attribute); corvane / %s %.2f\n' "$s" "$syn_cost" "$s" "$s" \
      "$(echo "$corvane_cost / $syn_cost" | bc -l)"
  else
    echo "  corvane cost / $s cost: n/a (the $s attribute cost nothing measurable)"
  fi
done
