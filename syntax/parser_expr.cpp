// Expressions: the operator-precedence loop, prefix operators and postfix
// chains. Atoms are in parser_expr_atom.cpp, control flow in
// parser_expr_control.cpp.
#include "expr_grammar.hpp"

namespace syntax {

// At the token that would go one level too deep; inside a group whose
// tokens are all read, at its closing delimiter.
Error nesting_error(const Cursor& at) { return Error::at(at.span(), "nesting too deep"); }

// The count rises even when the limit is passed, and the caller must test ok() before it recurses.
// Level 2500 is still accepted, level 2501 records the error.
NestingGuard::NestingGuard(Parser& p) : p_(p), ok_(true) {
  int d = ++p.state.depth;
  if (d > kMaxDepth) {
    ok_ = false;
    p.state.fail(nesting_error(p.cursor()));
  }
}

namespace {

struct BinOp {
  int prec = kPrecAny;  // kPrecAny: no binary operator here
  int len = 0;          // punct tokens of the operator (0 for `as`)
  NodeKind kind = NodeKind::ExprBinary;
  bool inclusive = false;  // `..=`
};

// Tests whether the punct `i` tokens after the cursor runs straight into `next` within the same
// group. The token at `i` must exist, so peek_binop asks about index 1 only after index 0 has
// matched.
bool joint_to(const Cursor& c, unsigned i, char next) {
  const Token& t = c.buffer->at(c.pos + i);
  if (t.spacing != Spacing::Joint || c.pos + i + 1 >= c.end) return false;
  return c.buffer->punct(c.pos + i + 1) == next;
}

// The binary operator at the cursor, longest match first; multi-character
// operators only count when their punct tokens are joint.
BinOp peek_binop(const Cursor& c) {
  BinOp op;
  // `as` is one identifier token, so its length of 1 lets binary_rest move it with the same loop
  // as the punct operators.
  if (c.word() == "as") return BinOp{kPrecCast, 1, NodeKind::ExprCast, false};
  char ch = c.punct();
  // For operators that have an assignment form: `+` gives one token at kPrecAdd, `+=` gives two
  // tokens at kPrecAssign.
  auto compound = [&](int prec, char ch) {
    (void)ch;
    if (joint_to(c, 0, '=')) return BinOp{kPrecAssign, 2, NodeKind::ExprCompoundAssign, false};
    return BinOp{prec, 1, NodeKind::ExprBinary, false};
  };
  switch (ch) {
    case '=':
      if (joint_to(c, 0, '=')) return BinOp{kPrecCompare, 2, NodeKind::ExprBinary, false};
      if (joint_to(c, 0, '>')) return op;  // `=>` ends a match arm's pattern or guard
      return BinOp{kPrecAssign, 1, NodeKind::ExprAssign, false};
    case '!':
      if (joint_to(c, 0, '=')) return BinOp{kPrecCompare, 2, NodeKind::ExprBinary, false};
      return op;
    case '<':
    case '>': {
      // The doubled character is tried before `=`: `>>=` yields 3 tokens, `>>` 2, `>=` 2 and `>`
      // 1.
      if (joint_to(c, 0, ch)) {
        if (joint_to(c, 1, '=')) return BinOp{kPrecAssign, 3, NodeKind::ExprCompoundAssign, false};
        return BinOp{kPrecShift, 2, NodeKind::ExprBinary, false};
      }
      if (joint_to(c, 0, '=')) return BinOp{kPrecCompare, 2, NodeKind::ExprBinary, false};
      return BinOp{kPrecCompare, 1, NodeKind::ExprBinary, false};
    }
    case '&':
      if (joint_to(c, 0, '&')) return BinOp{kPrecAnd, 2, NodeKind::ExprBinary, false};
      return compound(kPrecBitAnd, '&');
    case '|':
      if (joint_to(c, 0, '|')) return BinOp{kPrecOr, 2, NodeKind::ExprBinary, false};
      return compound(kPrecBitOr, '|');
    case '^': return compound(kPrecBitXor, '^');
    case '+':
    case '-': return compound(kPrecAdd, ch);
    case '*':
    case '/':
    case '%': return compound(kPrecMul, ch);
    case '.':
      // A lone `.` is a field or method access, which postfix_rest handles.
      if (!joint_to(c, 0, '.')) return op;
      if (joint_to(c, 1, '=')) return BinOp{kPrecRange, 3, NodeKind::ExprRange, true};
      if (joint_to(c, 1, '.')) return op;  // `...` is not an expression operator
      return BinOp{kPrecRange, 2, NodeKind::ExprRange, false};
    default: return op;
  }
}

// Operands inherit the struct-literal and `let` restrictions but are never
// statements themselves.
ExprMode operand_mode(ExprMode m) { return ExprMode{m.no_struct, false, m.allow_let}; }

// Puts attributes in front of the children already there, which keeps the node in source order
// when they were read before its kind was known. Clearing the source leaves no moved-from elements
// behind.
void prepend(Node& n, Node* attrs) {
  if (attrs == nullptr || attrs->children.empty()) return;
  n.children.insert(n.children.begin(), std::make_move_iterator(attrs->children.begin()),
                    std::make_move_iterator(attrs->children.end()));
  attrs->children.clear();
}

}  // namespace

// Tells whether an expression can end a statement without a `;`. A macro counts by its body's
// first token: `m! { }` does, `m!()` does not. This relies on parse_macro_call keeping the
// delimiters inside the TokenTree.
bool is_block_like(const Node& e) {
  switch (e.kind) {
    case NodeKind::ExprIf:
    case NodeKind::ExprMatch:
    case NodeKind::ExprBlock:
    case NodeKind::ExprUnsafe:
    case NodeKind::ExprWhile:
    case NodeKind::ExprLoop:
    case NodeKind::ExprFor:
    case NodeKind::ExprConst: return true;
    case NodeKind::ExprMacro: {
      const Node* call = e.find(NodeKind::MacroCall);
      const Node* body = call ? call->find(NodeKind::TokenTree) : nullptr;
      return body && !body->children.empty() && body->children.front().token().is_open(Delimiter::Brace);
    }
    case NodeKind::ExprVerbatim: {  // a `try` block
      for (const Element& c : e.children)
        if (c.is_token()) return c.token().is_ident("try");
      return false;
    }
    default: return false;
  }
}

// Precedence climbing: reads one operand, then folds in operators that bind at least as tightly as
// `min_prec`. In statement position a block-like operand ends the expression at once, so in `if a
// {} -b` the `-b` is left for the next statement.
Node ExprGrammar::expr(int min_prec, ExprMode mode) {
  NestingGuard nest(p_);
  if (!nest.ok()) return Node(NodeKind::ExprVerbatim);
  if (cur().peek_punct("..")) return prefix_range(mode);
  Node lhs = prefix(mode, nullptr);
  if (mode.statement && is_block_like(lhs)) return lhs;
  return binary_rest(std::move(lhs), min_prec, mode);
}

// A loop, not a recursion, along a left-nested chain: its length costs no
// stack, only the tree's memory.
Node ExprGrammar::binary_rest(Node lhs, int min_prec, ExprMode mode) {
  bool after_compare = false;
  while (!p_.failed()) {
    BinOp op = peek_binop(cur());
    // kPrecAny stands both for "no operator" and for the loosest `min_prec`, so the second test
    // alone would let a missing operator through when `min_prec` is kPrecAny.
    if (op.prec == kPrecAny || op.prec < min_prec) break;
    // Catches `a < b < c` and `a == b < c`: the right operand stops before the second comparison,
    // which then turns up here. A parenthesised comparison is an operand and does not set the
    // flag.
    if (op.prec == kPrecCompare && after_compare) {
      p_.state.fail(Error::at(cur().span(), "comparison operators cannot be chained"));
      break;
    }
    Node n(op.kind);
    n.children.reserve(2 + static_cast<size_t>(op.len));
    n.push(std::move(lhs));
    for (int i = 0; i < op.len; ++i) p_.bump(n);
    if (op.kind == NodeKind::ExprCast) {
      n.push(p_.parse_type_no_bounds());
    } else if (op.kind == NodeKind::ExprRange) {
      // A range takes no further operator at its level: `a..b..c` and
      // `a..b = c` stop after `a..b`.
      if (op.inclusive || range_end_follows(mode)) n.push(expr(kPrecRange + 1, operand_mode(mode)));
      lhs = std::move(n);
      break;
    } else {
      // One level higher makes operators left-associative: in `a - b - c` the right side reads
      // just `b`, and the loop then folds `(a - b) - c`. Assignment passes its own level, so `a =
      // b = c` reads `b = c` on the right.
      int rhs_prec = op.prec == kPrecAssign ? kPrecAssign : op.prec + 1;
      n.push(expr(rhs_prec, operand_mode(mode)));
    }
    lhs = std::move(n);
    after_compare = op.prec == kPrecCompare;
  }
  return lhs;
}

// Decides whether `a..` has an end. In `for i in 0.. { }` the brace opens the loop body, so under
// no_struct it does not count as the start of an operand.
bool ExprGrammar::range_end_follows(ExprMode mode) const {
  if (!can_begin_expr()) return false;
  return !(mode.no_struct && cur().token().is_open(Delimiter::Brace));
}

Node ExprGrammar::prefix_range(ExprMode mode) {
  Node n(NodeKind::ExprRange);
  bool inclusive = cur().peek_punct("..=");
  // `...` also matches the `..` test that led here, so it must be refused before eat_punct takes
  // its first two dots.
  if (cur().peek_punct("...")) {
    p_.state.fail(Error::at(cur().span(), "unexpected token"));
    return n;
  }
  p_.eat_punct(n, inclusive ? "..=" : "..");
  if (inclusive || range_end_follows(mode)) n.push(expr(kPrecRange + 1, operand_mode(mode)));
  return n;
}

// prefix and operand call each other once per prefix operator, so the guard here bounds the stack
// for a long run such as `!!!!x`.
Node ExprGrammar::operand(ExprMode mode) {
  NestingGuard nest(p_);
  if (!nest.ok()) return Node(NodeKind::ExprVerbatim);
  return prefix(mode, nullptr);
}

Node ExprGrammar::prefix(ExprMode mode, Node* outer_attrs) {
  Node attrs(NodeKind::TokenTree);
  if (outer_attrs) attrs = std::move(*outer_attrs);
  p_.parse_outer_attrs(attrs);
  if (p_.failed()) return attrs;
  const Cursor& c = cur();
  if (char ch = c.punct(); ch != 0) {
    // The operand brings its own postfix chain but no binary operators: `-x.f() + y` becomes
    // `(-(x.f())) + y`.
    if (ch == '-' || ch == '!' || ch == '*') {
      Node n(NodeKind::ExprUnary);
      n.children.reserve(2);
      prepend(n, &attrs);
      p_.bump(n);
      n.push(operand(mode));
      return n;
    }
    // One `&` is taken per call, so `&&x` becomes two nested ExprRef nodes.
    if (ch == '&') {
      Node n(NodeKind::ExprRef);
      n.children.reserve(c.word(1) == "mut" ? 3 : 2);
      prepend(n, &attrs);
      p_.bump(n);
      // `raw` is a modifier only before `const` or `mut`; in `&raw + 1` it is an ordinary name and
      // is left for the operand.
      if (!p_.eat_keyword(n, "mut") && c.peek_keyword("raw") &&
          (c.peek_keyword("const", 1) || c.peek_keyword("mut", 1))) {
        p_.bump(n);
        p_.bump(n);
      }
      n.push(operand(mode));
      return n;
    }
    if (c.peek_punct("..")) {  // `&..x`, `-..x`: rare, but no reason to refuse
      Node n = prefix_range(operand_mode(mode));
      prepend(n, &attrs);
      return n;
    }
  }
  Node e = primary(mode);
  e = postfix_rest(std::move(e), mode);
  // Added after the chain is complete, so the attribute in `#[a] x.f()` belongs to the whole call
  // and not to `x`.
  prepend(e, &attrs);
  return e;
}

// Wraps the expression so far as first child of a new node for each suffix. `x.f()?` becomes an
// ExprTry around an ExprMethodCall around `x`, and being a loop, a long chain uses no extra stack.
Node ExprGrammar::postfix_rest(Node e, ExprMode mode) {
  while (!p_.failed() && !cur().at_end()) {
    const Token& t = cur().token();
    char ch = cur().punct();
    NodeKind kind;
    // `?` and `.` are tested before the statement rule below, so `match x {}.f()` goes on as one
    // expression although `match x {} (a)` does not.
    if (ch == '?') {
      kind = NodeKind::ExprTry;
    } else if (ch == '.' && !cur().peek_punct("..")) {
      kind = NodeKind::ExprField;
    } else if (mode.statement && is_block_like(e)) {
      break;  // `match x {} (a)` is two statements
    } else if (t.is_open(Delimiter::Parenthesis)) {
      kind = NodeKind::ExprCall;
    } else if (t.is_open(Delimiter::Bracket)) {
      kind = NodeKind::ExprIndex;
    } else {
      break;
    }
    Node n(kind);
    switch (kind) {
      case NodeKind::ExprTry: n.children.reserve(2); break;
      case NodeKind::ExprField: n.children.reserve(3); break;  // `e.name`
      // The extra slot is for the callee: `f(a, b)` reserves 1 + 5 = 6. list_room needs the cursor
      // on the Open token, which the test above ensures.
      case NodeKind::ExprCall: n.children.reserve(1 + p_.list_room()); break;
      default: n.children.reserve(4); break;  // `e[i]`
    }
    n.push(std::move(e));
    switch (kind) {
      case NodeKind::ExprTry: p_.bump(n); break;
      case NodeKind::ExprField: dot_suffix(n); break;
      case NodeKind::ExprCall: call_args(n); break;
      default: {
        Cursor outer = p_.enter(n);
        // A fresh ExprMode keeps the caller's restrictions, such as no_struct in an `if`
        // condition, from reaching inside the brackets.
        n.push(expr(kPrecAny, ExprMode{}));
        p_.leave(n, outer);
        break;
      }
    }
    e = std::move(n);
  }
  return e;
}

// Reads the arguments of plain and method calls. An empty list skips the loop, and a trailing
// comma ends it through at_end(). In `f(a b)` the missing comma breaks out, and leave keeps `b` as
// raw leftover.
void ExprGrammar::call_args(Node& n) {
  Cursor outer = p_.enter(n);
  while (!cur().at_end() && !p_.failed()) {
    n.push(expr(kPrecAny, ExprMode{}));
    if (p_.failed() || !p_.eat_punct(n, ",")) break;
  }
  p_.leave(n, outer);
}

namespace {

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char ch : s)
    if (ch < '0' || ch > '9') return false;
  return true;
}

