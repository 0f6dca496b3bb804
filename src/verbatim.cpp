/*
 * Reads a body-less function piece by piece in source order and prints the pieces back in the same
 * order. Parsing stops at the first error and hands back a partly filled value, so a caller with
 * its own parser must check its state before using the result.
 */
#include "verbatim.hpp"

namespace corvane {

using syntax::Node;
using syntax::NodeKind;
using syntax::Parser;

VerbatimFn parse_verbatim_fn(Parser& p) {
  VerbatimFn f;
  Node attrs(NodeKind::Attr);  // a holder: only its children are used
  p.parse_outer_attrs(attrs);
  if (p.failed()) return f;
  for (auto& e : attrs.children)
    if (e.node) f.attrs.push_back(std::move(*e.node));

  f.vis = p.parse_visibility();
  if (p.failed()) return f;

  // `eat_keyword` delivers the token as a child of a node, so a throwaway node catches it.
  Node keyword(NodeKind::TokenTree);
  if (p.eat_keyword(keyword, "default")) f.defaultness = keyword.children.front().token;

  f.sig = p.parse_signature();
  if (p.failed()) return f;

  Node semi(NodeKind::TokenTree);
  if (p.expect_punct(semi, ";")) f.semi = semi.children.front().token;
  return f;
}

syntax::Opt<VerbatimFn> parse_verbatim_fn(const syntax::TokenStream& tokens) {
  syntax::TokenBuffer buffer(tokens);
  Parser p(syntax::Cursor::top(buffer));
  VerbatimFn f = parse_verbatim_fn(p);
  // An error from the call above ends here too, so a half-filled `f` is not returned.
  if (!syntax::finish_complete_parse(p.state)) return syntax::none;
  return f;
}

void print_verbatim_fn(const VerbatimFn& f, syntax::TokenStream& out) {
  for (const Node& attr : f.attrs) syntax::print(attr, out);
  syntax::print(f.vis, out);
  if (f.defaultness) out.push_back(*f.defaultness);
  syntax::print(f.sig, out);
  out.push_back(f.semi);
}

}  // namespace corvane
