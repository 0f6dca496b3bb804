// A function item without a body, as an impl block keeps it in raw tokens
// (`async fn f(&self);`): parsed so that its signature can be rewritten like
// any method's, and printed back in place of the raw tokens.
#pragma once

#include "../syntax/cst.hpp"
#include "../syntax/opt.hpp"
#include "../syntax/parser.hpp"
#include "../syntax/vec.hpp"

namespace corvane {

struct VerbatimFn {
  syntax::Vec<syntax::Node> attrs;                 // outer Attr nodes, in source order
  syntax::Node vis{syntax::NodeKind::Visibility};  // empty when none is written
  syntax::Opt<syntax::Token> defaultness;          // the `default` keyword
  syntax::Node sig{syntax::NodeKind::Signature};
  syntax::Token semi;
};

// Parses attributes, visibility, `default`, signature and `;` at the cursor.
// On failure the error is recorded in `p.state`.
VerbatimFn parse_verbatim_fn(syntax::Parser& p);

// Parses the whole stream as one body-less function. Fails (without telling
// why: callers leave such tokens as they were) on anything else, including
// tokens after the `;`.
syntax::Opt<VerbatimFn> parse_verbatim_fn(const syntax::TokenStream& tokens);

// Appends attributes, visibility, `default`, signature and `;`.
void print_verbatim_fn(const VerbatimFn& f, syntax::TokenStream& out);

}  // namespace corvane
