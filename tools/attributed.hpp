// Items of a Rust source file that carry the attribute, as the compiler
// would hand them to it: the tokens inside the attribute's delimiters and the
// item's tokens without that attribute.
#pragma once

#include <vector>

#include "cst.hpp"
#include "token.hpp"

namespace tools {

struct AttributedItem {
  syntax::TokenStream args;
  syntax::TokenStream item;
  // From the attribute's `#` to its `]`: where the compiler places the call site.
  syntax::Span attr_span;
  // The item's own tokens, the attribute included.
  syntax::Span item_span;
};

// Every outer `#[corvane]`, `#[corvane(...)]` or `#[corvane::corvane(...)]`
// in the file, in source order, also inside modules and function bodies; an
// item's first such attribute is the one invoked, later ones stay in its
// tokens. Items inside an attributed item are the attribute's business and
// are not listed.
std::vector<AttributedItem> find_attributed(const syntax::Node& file);

// Every `use` item that imports from the crate (`use corvane::corvane;`,
// `use ::corvane::{self, corvane};`, …), also inside modules and function
// bodies: the crate exports the attribute alone, so once every item is
// rewritten such an import only fails or goes unused.
std::vector<syntax::Span> find_crate_imports(const syntax::Node& file);

}  // namespace tools
