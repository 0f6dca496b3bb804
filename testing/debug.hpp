// Compact text dumps of syntax trees, for tests and debugging.
#pragma once

#include <string>

#include "cst.hpp"

namespace syntax {

// `(Kind child child …)`: nodes as parenthesised lists headed by their kind,
// tokens as their text (delimiters as `(` `)` `{` `}` `[` `]`, invisible
// ones as `⟦` `⟧`), a lifetime's apostrophe glued to its name.
std::string dump(const Node& node);

}  // namespace syntax
