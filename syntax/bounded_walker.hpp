// A mutable walker whose descent stops at a fixed depth, so that no input
// makes a walk recurse without bound. Trees the parser builds stay well
// inside the limit (the parser stops at kMaxDepth nesting levels, each a few
// nodes deep; chains are walked in a loop and count none), so on them the
// limit never cuts a walk short.
#pragma once

#include "cst.hpp"
#include "parser.hpp"

namespace syntax {

// Counted per call of walk_children and walk_node, so a level can count twice.
inline constexpr int kMaxWalkDepth = 8 * kMaxDepth;

class BoundedWalker : public Walker {
 public:
  // Every kind's default: the node's children, unless `skips` turns it down.
  void visit_node(Node& node) override {
    if (!skips(node)) walk_children(node);
  }

 protected:
  // Visits the children of `node` one level deeper, or nothing once the walk
  // is kMaxWalkDepth levels deep. Overrides call this instead of descend().
  void walk_children(Node& node);
  // Visits `node` itself one level deeper (its kind's handler runs); for
  // handlers that pick the children they go on into.
  void walk_node(Node& node);

 private:
  int depth_ = 0;
};

}  // namespace syntax
