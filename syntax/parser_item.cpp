// Placeholder rules until the item grammar lands: they keep tokens raw.
#include "parser.hpp"

namespace syntax {

void Parser::parse_outer_attrs(Node& into) {
  while (cursor().peek_punct("#") && cursor().peek(1) && cursor().peek(1)->is_open(Delimiter::Bracket))
    into.push(parse_attr());
}

void Parser::parse_inner_attrs(Node& into) {
  while (cursor().peek_punct("#") && cursor().peek(1) && cursor().peek(1)->is_punct('!'))
    into.push(parse_attr());
}

Node Parser::parse_attr() {
  Node n(NodeKind::Attr);
  bump(n);
  if (cursor().peek_punct("!")) bump(n);
  bump(n);
  return n;
}

Node Parser::parse_visibility() { return Node(NodeKind::Visibility); }

Node Parser::parse_lifetime() {
  Node n(NodeKind::Lifetime);
  expect_punct(n, "'");
  if (!failed()) bump(n);
  return n;
}

Node Parser::parse_file() {
  Node n(NodeKind::File);
  parse_inner_attrs(n);
  while (!failed() && !cursor().at_end()) n.push(parse_item(ItemContext::Module));
  return n;
}

bool Parser::at_item_start() const { return false; }

Node Parser::parse_item(ItemContext) {
  Node n(NodeKind::Verbatim);
  while (!cursor().at_end()) {
    bool end = cursor().peek_punct(";") || cursor().peek_group(Delimiter::Brace);
    bump(n);
    if (end) break;
  }
  return n;
}

void Parser::parse_members(Node& body_owner, ItemContext context) {
  parse_inner_attrs(body_owner);
  while (!failed() && !cursor().at_end()) body_owner.push(parse_item(context));
}

Node Parser::parse_signature() {
  Node n(NodeKind::Signature);
  state.fail_expected("signature (not yet supported)");
  return n;
}

Node Parser::parse_generic_params() {
  Node n(NodeKind::GenericParams);
  state.fail_expected("generics (not yet supported)");
  return n;
}

Node Parser::parse_where_clause() {
  Node n(NodeKind::WhereClause);
  state.fail_expected("where clause (not yet supported)");
  return n;
}

void Parser::parse_bounds(Node& into, bool) { state.fail_expected("bounds (not yet supported)"); (void)into; }

}  // namespace syntax
