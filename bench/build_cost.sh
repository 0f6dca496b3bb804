#!/usr/bin/env bash
# Build cost of this crate against the usual Rust stack for proc macros:
# a clean `cargo build` of corvane beside a clean build of a throw-away
# proc-macro crate depending on syn (features "full"), quote and proc-macro2.
# Prints wall and CPU (user + system) seconds of each and their ratios.
#   bench/build_cost.sh [runs]    (JOBS=N limits cargo's parallelism; PROFILE=release)
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bench/syn_identity_crate.sh "$work/stack"
(cd "$work/stack" && cargo fetch --quiet)
cargo fetch --quiet

bench/compare_clean_builds.sh "clean cargo build" "${1:-3}" \
  corvane "$PWD/Cargo.toml" "syn(full) + quote + pm2" "$work/stack/Cargo.toml"
