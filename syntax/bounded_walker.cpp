/*
 * Bounds recursion through one depth count that both functions share.
 */
#include "bounded_walker.hpp"

namespace syntax {

void BoundedWalker::walk_children(Node& node) {
  if (depth_ >= kMaxWalkDepth) return;
  ++depth_;
  descend(node);
  --depth_;
}

void BoundedWalker::walk_node(Node& node) {
  if (depth_ >= kMaxWalkDepth) return;
  ++depth_;
  visit(node);
  // Restored so that the next sibling starts equally deep.
  --depth_;
}

}  // namespace syntax