// `0` as in `x.0`, or `0.1` as in `x.0.1` (which the lexer gives as one
// float literal: two field accesses in one token).
bool is_tuple_index(std::string_view text) {
  size_t dot = text.find('.');
  if (dot == std::string_view::npos) return all_digits(text);
  // Both halves must be non-empty digits, so `0.1` passes while `0.`, `1e3` and `0u8` fail.
  return all_digits(text.substr(0, dot)) && all_digits(text.substr(dot + 1));
}

}  // namespace

// Completes the node that postfix_rest opened as ExprField. The kind stays so for `x.f` and `x.0`,
// and changes to ExprAwait or ExprMethodCall once the following tokens show it.
void ExprGrammar::dot_suffix(Node& n) {
  p_.bump(n);  // `.`
  const Cursor& c = cur();
  if (c.at_end()) {
    p_.state.fail_expected("identifier or integer");
    return;
  }
  const Token& t = c.token();
  if (c.word() == "await" && p_.edition != Edition::E2015) {
    n.kind = NodeKind::ExprAwait;
    p_.bump(n);
    return;
  }
  if (at_member_name()) {
    p_.bump(n);
    if (c.peek_punct("::")) {
      n.kind = NodeKind::ExprMethodCall;
      p_.eat_punct(n, "::");
      n.push(p_.parse_generic_args());
      // After `::<T>` a call is required: `x.f::<T>` without parentheses is an error, while plain
      // `x.f` is a field.
      if (!p_.failed() && !p_.expect_group(Delimiter::Parenthesis, "`(`")) return;
    }
    if (!p_.failed() && cur().peek_group(Delimiter::Parenthesis)) {
      n.kind = NodeKind::ExprMethodCall;
      n.children.reserve(n.children.size() + p_.list_room());
      call_args(n);
    }
    return;
  }
  if (t.is_literal() && is_tuple_index(t.text)) {
    p_.bump(n);
    return;
  }
  p_.state.fail_expected("identifier or integer");
}

