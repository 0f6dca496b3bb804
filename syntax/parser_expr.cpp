// Placeholder rules until the expression grammar lands: they keep tokens raw.
#include "parser.hpp"

namespace syntax {

Node Parser::parse_expr(ExprRestrictions) {
  Node n(NodeKind::ExprVerbatim);
  if (cursor().at_end()) state.fail_expected("expression");
  while (!cursor().at_end() && !cursor().peek_punct(",") && !cursor().peek_punct(";")) bump(n);
  return n;
}

Node Parser::parse_literal_expr() {
  Node n(NodeKind::ExprLit);
  eat_punct(n, "-");
  if (!cursor().peek_literal()) {
    state.fail_expected("literal");
    return n;
  }
  bump(n);
  return n;
}

Node Parser::parse_macro_call(Node path) {
  Node n(NodeKind::MacroCall);
  n.push(std::move(path));
  expect_punct(n, "!");
  if (failed()) return n;
  if (cursor().peek_ident()) bump(n);
  if (cursor().at_end() || !cursor().token().is_open()) {
    state.fail_expected("delimited token tree");
    return n;
  }
  Node body(NodeKind::TokenTree);
  bump(body);
  n.push(std::move(body));
  return n;
}

}  // namespace syntax
