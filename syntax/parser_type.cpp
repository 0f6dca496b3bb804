// Placeholder rules until the type grammar lands: they keep tokens raw.
#include "parser.hpp"

namespace syntax {

Node Parser::parse_path(PathStyle) {
  Node n(NodeKind::Path);
  eat_punct(n, "::");
  do {
    Node seg(NodeKind::PathSegment);
    if (cursor().at_end() || !cursor().token().is_ident()) {
      state.fail_expected("identifier");
      return n;
    }
    bump(seg);
    n.push(std::move(seg));
  } while (eat_punct(n, "::"));
  return n;
}

Node Parser::parse_generic_args() {
  Node n(NodeKind::GenericArgs);
  state.fail_expected("generic arguments (not yet supported)");
  return n;
}

Node Parser::parse_type() {
  Node n(NodeKind::TypeVerbatim);
  if (cursor().at_end()) state.fail_expected("type");
  bump(n);
  return n;
}

Node Parser::parse_type_no_bounds() { return parse_type(); }

Node Parser::parse_ret_type() {
  Node n(NodeKind::RetType);
  if (expect_punct(n, "->")) n.push(parse_type());
  return n;
}

}  // namespace syntax