// ---- token tests -------------------------------------------------------------

namespace {

// Keywords that may begin an expression.
bool is_expr_keyword(Word w) {
  return w == "true" || w == "false" || w == "self" || w == "Self" || w == "super" || w == "crate" || w == "if" ||
         w == "match" || w == "loop" || w == "while" || w == "for" || w == "return" || w == "break" ||
         w == "continue" || w == "let" || w == "unsafe" || w == "async" || w == "move" || w == "static" ||
         w == "const" || w == "yield" || w == "become" || w == "_" || w == "try" || w == "gen";
}

bool is_path_word(Word w) { return w == "self" || w == "Self" || w == "super" || w == "crate"; }

}  // namespace

// Unlike decl::is_strict_keyword, this counts StrictPath words as keywords. Callers that accept
// paths must let `self`, `super` and the like back in through is_path_word.
bool ExprGrammar::is_keyword(Word w) const {
  if (!w) return false;
  switch (w.word_class()) {
    case WordClass::Strict:
    case WordClass::StrictPath: return true;
    case WordClass::Strict2018: return p_.edition != Edition::E2015;
    case WordClass::Strict2024: return p_.edition == Edition::E2024;
    case WordClass::Path:
    case WordClass::Weak: return false;
  }
  return false;
}

bool ExprGrammar::at_member_name() const {
  const Cursor& c = cur();
  return !c.at_end() && c.token().kind == TokenKind::Ident && !is_keyword(c.word());
}

