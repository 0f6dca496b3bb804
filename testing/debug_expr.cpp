/*
 * Turns an expression tree back into tokens, adding parentheses that show how operands were
 * grouped: `parenthesized` passes an empty stream to `emit`, which walks the nodes depth first and
 * asks `shows_structure` on entering and on leaving each one.
 */
#include "debug_expr.hpp"

namespace syntax {

namespace {

// Kinds under `default` add no group, but their tokens still come out, so `-a.b` gives `(- (a .
// b))` with no parentheses around the lone names.
bool shows_structure(NodeKind k) {
  switch (k) {
    case NodeKind::ExprBinary:
    case NodeKind::ExprUnary:
    case NodeKind::ExprRef:
    case NodeKind::ExprCast:
    case NodeKind::ExprRange:
    case NodeKind::ExprAssign:
    case NodeKind::ExprCompoundAssign:
    case NodeKind::ExprCall:
    case NodeKind::ExprMethodCall:
    case NodeKind::ExprField:
    case NodeKind::ExprAwait:
    case NodeKind::ExprIndex:
    case NodeKind::ExprTry:
    case NodeKind::ExprLet:
    case NodeKind::ExprClosure:
    case NodeKind::ExprBreak:
    case NodeKind::ExprReturn:
    case NodeKind::ExprYield:
    case NodeKind::ExprBecome: return true;
    default: return false;
  }
}

// With a stack of positions rather than recursion: chains make trees as
// deep as they are long.
void emit(const Node& root, TokenStream& out) {
  struct Position {
    const Node* node;
    size_t next;
  };
  Vec<Position> stack;
  auto open = [&](const Node& n) {
    if (shows_structure(n.kind)) out.push_back(make_open(Delimiter::Parenthesis, call_site()));
    stack.push_back(Position{&n, 0});
  };
  open(root);
  while (!stack.empty()) {
    Position& at = stack.back();
    if (at.next == at.node->children.size()) {
      // The same test as in `open`, on the same kind, so the added parentheses balance.
      if (shows_structure(at.node->kind)) out.push_back(make_close(Delimiter::Parenthesis, call_site()));
      stack.pop_back();
      continue;
    }
    // Advanced before `open` pushes, since a push may move the stack and invalidate `at`.
    const Element& e = at.node->children[at.next++];
    if (e.node()) {
      open(*e.node());
    } else {
      out.push_back(e.token());
    }
  }
}

}  // namespace

TokenStream parenthesized(const Node& node) {
  TokenStream out;
  emit(node, out);
  return out;
}

}  // namespace syntax
