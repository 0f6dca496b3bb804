// Patterns.
#include "parser_decl.hpp"

namespace syntax {

using namespace decl;

namespace {

// This also matches the longer `..=` and `...`, which finish_range tells apart.
bool at_range_op(const Cursor& c) { return c.peek_punct(".."); }

// A range bound can follow `..`/`..=`/`...`: a literal, `-`, a path.
bool at_inline_const(const Cursor& c) { return c.peek_keyword("const") && c.next().peek_group(Delimiter::Brace); }

// Used for `..` alone, whose end is optional: in `[5.., x]` the comma is no bound, so the range
// stays open.
bool at_range_end(const Parser& p) {
  const Cursor& c = p.cursor();
  return c.peek_literal() || c.peek_punct("-") || peek_path_start(p) || at_inline_const(c);
}

// The caller must have seen at_inline_const, because the first bump takes `const` unchecked.
Node parse_inline_const(Parser& p) {
  Node n(NodeKind::ExprConst);
  p.bump(n);
  n.push(p.parse_block());
  return n;
}

Node parse_range_bound(Parser& p) {
  const Cursor& c = p.cursor();
  if (c.peek_literal() || c.peek_punct("-")) return p.parse_literal_expr();
  if (at_inline_const(c)) return parse_inline_const(p);
  if (!peek_path_start(p)) {
    p.state.fail_expected("literal or path");
    return Node(NodeKind::ExprPath);
  }
  Node path = p.parse_path(PathStyle::Expr);
  // The path node is relabelled as an expression, not wrapped in another node.
  path.kind = NodeKind::ExprPath;
  return path;
}

// The range operator and its end, the start (if any) already in `n`.
Node finish_range(Parser& p, Node n) {
  n.kind = NodeKind::PatRange;
  bool inclusive = p.cursor().peek_punct("..=") || p.cursor().peek_punct("...");
  // Operators are taken one character at a time: two bumps for `..`, a third for the `=` or last
  // dot. So `1..=9` yields the start, `.`, `.`, `=` and the end.
  p.bump(n);
  p.bump(n);
  if (inclusive) p.bump(n);
  // An inclusive range must have an end, so parse_range_bound is called without a peek and fails
  // if none is there.
  if (inclusive ? !p.failed() : at_range_end(p)) n.push(parse_range_bound(p));
  return n;
}

// `( … )` or `[ … ]` of patterns, each of which may have alternatives.
void parse_pat_list(Parser& p, Node& n, bool& comma) {
  // `comma` is only ever set to true here, so the caller must start it as false. It lets the
  // caller tell `(a)` from `(a,)`.
  n.children.reserve(n.children.size() + p.list_room());
  Cursor outer = p.enter(n);
  while (!p.cursor().at_end()) {
    n.push(p.parse_pat());
    if (p.failed()) return;
    if (!p.eat_punct(n, ",")) break;
    comma = true;
  }
  p.leave(n, outer);
}

Node parse_struct_fields(Parser& p, Node n) {
  n.kind = NodeKind::PatStruct;
  n.children.reserve(n.children.size() + p.list_room());
  Cursor outer = p.enter(n);
  while (!p.cursor().at_end()) {
    Node field(NodeKind::PatField);
    p.parse_outer_attrs(field);
    if (p.failed()) return n;
    // `..` must come last, so the loop ends without looking for a comma. No field is made for it,
    // and attributes read ahead of it move to the struct pattern itself.
    if (p.cursor().peek_punct("..")) {
      append_children(n, std::move(field.children));
      p.bump(n);
      p.bump(n);
      break;
    }
    const Cursor& c = p.cursor();
    // This is the `x: pat` or `0: pat` form. Anything else is shorthand such as `ref mut x`, which
    // binds the field under its own name.
    if ((peek_name(p) || c.peek_literal()) && peek_single(c.next(), ':')) {
      p.bump(field);
      p.bump(field);
      field.push(p.parse_pat());
    } else {
      p.eat_keyword(field, "box");
      p.eat_keyword(field, "ref");
      p.eat_keyword(field, "mut");
      if (!eat_ident_token(p, field)) {
        p.state.fail_expected("identifier");
        return n;
      }
    }
    n.push(std::move(field));
    if (p.failed() || !p.eat_punct(n, ",")) break;
  }
  if (p.failed()) return n;
  p.leave(n, outer);
  return n;
}

Node parse_ident_pat(Parser& p) {
  Node n(NodeKind::PatIdent);
  p.eat_keyword(n, "ref");
  p.eat_keyword(n, "mut");
  if (!eat_ident_token(p, n) && !p.eat_keyword(n, "self")) {
    p.state.fail_expected("identifier");
    return n;
  }
  if (peek_single(p.cursor(), '@')) {
    p.bump(n);
    // Alternatives are not read here, so `x @ A | B` groups as `(x @ A) | B`, with the `|` left to
    // parse_pat.
    n.push(p.parse_pat_no_alt());
  }
  return n;
}

// A pattern that starts with a path.
Node parse_path_pat(Parser& p) {
  const Cursor& c = p.cursor();
  Cursor after = c.next();
  bool plain = peek_name(p) || c.word() == "self";
  // A single name with no path, call, brace, macro or range after it is read as a binding. A
  // constant or unit variant such as `None` looks the same and also becomes PatIdent, since syntax
  // alone cannot tell them apart.
  if (plain && !after.peek_punct("::") && !after.peek_group(Delimiter::Parenthesis) &&
      !after.peek_group(Delimiter::Brace) && !peek_single(after, '!') && !at_range_op(after)) {
    return parse_ident_pat(p);
  }
  Node path = p.parse_path(PathStyle::Expr);
  if (p.failed()) return path;
  // The cursor is now past the whole path, whereas `after` stood past its first word only.
  const Cursor& next = p.cursor();
  if (peek_single(next, '!')) {
    Node n(NodeKind::PatMacro);
    n.push(p.parse_macro_call(std::move(path)));
    return n;
  }
  Node n(NodeKind::PatPath);
  if (next.peek_group(Delimiter::Parenthesis)) {
    n.kind = NodeKind::PatTupleStruct;
    n.push(std::move(path));
    bool comma = false;
    parse_pat_list(p, n, comma);
    return n;
  }
  if (next.peek_group(Delimiter::Brace)) {
    n.push(std::move(path));
    return parse_struct_fields(p, std::move(n));
  }
  if (at_range_op(next)) {
    // As a range start the path counts as an expression, like the bound that parse_range_bound
    // returns.
    path.kind = NodeKind::ExprPath;
    n.push(std::move(path));
    return finish_range(p, std::move(n));
  }
  n.push(std::move(path));
  return n;
}

}  // namespace

Node Parser::parse_pat() {
  Node alts(NodeKind::PatOr);
  bool leading = peek_single(cursor(), '|');
  if (leading) bump(alts);
  alts.push(parse_pat_no_alt());
  while (!failed() && peek_single(cursor(), '|')) {
    bump(alts);
    alts.push(parse_pat_no_alt());
  }
  // A lone pattern is moved out of the wrapper, so `a` gives no PatOr. `| a` keeps it, so that the
  // leading bar is not lost.
  if (!leading && alts.children.size() == 1) return std::move(*alts.children.front().node());
  return alts;
}

Node Parser::parse_pat_no_alt() {
  // Every nested pattern in these functions comes back through here, directly or by way of
  // parse_pat, so this one guard covers their recursion.
  DepthGuard depth(*this);
  if (!depth.ok) return Node(NodeKind::PatVerbatim);
  const Cursor& c = cursor();
  if (c.at_end()) {
    state.fail_expected("pattern");
    return Node(NodeKind::PatVerbatim);
  }
  const Token& t = c.token();
  Word w = c.word();
  // An identifier that is no word the grammar knows can only begin a path
  // or name a binding, as most patterns do.
  if (t.is_ident() && !w) return parse_path_pat(*this);
  // An invisible group, such as a substituted macro fragment, keeps its own node and may hold
  // alternatives.
  if (t.is_open(Delimiter::None)) {
    Node n(NodeKind::PatGroup);
    Cursor outer = enter(n);
    n.push(parse_pat());
    if (failed()) return n;
    leave(n, outer);
    return n;
  }
  if (t.is_open(Delimiter::Parenthesis)) {
    Node n(NodeKind::PatTuple);
    bool comma = false;
    parse_pat_list(*this, n, comma);
    // The delimiters are children too: `(a)` has three and no comma, so it is a parenthesised
    // pattern. `()` has two, `(a,)` has four, and `(..)` is kept as a tuple by the next test.
    bool single = !comma && n.children.size() == 3 && n.children[1].is_node();
    if (single && !n.children[1].node()->is(NodeKind::PatRest)) n.kind = NodeKind::PatParen;
    return n;
  }
  if (t.is_open(Delimiter::Bracket)) {
    Node n(NodeKind::PatSlice);
    bool comma = false;
    parse_pat_list(*this, n, comma);
    return n;
  }
  // Only one `&` is taken per call, so `&&x` becomes a PatRef inside a PatRef.
  if (c.punct() == '&') {
    Node n(NodeKind::PatRef);
    n.children.reserve(c.word(1) == "mut" ? 3 : 2);
    bump(n);
    eat_keyword(n, "mut");
    n.push(parse_pat_no_alt());
    return n;
  }
  if (c.peek_punct("..")) {
    if (c.peek_punct("..=") || c.peek_punct("...")) return finish_range(*this, Node());
    Node n(NodeKind::PatRest);
    bump(n);
    bump(n);
    return n;
  }
  if (w == "_") {
    Node n(NodeKind::PatWild);
    bump(n);
    return n;
  }
  if (w == "box") {
    // `box p` is unstable: its tokens are kept raw.
    Node n(NodeKind::PatVerbatim);
    bump(n);
    // Parsing the inner pattern finds where it ends; printing it then turns the result back into
    // tokens.
    Node inner = parse_pat_no_alt();
    for (Token& tok : print(inner)) n.push(std::move(tok));
    return n;
  }
  if (at_inline_const(c)) {
    Node start = parse_inline_const(*this);
    if (failed() || !at_range_op(cursor())) {
      // The block stays ExprConst when it is the start of a range and becomes PatConst when it
      // stands alone.
      start.kind = NodeKind::PatConst;
      return start;
    }
    Node n;
    n.push(std::move(start));
    return finish_range(*this, std::move(n));
  }
  if (w == "ref" || w == "mut") return parse_ident_pat(*this);
  if (c.peek_literal() || c.peek_punct("-") || w == "true" || w == "false") {
    Node n(NodeKind::PatLit);
    // `true` and `false` are identifier tokens, so their literal node is built by hand.
    if (t.is_ident()) {
      Node lit(NodeKind::ExprLit);
      bump(lit);
      n.push(std::move(lit));
    } else {
      n.push(parse_literal_expr());
    }
    // finish_range changes the kind to PatRange, with the literal kept as its first child.
    if (!failed() && at_range_op(cursor())) return finish_range(*this, std::move(n));
    return n;
  }
  // This comes after the keyword cases, so words with a pattern form of their own are not taken
  // for paths.
  if (peek_path_start(*this) || w == "self") return parse_path_pat(*this);
  state.fail_expected("pattern");
  return Node(NodeKind::PatVerbatim);
}

}  // namespace syntax