bool ExprGrammar::can_begin_expr() const {
  const Cursor& c = cur();
  if (c.at_end()) return false;
  const Token& t = c.token();
  switch (t.kind) {
    case TokenKind::Literal:
    case TokenKind::Open: return true;
    case TokenKind::Close: return false;
    // A keyword passes only when is_expr_keyword lists it, so `else` does not start an operand.
    case TokenKind::Ident: return !is_keyword(c.word()) || is_expr_keyword(c.word());
    case TokenKind::Punct:
      switch (c.punct()) {
        // Besides the prefix operators, `|` opens a closure, `<` a qualified path, `#` an
        // attribute and `'` a label.
        case '!':
        case '-':
        case '*':
        case '&':
        case '|':
        case '<':
        case '#':
        case '\'': return true;
        case '.': return c.peek_punct("..");
        case ':': return c.peek_punct("::");
        default: return false;
      }
  }
  return false;
}

bool ExprGrammar::at_path_start() const {
  const Cursor& c = cur();
  if (c.at_end()) return false;
  const Token& t = c.token();
  if (t.kind == TokenKind::Ident) return !is_keyword(c.word()) || is_path_word(c.word());
  return c.punct() == '<' || c.peek_punct("::");
}

// Looks ahead on a copy of the cursor for a path without generic arguments, then `!` and a visible
// group. `a::b! { }` matches. `a != b` does not, because `=` follows the `!`, nor does `m! name {
// }`, where an identifier does.
bool ExprGrammar::at_macro_stmt() const {
  Cursor c = cur();
  auto segment = [&](const Cursor& at) {
    if (at.at_end() || at.token().kind != TokenKind::Ident) return false;
    return !is_keyword(at.word()) || is_path_word(at.word());
  };
  // `::` is two punct tokens, hence two steps.
  if (c.peek_punct("::")) c = c.next().next();
  if (!segment(c)) return false;
  c = c.next();
  while (c.peek_punct("::")) {
    c = c.next().next();
    if (!segment(c)) return false;
    c = c.next();
  }
  if (c.punct() != '!') return false;
  const Token* body = c.peek(1);
  return body != nullptr && body->kind == TokenKind::Open && body->delimiter != Delimiter::None;
}

