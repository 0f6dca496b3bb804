// Blocks and statements.
#include "expr_grammar.hpp"

namespace syntax {

namespace {

// Room for the children of the block at `c`: its braces, a statement for
// each `;` at its top level, and one more (the tail, or a statement that
// ends in a block) — counted, not read, so that the block gets its room at
// once.
uint32_t block_room(const Cursor& c) {
  if (c.buffer->partner(c.pos) == c.pos + 1) return 2;
  return 2 + 1 + c.buffer->count_in_group(c.pos, ';');
}

}  // namespace

Node Parser::parse_block() {
  Node n(NodeKind::Block);
  NestingGuard nest(*this);
  if (!nest.ok()) return n;
  // A `$b:block` fragment: the invisible group's delimiters stay first and
  // last child of the block.
  Cursor group_outer;
  bool in_group = false;
  if (cursor().peek_group(Delimiter::None)) {
    Cursor inside = cursor().inside();
    if (!inside.at_end() && inside.token().is_open(Delimiter::Brace)) {
      group_outer = enter(n);
      in_group = true;
    }
  }
  if (!expect_group(Delimiter::Brace, "`{`")) return n;
  n.children.reserve(n.children.size() + block_room(cursor()) + (in_group ? 1 : 0));
  Cursor outer = enter(n);
  parse_inner_attrs(n);
  while (!failed() && !cursor().at_end()) n.push(parse_stmt());
  leave(n, outer);
  if (in_group) leave(n, group_outer);
  return n;
}

Node Parser::parse_stmt() {
  ExprGrammar g(*this);
  Cursor& c = cursor();
  if (c.at_end()) {
    state.fail_expected("statement");
    return Node(NodeKind::EmptyStmt);
  }
  if (c.punct() == ';') {
    Node n(NodeKind::EmptyStmt);
    bump(n);
    return n;
  }
  if (c.token().is_open(Delimiter::None)) {
    Cursor save = c;
    c = c.inside();
    Cursor after_attrs = g.skip_outer_attrs();
    bool item = at_item_start();
    c = save;
    if (after_attrs.word() == "let") return g.let_stmt(true);
    if (item) {
      // A `$i:item` fragment: the group's delimiters go around the item.
      Token open = c.token();
      Cursor outer = state.enter_group();
      Node n = parse_item(ItemContext::Block);
      n.children.insert(n.children.begin(), Element(std::move(open)));
      leave(n, outer);
      return n;
    }
    return g.expr_stmt();
  }
  Cursor after_attrs = g.skip_outer_attrs();
  if (after_attrs.word() == "let") return g.let_stmt(false);
  Cursor save = c;
  c = after_attrs;
  bool macro = g.at_macro_stmt();
  bool item = !macro && at_item_start();
  c = save;
  if (macro) return g.macro_stmt();
  if (item) return parse_item(ItemContext::Block);
  return g.expr_stmt();
}

namespace {

// rustc refuses `let x = a && b else { … }` and an initializer ending in
// `}` before `else`, since both read as something else.
bool check_let_else_init(ParseState& state, const Node& init) {
  const Token* last = init.last_token();
  if (last && last->is_close() && last->delimiter == Delimiter::Brace) {
    state.fail(Error::at(last->span, "right curly brace `}` before `else` in a `let...else` statement not allowed"));
    return false;
  }
  if (init.kind == NodeKind::ExprBinary) {
    for (size_t i = 0; i + 1 < init.children.size(); ++i) {
      const Element& a = init.children[i];
      const Element& b = init.children[i + 1];
      if (!a.is_token() || !b.is_token()) continue;
      const Token& x = a.token();
      const Token& y = b.token();
      if ((x.is_punct('&') && y.is_punct('&')) || (x.is_punct('|') && y.is_punct('|'))) {
        state.fail(Error::over(
            init.span(), init.span(),
            Text::joined({"a `", x.text, y.text, "` expression cannot be directly assigned in `let...else`"})));
        return false;
      }
      break;
    }
  }
  return true;
}

}  // namespace

Node ExprGrammar::let_stmt(bool in_group) {
  Node n(NodeKind::LetStmt);
  n.children.reserve(5);  // `let`, the pattern, `=`, the value, `;`
  Cursor group_outer;
  if (in_group) group_outer = p_.enter(n);
  p_.parse_outer_attrs(n);
  if (p_.failed()) return n;
  p_.bump(n);  // `let`
  n.push(p_.parse_pat());
  if (!p_.failed() && p_.eat_punct(n, ":")) n.push(p_.parse_type());
  if (!p_.failed() && cur().peek_punct("=") && !cur().peek_punct("==")) {
    p_.bump(n);
    Node init = expr(kPrecAny, ExprMode{});
    bool diverges = !p_.failed() && cur().peek_keyword("else") && !cur().token().is_open();
    if (diverges && !check_let_else_init(p_.state, init)) return n;
    n.push(std::move(init));
    if (diverges) {
      p_.bump(n);
      n.push(p_.parse_block());
    }
  }
  if (p_.failed()) return n;
  if (in_group) {
    p_.eat_punct(n, ";");
    p_.leave(n, group_outer);
    p_.eat_punct(n, ";");
    return n;
  }
  p_.expect_punct(n, ";");
  return n;
}

Node ExprGrammar::macro_stmt() {
  Node attrs(NodeKind::TokenTree);
  p_.parse_outer_attrs(attrs);
  if (p_.failed()) return attrs;
  Node call = p_.parse_macro_call(p_.parse_path(PathStyle::Mod));
  if (p_.failed()) return call;
  // Follows rustc: a braced invocation is a statement unless `.` or `?`
  // continues it; any other is one when `;` or the block's end follows.
  const Node* body = call.find(NodeKind::TokenTree);
  bool braces = body && body->children.front().token().is_open(Delimiter::Brace);
  const Cursor& c = cur();
  bool continued = c.punct() == '.' || c.punct() == '?';
  if ((braces && !continued) || c.at_end() || c.punct() == ';') {
    Node n(NodeKind::MacroStmt);
    n.children = std::move(attrs.children);
    n.children.reserve(n.children.size() + 2);  // the call and `;`
    n.push(std::move(call));
    p_.eat_punct(n, ";");
    return n;
  }
  NestingGuard nest(p_);
  if (!nest.ok()) return call;
  Node e(NodeKind::ExprMacro);
  e.push(std::move(call));
  e = postfix_rest(std::move(e), ExprMode{});
  e.children.insert(e.children.begin(), std::make_move_iterator(attrs.children.begin()),
                    std::make_move_iterator(attrs.children.end()));
  e = binary_rest(std::move(e), kPrecAny, ExprMode{});
  return finish_expr_stmt(std::move(e));
}

Node ExprGrammar::expr_stmt() { return finish_expr_stmt(expr(kPrecAny, ExprMode{false, true, false})); }

Node ExprGrammar::finish_expr_stmt(Node e) {
  Node n(NodeKind::ExprStmt);
  n.children.reserve(cur().punct() == ';' ? 2 : 1);
  // A lone invisible group may be a whole `$s:stmt` fragment: no `;` needed.
  bool ends_itself = is_block_like(e) || e.kind == NodeKind::ExprGroup;
  n.push(std::move(e));
  if (p_.failed() || p_.eat_punct(n, ";")) return n;
  if (!ends_itself && !cur().at_end()) p_.state.fail_expected("`;`");
  return n;
}

}  // namespace syntax
