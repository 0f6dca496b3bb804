#!/usr/bin/env bash
# Build cost as an async user meets it: a clean `cargo build` of a small
# program on tokio (features rt-multi-thread and macros) with one trait and
# impl under #[corvane], beside the same program without an attribute
# (native async fn), and the program under the syn identity attribute
# (bench/syn_identity_crate.sh) beside it too. Cargo builds corvane, or syn
# and its fellows, beside tokio and its own macros, so this shows what each
# adds to the whole build rather than its cost alone (bench/build_cost.sh).
# Prints wall and CPU (user + system) seconds of each and their ratios.
#   bench/user_build_cost.sh [runs]    (JOBS=N limits cargo's parallelism)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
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
user_crate plain "" ""

bench/compare_clean_builds.sh "clean cargo build of a tokio program" "${1:-3}" \
  "with #[corvane]" "$work/with-corvane/Cargo.toml" "without an attribute" "$work/plain/Cargo.toml"
bench/compare_clean_builds.sh "clean cargo build of a tokio program" "${1:-3}" \
  "with the syn identity" "$work/with-syn/Cargo.toml" "without an attribute" "$work/plain/Cargo.toml"
