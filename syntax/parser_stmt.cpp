// Placeholder rules until the statement grammar lands: they keep tokens raw.
#include "parser.hpp"

namespace syntax {

Node Parser::parse_block() {
  Node n(NodeKind::Block);
  if (!expect_group(Delimiter::Brace, "`{`")) return n;
  Cursor outer = enter(n);
  if (!cursor().at_end()) {
    Node raw(NodeKind::TokenTree);
    bump_rest(raw);
    n.push(std::move(raw));
  }
  leave(n, outer);
  return n;
}

Node Parser::parse_stmt() {
  Node n(NodeKind::ExprStmt);
  n.push(parse_expr());
  eat_punct(n, ";");
  return n;
}

}  // namespace syntax
