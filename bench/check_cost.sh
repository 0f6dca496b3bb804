#!/usr/bin/env bash
# What the attribute costs inside `cargo check`: one generated crate with many
# annotated traits and impls (TRAITS traits with six async methods each, and
# two impl blocks per trait), checked three ways, side by side:
#   corvane   the items carry #[corvane];
#   by hand   the same items written out as the attribute expands them (the floor);
#   syn       the items carry an attribute built on syn that only parses the
#             item and prints it back (async fn kept as written).
# Dependencies are built first; each timed run re-checks the crate alone.
# Prints the median wall time of each and the ratios.
#   bench/check_cost.sh [runs]    (TRAITS=60 by default)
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
c++ -std=c++20 -O1 -I"$root" -o "$work/expand" bench/check_cost_expand.cpp syntax/*.cpp src/*.cpp

make_crate() {  # name, dependency lines, attribute, expanded?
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
      "$work/expand" "${items[@]}"
    else
      for f in "${items[@]}"; do sed "1s/.*/#[$3]/" "$f"; done
    fi
  } >"$dir/src/lib.rs"
}

mkdir -p "$work/identity/src"
cat >"$work/identity/Cargo.toml" <<'TOML'
[package]
name = "identity"
version = "0.0.0"
edition = "2021"
publish = false

[lib]
proc-macro = true

[dependencies]
syn = { version = "2", features = ["full"] }
quote = "1"
proc-macro2 = "1"

[workspace]
TOML
cat >"$work/identity/src/lib.rs" <<'RS'
use proc_macro::TokenStream;

#[proc_macro_attribute]
pub fn identity(_args: TokenStream, item: TokenStream) -> TokenStream {
    let item = syn::parse_macro_input!(item as syn::Item);
    quote::quote!(#item).into()
}
RS

make_crate corvane "corvane = { path = \"$root\" }" "corvane::corvane" annotated
make_crate by-hand "" "" expanded
make_crate syn "identity = { path = \"$work/identity\" }" "identity::identity" annotated

median_check() {  # crate dir: median wall seconds of `cargo check` of that crate alone
  local dir=$1 times=()
  (cd "$dir" && cargo check -q 2>/dev/null) || { echo "cargo check failed in $dir" >&2; (cd "$dir" && cargo check); exit 1; }
  for _ in $(seq "$runs"); do
    touch "$dir/src/lib.rs"
    local start end
    start=$(date +%s.%N)
    (cd "$dir" && cargo check -q)
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}

methods=$(grep -c 'async fn' "$work"/gen/items/*.rs | awk -F: '{ s += $2 } END { print s }')
echo "cargo check of $traits traits with $methods async methods (median of $runs runs)"
corvane=$(median_check "$work/corvane")
by_hand=$(median_check "$work/by-hand")
syn=$(median_check "$work/syn")
printf '  %-28s %6.2f s\n' "#[corvane]" "$corvane" "written out by hand (floor)" "$by_hand" "syn identity attribute" "$syn"
printf '  corvane / floor %.2f    syn / floor %.2f    corvane / syn %.2f\n' \
  "$(echo "$corvane / $by_hand" | bc -l)" "$(echo "$syn / $by_hand" | bc -l)" "$(echo "$corvane / $syn" | bc -l)"
