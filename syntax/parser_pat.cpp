// Placeholder rules until the pattern grammar lands: they keep tokens raw.
#include "parser.hpp"

namespace syntax {

Node Parser::parse_pat() { return parse_pat_no_alt(); }

Node Parser::parse_pat_no_alt() {
  Node n(NodeKind::PatVerbatim);
  if (cursor().at_end()) state.fail_expected("pattern");
  bump(n);
  return n;
}

}  // namespace syntax
