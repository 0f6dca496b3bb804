// Expression trees printed with their structure made visible, for tests of
// precedence and associativity.
#pragma once

#include "cst.hpp"

namespace syntax {

// The node's tokens, with a parenthesis group around every operator,
// postfix, cast, range, assignment, `let`, closure and jump node, so that
// `a + b * c` comes out as `(a + (b * c))`.
TokenStream parenthesized(const Node& node);

}  // namespace syntax
