#include "debug_expr.hpp"

namespace syntax {

namespace {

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

void emit(const Node& node, TokenStream& out) {
  bool wrap = shows_structure(node.kind);
  if (wrap) out.push_back(make_open(Delimiter::Parenthesis, call_site()));
  for (const Element& e : node.children) {
    if (e.node) {
      emit(*e.node, out);
    } else {
      out.push_back(e.token);
    }
  }
  if (wrap) out.push_back(make_close(Delimiter::Parenthesis, call_site()));
}

}  // namespace

TokenStream parenthesized(const Node& node) {
  TokenStream out;
  emit(node, out);
  return out;
}

}  // namespace syntax