// Returns a cursor past the outer attributes and consumes nothing. An inner attribute `#![…]`
// stops the loop, since `!` and not a bracket follows the `#`.
Cursor ExprGrammar::skip_outer_attrs() const {
  Cursor c = cur();
  while (c.peek_punct("#")) {
    const Token* group = c.peek(1);
    if (group == nullptr || !group->is_open(Delimiter::Bracket)) break;
    c = c.next().next();
  }
  return c;
}

// ---- public entry points -----------------------------------------------------

Node Parser::parse_expr(ExprRestrictions r) {
  // The last member is allow_let, so this entry point does not grant `let` conditions.
  return ExprGrammar(*this).expr(kPrecAny, ExprMode{r.no_struct, r.statement, false});
}

// Peels invisible groups and minus signs by recursion, with a guard at each step, until a literal
// remains. `-1` gives an ExprUnary holding `-` and an ExprLit.
Node Parser::parse_literal_expr() {
  const Cursor& c = cursor();
  if (!c.at_end() && c.token().is_open(Delimiter::None)) {
    NestingGuard nest(*this);
    Node n(NodeKind::ExprGroup);
    if (!nest.ok()) return n;
    Cursor outer = enter(n);
    n.push(parse_literal_expr());
    leave(n, outer);
    return n;
  }
  if (c.punct() == '-') {
    NestingGuard nest(*this);
    Node n(NodeKind::ExprUnary);
    if (!nest.ok()) return n;
    bump(n);
    n.push(parse_literal_expr());
    return n;
  }
  Node n(NodeKind::ExprLit);
  if (c.at_end() || !(c.token().is_literal() || c.word() == "true" || c.word() == "false")) {
    state.fail_expected("literal");
    return n;
  }
  bump(n);
  return n;
}

Node Parser::parse_macro_call(Node path) {
  Node n(NodeKind::MacroCall);
  n.children.reserve(3);  // the path, `!`, the body
  n.push(std::move(path));
  if (!expect_punct(n, "!")) return n;
  // The optional name, as in `macro_rules! name { … }`.
  if (!cursor().at_end() && cursor().token().is_ident()) {
    Node name(NodeKind::Name);
    bump(name);
    n.push(std::move(name));
  }
  if (cursor().at_end() || !cursor().token().is_open() || cursor().token().delimiter == Delimiter::None) {
    state.fail_expected("delimited token tree");
    return n;
  }
  Node body(NodeKind::TokenTree);
  // bump moves a group whole, so the body is kept as raw tokens with both delimiters and its
  // contents are not parsed here.
  bump(body);
  n.push(std::move(body));
  return n;
}

}  // namespace syntax
