// Expression atoms: literals, paths, macros, struct literals, groups,
// closures and jumps.
#include "expr_grammar.hpp"

namespace syntax {

namespace {

// The buffer answers punctuation by token index, so the pointer from `peek` is turned back into
// one by subtracting the start of the token array; past the end `peek` gives null, which must be
// ruled out first.
bool next_is_closure_bar(const Cursor& c, unsigned n) {
  const Token* t = c.peek(n);
  return t != nullptr && c.buffer->punct(static_cast<uint32_t>(t - c.buffer->tokens().data())) == '|';
}

}  // namespace

// Picks the form from the current token and one or two after it, then hands over with that token
// still unread. When nothing fits, the error is left in the state and an empty ExprVerbatim comes
// back, so callers must test for failure.
Node ExprGrammar::primary(ExprMode mode) {
  const Cursor& c = cur();
  if (c.at_end()) {
    p_.state.fail_expected("expression");
    return Node(NodeKind::ExprVerbatim);
  }
  const Token& t = c.token();
  switch (t.kind) {
    case TokenKind::Literal: {
      Node n(NodeKind::ExprLit);
      p_.bump(n);
      return n;
    }
    case TokenKind::Open:
      switch (t.delimiter) {
        case Delimiter::Parenthesis: return paren_or_tuple();
        case Delimiter::Bracket: return array_or_repeat();
        case Delimiter::Brace: return block_expr(NodeKind::ExprBlock);
        case Delimiter::None: return invisible_group();
      }
      break;
    case TokenKind::Punct:
      if (c.punct() == '|') return closure(mode);
      if (c.peek_lifetime()) return labeled(mode);
      if (at_path_start()) return path_based(mode);
      break;
    case TokenKind::Ident: {
      Word w = c.word();
      if (w == "true" || w == "false") {
        Node n(NodeKind::ExprLit);
        p_.bump(n);
        return n;
      }
      if (w == "builtin" && c.peek(1) && c.peek(1)->is_punct('#')) return verbatim_keyword_block();
      if (at_path_start()) return path_based(mode);
      if (w == "if") return if_expr();
      if (w == "match") return match_expr();
      if (w == "loop" || w == "while") return loop_like(nullptr);
      // `for<'a> |x| x` is a closure and `for x in y {}` a loop; the `<` decides.
      if (w == "for") return c.peek(1) && c.peek(1)->is_punct('<') ? closure(mode) : loop_like(nullptr);
      if (w == "unsafe") return block_expr(NodeKind::ExprUnsafe);
      if (w == "const") {
        const Token* next = c.peek(1);
        bool block = next && (next->is_open(Delimiter::Brace) || next->is_open(Delimiter::None));
        return block ? block_expr(NodeKind::ExprConst) : closure(mode);
      }
      if (w == "async") {
        // In `async move |x| x` the bar is token 2, in `async |x| x` it is token 1; without a bar
        // there it is an async block.
        unsigned after = c.peek_keyword("move", 1) ? 2 : 1;
        return next_is_closure_bar(c, after) ? closure(mode) : block_expr(NodeKind::ExprAsync);
      }
      if (w == "static" || w == "move") return closure(mode);
      if (w == "return" || w == "break" || w == "continue" || w == "yield" || w == "become") return jump(mode);
      if (w == "let") return let_expr(mode);
      if (w == "_") {
        Node n(NodeKind::ExprInfer);
        p_.bump(n);
        return n;
      }
      if ((w == "try" || w == "gen") && is_keyword(w)) return verbatim_keyword_block();
      break;
    }
    case TokenKind::Close: break;
  }
  p_.state.fail_expected("expression");
  return Node(NodeKind::ExprVerbatim);
}

Node ExprGrammar::path_based(ExprMode mode) {
  Node path = p_.parse_path(PathStyle::Expr);
  const Cursor& c = cur();
  if (!p_.failed() && c.peek_punct("!")) {
    // In `a != b` the token after `!` is `=`, not a group, so `a` stays a plain path.
    const Token* body = c.peek(1);
    if (body && body->kind == TokenKind::Open && body->delimiter != Delimiter::None) {
      Node n(NodeKind::ExprMacro);
      n.push(p_.parse_macro_call(std::move(path)));
      return n;
    }
  }
  // In `match x { … }` the brace opens the body; no_struct keeps it from being taken as the
  // literal `x { … }`.
  if (!p_.failed() && !mode.no_struct && c.peek_group(Delimiter::Brace)) return struct_literal(std::move(path));
  path.kind = NodeKind::ExprPath;
  return path;
}

Node ExprGrammar::struct_literal(Node path) {
  Node n(NodeKind::ExprStruct);
  n.children.reserve(1 + p_.list_room());
  n.push(std::move(path));
  Cursor outer = p_.enter(n);
  while (!cur().at_end() && !p_.failed()) {
    if (cur().peek_punct("..")) {
      p_.eat_punct(n, "..");
      if (!cur().at_end()) n.push(expr(kPrecAny, ExprMode{}));
      break;
    }
    Node field(NodeKind::FieldValue);
    p_.parse_outer_attrs(field);
    if (p_.failed()) break;
    const Cursor& c = cur();
    // Tuple struct fields are named by position, as in `S { 0: x }`. Digits alone qualify, so
    // `0u8` does not; the empty test is needed because the search also gives npos for empty text.
    bool index = !c.at_end() && c.token().is_literal() && !c.token().text.empty() &&
                 c.token().text.find_first_not_of("0123456789") == std::string_view::npos;
    if (!index && !at_member_name()) {
      p_.state.fail_expected("identifier");
      break;
    }
    if (c.next().punct() == ':') field.children.reserve(field.children.size() + 3);  // `name: value`
    p_.bump(field);
    if (p_.eat_punct(field, ":")) field.push(expr(kPrecAny, ExprMode{}));
    n.push(std::move(field));
    if (p_.failed() || !p_.eat_punct(n, ",")) break;
  }
  p_.leave(n, outer);
  return n;
}

// The kind starts as ExprParen and a comma changes it: `(a)` is a group, `(a,)` and `(a, b)` are
// tuples, and `()` is a tuple with no elements.
Node ExprGrammar::paren_or_tuple() {
  Node n(NodeKind::ExprParen);
  n.children.reserve(p_.list_room());
  Cursor outer = p_.enter(n);
  if (cur().at_end()) {
    n.kind = NodeKind::ExprTuple;
  } else {
    n.push(expr(kPrecAny, ExprMode{}));
    while (!p_.failed() && p_.eat_punct(n, ",")) {
      n.kind = NodeKind::ExprTuple;
      if (cur().at_end()) break;
      n.push(expr(kPrecAny, ExprMode{}));
    }
  }
  p_.leave(n, outer);
  return n;
}

Node ExprGrammar::array_or_repeat() {
  Node n(NodeKind::ExprArray);
  n.children.reserve(p_.list_room());
  Cursor outer = p_.enter(n);
  if (!cur().at_end()) {
    n.push(expr(kPrecAny, ExprMode{}));
    // Only the token after the first element tells `[0; 4]` from `[0, 4]`; `[]` and `[a]` keep the
    // kind ExprArray.
    if (!p_.failed() && p_.eat_punct(n, ";")) {
      n.kind = NodeKind::ExprRepeat;
      n.push(expr(kPrecAny, ExprMode{}));
    } else {
      while (!p_.failed() && p_.eat_punct(n, ",")) {
        if (cur().at_end()) break;
        n.push(expr(kPrecAny, ExprMode{}));
      }
    }
  }
  p_.leave(n, outer);
  return n;
}

Node ExprGrammar::closure(ExprMode mode) {
  Node n(NodeKind::ExprClosure);
  if (cur().peek_keyword("for")) {
    Node binder(NodeKind::ForBinder);
    p_.bump(binder);
    binder.push(p_.parse_generic_params());
    n.push(std::move(binder));
    if (p_.failed()) return n;
  }
  // Each qualifier is optional but the order is fixed: in `move async |x| x` the loop passes
  // `async` before it eats `move`, and the bar is then missing.
  for (Word word : {Word("const"), Word("static"), Word("async"), Word("move")}) p_.eat_keyword(n, word);
  if (!p_.expect_punct(n, "|")) return n;
  if (!p_.eat_punct(n, "|")) {  // `||` and `| |`: no parameters
    while (!p_.failed()) {
      Node param(NodeKind::ClosureParam);
      p_.parse_outer_attrs(param);
      // An or-pattern would swallow the bar that closes the list in `|a| b`, so alternatives are
      // not read at this level.
      if (!p_.failed()) param.push(p_.parse_pat_no_alt());
      if (!p_.failed() && p_.eat_punct(param, ":")) param.push(p_.parse_type());
      n.push(std::move(param));
      if (p_.failed() || p_.eat_punct(n, "|")) break;
      Lookahead la(cur());
      if (!la.peek_punct(",")) {
        la.peek_punct("|");
        p_.state.fail(la.error());
        break;
      }
      p_.eat_punct(n, ",");
      if (p_.eat_punct(n, "|")) break;
    }
  }
  if (p_.failed()) return n;
  if (cur().peek_punct("->")) {
    n.push(p_.parse_ret_type());
    if (!p_.failed()) n.push(block_expr(NodeKind::ExprBlock));
    return n;
  }
  // no_struct is passed on, so in `while || x {}` the brace is still left for the loop.
  n.push(expr(kPrecAny, ExprMode{mode.no_struct, false, false}));
  return n;
}

// The caller must stand on one of the five jump words, since whatever is not one of the first four
// becomes ExprBecome.
Node ExprGrammar::jump(ExprMode mode) {
  Word w = cur().word();
  NodeKind kind = w == "return"     ? NodeKind::ExprReturn
                  : w == "break"    ? NodeKind::ExprBreak
                  : w == "continue" ? NodeKind::ExprContinue
                  : w == "yield"    ? NodeKind::ExprYield
                                    : NodeKind::ExprBecome;
  Node n(kind);
  p_.bump(n);
  if ((kind == NodeKind::ExprBreak || kind == NodeKind::ExprContinue) && cur().peek_lifetime())
    n.push(p_.parse_lifetime());
  if (kind == NodeKind::ExprContinue || p_.failed()) return n;
  // `return;` has no value because `;` cannot begin an expression; `become` skips that test, so a
  // missing operand is left for `expr` to report.
  bool value = kind == NodeKind::ExprBecome || can_begin_expr();
  // `while break {}`: the brace is the loop body, not a value
  if (kind == NodeKind::ExprBreak && mode.no_struct && cur().peek_group(Delimiter::Brace)) value = false;
  if (value) n.push(expr(kPrecAny, ExprMode{}));
  return n;
}

// Tokens substituted by a macro come in such a group and are read as one expression: with `1 + 2`
// for `$a`, `$a * 2` still multiplies the whole sum.
Node ExprGrammar::invisible_group() {
  Node n(NodeKind::ExprGroup);
  Cursor outer = p_.enter(n);
  n.push(expr(kPrecAny, ExprMode{}));
  p_.leave(n, outer);
  return n;
}

// Unstable forms kept as raw tokens: `try { }`, `gen { }`, `builtin # name(…)`.
Node ExprGrammar::verbatim_keyword_block() {
  Node n(NodeKind::ExprVerbatim);
  if (cur().word() == "builtin") {
    // `primary` has already seen `builtin` and `#`, so both are taken unchecked.
    p_.bump(n);
    p_.bump(n);
    if (!p_.expect_ident(n)) return n;
    if (!p_.expect_group(Delimiter::Parenthesis, "`(`")) return n;
    p_.bump(n);
    return n;
  }
  p_.bump(n);
  p_.eat_keyword(n, "move");
  if (p_.expect_group(Delimiter::Brace, "`{`")) p_.bump(n);
  return n;
}

}  // namespace syntax
