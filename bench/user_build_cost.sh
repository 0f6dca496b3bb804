#!/usr/bin/env bash
# Build cost as an async user meets it: a clean `cargo build` of a small
# program on tokio (features rt-multi-thread and macros) with one trait and
# impl under #[corvane], beside the same program under the syn identity
# attribute (bench/syn_identity_crate.sh). Cargo builds corvane, or syn and
# its fellows, beside tokio and its own macros, so this shows what each adds
# to the whole build rather than its cost alone (bench/build_cost.sh).
# Prints wall and CPU (user + system) seconds of each and their ratios.
#   bench/user_build_cost.sh [runs]    (JOBS=N limits cargo's parallelism)
set -euo pipefail
cd "$(dirname "$0")/.."
if ! /usr/bin/time -f '' true 2>/dev/null; then
  echo "bench/user_build_cost.sh needs GNU time at /usr/bin/time (Debian: apt install time)" >&2
  exit 1
fi
root=$PWD
runs=${1:-3}
jobs=${JOBS:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bench/syn_identity_crate.sh "$work/identity"

# Writes a user program into $work/$1 whose attribute comes from the
# dependency line $2 and is written as $3.
user_crate() {
  local name=$1 dependency=$2 attribute=$3
  mkdir -p "$work/$name/src"
  cat >"$work/$name/Cargo.toml" <<TOML
[package]
name = "$name"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
$dependency
tokio = { version = "1", features = ["rt-multi-thread", "macros"] }

[workspace]
TOML
  cat >"$work/$name/src/main.rs" <<RS
$attribute
trait Greet {
    async fn greet(&self, name: &str) -> String;
}

struct English;

$attribute
impl Greet for English {
    async fn greet(&self, name: &str) -> String {
        format!("hello, {name}")
    }
}

#[tokio::main]
async fn main() {
    println!("{}", English.greet("world").await);
}
RS
  # Same versions as this crate's own build, without asking the network.
  cp "$root/Cargo.lock" "$work/$name/Cargo.lock"
  (cd "$work/$name" && cargo fetch --quiet)
}

user_crate with-corvane "corvane = { path = \"$root\" }" '#[corvane::corvane]'
user_crate with-syn "identity = { path = \"$work/identity\" }" '#[identity::identity]'

# Runs a clean build of the manifest; prints "wall cpu" in seconds.
clean_build() {
  local manifest=$1 target=$work/target-$2
  rm -rf "$target"
  CARGO_TARGET_DIR=$target /usr/bin/time -f '%e %U %S' -o "$work/time" \
    cargo build --quiet --offline -j "$jobs" --manifest-path "$manifest"
  awk '{ printf "%.2f %.2f\n", $1, $2 + $3 }' "$work/time"
}

declare -a cw cc sw sc
for ((i = 0; i < runs; i++)); do
  read -r w c < <(clean_build "$work/with-corvane/Cargo.toml" corvane)
  cw+=("$w"); cc+=("$c")
  read -r w c < <(clean_build "$work/with-syn/Cargo.toml" syn)
  sw+=("$w"); sc+=("$c")
done

min() { printf '%s\n' "$@" | sort -n | head -n 1; }
c_wall=$(min "${cw[@]}"); c_cpu=$(min "${cc[@]}")
s_wall=$(min "${sw[@]}"); s_cpu=$(min "${sc[@]}")
printf 'clean cargo build of a tokio program, -j %s, best of %s\n' "$jobs" "$runs"
printf '%-28s %8s %8s\n' "" "wall s" "cpu s"
printf '%-28s %8s %8s\n' "with #[corvane]" "$c_wall" "$c_cpu"
printf '%-28s %8s %8s\n' "with the syn identity" "$s_wall" "$s_cpu"
awk -v a="$c_wall" -v b="$s_wall" -v c="$c_cpu" -v d="$s_cpu" \
  'BEGIN { printf "%-28s %8.2f %8.2f\n", "ratio corvane / syn", a / b, c / d }'
