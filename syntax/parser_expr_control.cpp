// Control-flow and block expressions: `if`, `match`, loops, labels, blocks,
// and `let` in conditions.
#include "expr_grammar.hpp"

namespace syntax {

namespace {

// Conditions of `if` and `while`: no struct literal, `let` allowed.
constexpr ExprMode kCondition{true, false, true};

bool at_block(const Cursor& c) { return c.peek_group(Delimiter::Brace) || c.peek_group(Delimiter::None); }

}  // namespace

Node ExprGrammar::block_expr(NodeKind kind) {
  Node n(kind);
  if (kind != NodeKind::ExprBlock) n.children.reserve(2);
  if (kind != NodeKind::ExprBlock) p_.bump(n);  // `unsafe`, `const`, `async`
  if (kind == NodeKind::ExprAsync) p_.eat_keyword(n, "move");
  n.push(p_.parse_block());
  return n;
}

// An `else if` chain is read in a loop and nested afterwards, from its last
// branch up: its length costs no stack.
Node ExprGrammar::if_expr() {
  Vec<Node> branches;
  for (;;) {
    Node& n = branches.emplace_back(NodeKind::ExprIf);
    n.children.reserve(3);  // `if`, the condition, the block
    p_.bump(n);
    n.push(expr(kPrecAny, kCondition));
    if (p_.failed()) break;
    n.push(p_.parse_block());
    if (cur().word() == "else") n.children.reserve(5);  // `else` and what follows
    if (p_.failed() || !p_.eat_keyword(n, "else")) break;
    if (cur().peek_keyword("if") && !cur().token().is_open()) continue;
    if (at_block(cur())) {
      n.push(block_expr(NodeKind::ExprBlock));
    } else {
      Lookahead la(cur());
      la.peek_keyword("if");
      la.check(false, "`{`");
      p_.state.fail(la.error());
    }
    break;
  }
  while (branches.size() > 1) {
    Node last = std::move(branches.back());
    branches.pop_back();
    branches.back().push(std::move(last));
  }
  return std::move(branches.front());
}

namespace {

// How many arms the match body at `c` has: one `=>` each at its top level.
uint32_t arms_ahead(const Cursor& c) {
  return c.buffer->count_in_group(c.pos, '=', '>');
}

}  // namespace

Node ExprGrammar::match_expr() {
  Node n(NodeKind::ExprMatch);
  n.children.reserve(2);  // `match`, the scrutinee
  p_.bump(n);
  n.push(expr(kPrecAny, ExprMode{true, false, false}));
  if (p_.failed() || !p_.expect_group(Delimiter::Brace, "`{`")) return n;
  n.children.reserve(n.children.size() + 2 + arms_ahead(cur()));  // the braces and the arms
  Cursor outer = p_.enter(n);
  p_.parse_inner_attrs(n);
  while (!p_.failed() && !cur().at_end()) n.push(match_arm());
  p_.leave(n, outer);
  return n;
}

Node ExprGrammar::match_arm() {
  Node arm(NodeKind::MatchArm);
  arm.children.reserve(5);  // the pattern, `=`, `>`, the body, `,`
  p_.parse_outer_attrs(arm);
  if (p_.failed()) return arm;
  arm.push(p_.parse_pat());
  if (p_.failed()) return arm;
  if (p_.eat_keyword(arm, "if")) arm.push(expr(kPrecAny, ExprMode{false, false, true}));
  if (p_.failed() || !p_.expect_punct(arm, "=>")) return arm;
  // The body is read like a statement: a block-like body ends the arm and
  // needs no comma.
  Node body = expr(kPrecAny, ExprMode{false, true, false});
  bool block_like = is_block_like(body);
  arm.push(std::move(body));
  if (p_.failed() || cur().at_end() || p_.eat_punct(arm, ",")) return arm;
  if (!block_like) p_.state.fail_expected("`,`");
  return arm;
}

Node ExprGrammar::labeled(ExprMode mode) {
  (void)mode;
  Node label(NodeKind::Label);
  label.push(p_.parse_lifetime());
  if (p_.failed() || !p_.expect_punct(label, ":")) return label;
  const Cursor& c = cur();
  if (c.peek_keyword("loop") || c.peek_keyword("while") || c.peek_keyword("for")) {
    if (!c.token().is_open()) return loop_like(&label);
  }
  if (at_block(c)) {
    Node n(NodeKind::ExprBlock);
    n.push(std::move(label));
    n.push(p_.parse_block());
    return n;
  }
  Lookahead la(c);
  la.peek_keyword("loop");
  la.peek_keyword("while");
  la.peek_keyword("for");
  la.check(false, "`{`");
  p_.state.fail(la.error());
  return label;
}

Node ExprGrammar::loop_like(Node* label) {
  Word word = cur().word();
  NodeKind kind = word == "loop" ? NodeKind::ExprLoop : word == "while" ? NodeKind::ExprWhile : NodeKind::ExprFor;
  Node n(kind);
  // `loop {}`, `while cond {}`, `for pat in expr {}`
  n.children.reserve((label ? 1 : 0) + (kind == NodeKind::ExprLoop ? 2 : kind == NodeKind::ExprWhile ? 3 : 5));
  if (label) n.push(std::move(*label));
  p_.bump(n);
  if (kind == NodeKind::ExprWhile) {
    n.push(expr(kPrecAny, kCondition));
  } else if (kind == NodeKind::ExprFor) {
    n.push(p_.parse_pat());
    if (p_.failed() || !p_.expect_keyword(n, "in")) return n;
    n.push(expr(kPrecAny, ExprMode{true, false, false}));
  }
  if (!p_.failed()) n.push(p_.parse_block());
  return n;
}

Node ExprGrammar::let_expr(ExprMode mode) {
  Node n(NodeKind::ExprLet);
  n.children.reserve(4);  // `let`, the pattern, `=`, the scrutinee
  if (!mode.allow_let) {
    p_.state.fail(Error::at(cur().span(), "expected expression, found `let` statement"));
    return n;
  }
  p_.bump(n);
  n.push(p_.parse_pat());
  if (p_.failed() || !p_.expect_punct(n, "=")) return n;
  // The scrutinee stops before `&&` and `||`: `let x = a && b` chains.
  n.push(expr(kPrecAnd + 1, ExprMode{mode.no_struct, false, false}));
  return n;
}

}  // namespace syntax
