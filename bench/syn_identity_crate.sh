#!/usr/bin/env bash
# Writes the baseline the benchmarks compare with into DIR: a proc-macro
# crate `identity` on syn (features "full"), quote and proc-macro2 whose
# attribute only parses the item and prints it back.
#   bench/syn_identity_crate.sh DIR [SYN_MAJOR]    (syn 2 by default)
set -euo pipefail
dir=${1:?usage: bench/syn_identity_crate.sh DIR [SYN_MAJOR]}
major=${2:-2}
mkdir -p "$dir/src"
cat >"$dir/Cargo.toml" <<TOML
[package]
name = "identity"
version = "0.0.0"
edition = "2021"
publish = false

[lib]
proc-macro = true

[dependencies]
syn = { version = "$major", features = ["full"] }
quote = "1"
proc-macro2 = "1"

[workspace]
TOML
cat >"$dir/src/lib.rs" <<'RS'
use proc_macro::TokenStream;

#[proc_macro_attribute]
pub fn identity(_args: TokenStream, item: TokenStream) -> TokenStream {
    let item = syn::parse_macro_input!(item as syn::Item);
    quote::quote!(#item).into()
}
RS
