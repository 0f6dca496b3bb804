// Generic parameters, where clauses, `for<…>` binders and bounds.
#include "parser_decl.hpp"

namespace syntax {

using namespace decl;

namespace decl {

bool peek_generic_params(const Parser& p) {
  // After `impl`, `<` opens the parameters unless it starts a qualified self
  // type (`impl <T as A>::B {}`): parameters are `<>`, `<#`, `<'a`,
  // `<const`, or `<T` followed by `>`, `,`, `:` or `=`.
  const Cursor& c = p.cursor();
  if (!c.peek_punct("<")) return false;
  const Token* t = c.peek(1);
  if (t == nullptr) return false;
  if (t->is_punct('>') || t->is_punct('#') || c.word(1) == "const") return true;
  // A lifetime is two trees, or one when it came in as a `$l:lifetime`.
  bool lifetime = peek_lifetime_at(c, 1);
  // Index of the tree after the name: in `<T,` it is 2, in `<'a,` it is 3 because the quote and
  // the name are separate, and for a lifetime in an invisible group it is 2 again.
  unsigned after_name = lifetime && !peek_invisible(c, 1) ? 3 : 2;
  if (!t->is_ident() && !lifetime) return false;
  const Token* after = c.peek(after_name);
  Cursor at = c.next().next();
  if (after_name == 3) at = at.next();
  // In `impl <T as A>::B` the tree found is `as`, so the answer is no; `peek_single` keeps the
  // first colon of `<T::C as A>` from passing for `T:`.
  return after != nullptr && (after->is_punct('>') || after->is_punct(',') || peek_single(at, ':') ||
                              peek_single(at, '='));
}

}  // namespace decl

namespace {

void parse_lifetime_bounds(Parser& p, Node& into) {
  // Both an empty list, `'a:`, and a trailing `+` are accepted, because each turn asks again
  // whether a lifetime follows.
  while (peek_lifetime_at(p.cursor(), 0) || peek_invisible(p.cursor())) {
    into.push(p.parse_lifetime());
    if (p.failed() || !p.eat_punct(into, "+")) return;
  }
}

// Attributes come before the token that tells the kind, so they are collected in a spare node and
// moved to the front of the real one.
Node parse_generic_param(Parser& p) {
  Node attrs(NodeKind::Verbatim);
  p.parse_outer_attrs(attrs);
  if (p.failed()) return attrs;
  Lookahead look(p.cursor());
  if (look.check(peek_lifetime_at(p.cursor(), 0), "lifetime")) {
    Node n(NodeKind::LifetimeParam);
    append_children(n, std::move(attrs.children));
    n.push(p.parse_lifetime());
    if (peek_single(p.cursor(), ':')) {
      p.bump(n);
      parse_lifetime_bounds(p, n);
    }
    return n;
  }
  if (look.peek_keyword("const")) {
    Node n(NodeKind::ConstParam);
    append_children(n, std::move(attrs.children));
    p.bump(n);
    if (!eat_ident_token(p, n)) {
      p.state.fail_expected("identifier");
      return n;
    }
    if (!p.expect_punct(n, ":")) return n;
    n.push(parse_type(p, true));
    if (!p.failed() && peek_single(p.cursor(), '=')) {
      p.bump(n);
      n.push(parse_const_arg(p));
    }
    return n;
  }
  if (look.check(peek_name(p), "identifier")) {
    Node n(NodeKind::TypeParam);
    append_children(n, std::move(attrs.children));
    if (peek_single(p.cursor().next(), ':')) n.children.reserve(n.children.size() + 3);  // `T: Bound`
    p.bump(n);
    if (peek_single(p.cursor(), ':')) {
      p.bump(n);
      p.parse_bounds(n);
    }
    if (!p.failed() && peek_single(p.cursor(), '=')) {
      p.bump(n);
      n.push(parse_type(p, true));
    }
    return n;
  }
  // The caller stops at `>` by itself, so this peek cannot succeed; it only adds `>` to what the
  // error says was expected.
  look.peek_punct(">");
  p.state.fail(look.error());
  return attrs;
}

}  // namespace

Node Parser::parse_generic_params() {
  Node n(NodeKind::GenericParams);
  n.children.reserve(3);  // `<`, a parameter, `>`
  if (!expect_punct(n, "<")) return n;
  // `<>` and a trailing comma both end here; a missing comma leaves the loop and is reported by
  // the `>` check below.
  while (!cursor().peek_punct(">")) {
    n.push(parse_generic_param(*this));
    if (failed() || !eat_punct(n, ",")) break;
  }
  if (!failed()) expect_punct(n, ">");
  return n;
}

Node Parser::parse_for_binder() {
  Node n(NodeKind::ForBinder);
  if (expect_keyword(n, "for")) n.push(parse_generic_params());
  return n;
}

Node Parser::parse_where_clause() {
  Node n(NodeKind::WhereClause);
  if (!expect_keyword(n, "where")) return n;
  for (;;) {
    const Cursor& c = cursor();
    // Tested before each predicate, so an empty clause and `where T: A, {` are both accepted; the
    // token that ends the clause is left for the caller.
    if (c.at_end() || c.peek_group(Delimiter::Brace) || c.peek_punct(";") || peek_single(c, '=')) break;
    Node pred(NodeKind::WherePred);
    pred.children.reserve(3);  // `T`, `:`, a bound
    if (peek_lifetime_at(c, 0)) {
      pred.push(parse_lifetime());
      if (failed() || !expect_punct(pred, ":")) return n;
      parse_lifetime_bounds(*this, pred);
    } else {
      if (cursor().peek_keyword("for")) pred.push(parse_for_binder());
      if (failed()) return n;
      pred.push(decl::parse_type(*this, true));
      if (failed() || !expect_punct(pred, ":")) return n;
      parse_bounds(pred);
    }
    n.push(std::move(pred));
    if (failed() || !eat_punct(n, ",")) break;
  }
  return n;
}

namespace {

// Tells parse_bounds whether another bound begins. A false answer is no error: it ends the list
// after `T:` or after a trailing `+`.
bool at_bound(const Parser& p) {
  const Cursor& c = p.cursor();
  if (c.at_end()) return false;
  if (peek_lifetime_at(c, 0) || c.peek_group(Delimiter::Parenthesis) || peek_invisible(c)) return true;
  if (c.peek_punct("?") || c.peek_punct("~") || c.peek_punct("::") || peek_single(c, '!')) return true;
  if (c.peek_keyword("for") || c.peek_keyword("const") || c.peek_keyword("async")) return true;
  if (c.peek_keyword("use")) return peek_punct_at(c, 1, "<");
  return peek_path_ident(p);
}

Node parse_use_bound(Parser& p) {
  Node n(NodeKind::UseBound);
  p.bump(n);
  if (!p.expect_punct(n, "<")) return n;
  while (!p.cursor().peek_punct(">")) {
    if (peek_lifetime_at(p.cursor(), 0)) {
      n.push(p.parse_lifetime());
    } else if (p.cursor().peek_ident()) {
      p.bump(n);
    } else {
      p.state.fail_expected("lifetime or identifier");
      return n;
    }
    if (p.failed() || !p.eat_punct(n, ",")) break;
  }
  if (!p.failed()) p.expect_punct(n, ">");
  return n;
}

// Declared ahead because a parenthesised trait bound holds a bound again.
Node parse_bound(Parser& p);

Node parse_trait_bound(Parser& p) {
  Node n(NodeKind::TraitBound);
  if (p.cursor().peek_group(Delimiter::Parenthesis)) {
    Cursor outer = p.enter(n);
    n.push(parse_bound(p));
    if (p.failed()) return n;
    p.leave(n, outer);
    return n;
  }
  if (p.cursor().peek_keyword("for")) n.push(p.parse_for_binder());
  // Modifiers and binders are taken in any order and number until something else comes; the
  // failure test is at the top because a binder read just before may have failed.
  for (;;) {
    if (p.failed()) return n;
    const Cursor& c = p.cursor();
    if (c.peek_punct("?") || peek_single(c, '!')) {
      p.bump(n);
    } else if (c.peek_punct("~") && peek_kw(c, 1, "const")) {
      p.bump(n);
      p.bump(n);
    } else if (c.peek_keyword("const") || c.peek_keyword("async")) {
      p.bump(n);
    } else if (c.peek_keyword("for")) {
      n.push(p.parse_for_binder());
    } else {
      break;
    }
  }
  // A path substituted by a macro can arrive as one invisible group; entering it through `n` keeps
  // its delimiters in the tree.
  if (peek_invisible(p.cursor())) {
    Cursor outer = p.enter(n);
    n.push(p.parse_path(PathStyle::Type));
    if (p.failed()) return n;
    p.leave(n, outer);
    return n;
  }
  n.push(p.parse_path(PathStyle::Type));
  return n;
}

Node parse_bound(Parser& p) {
  // Parentheses can nest bounds to any depth, as in `((A))`, so each level passes through the
  // guard before it recurses.
  DepthGuard depth(p);
  if (!depth.ok) return Node(NodeKind::TraitBound);
  if (peek_lifetime_at(p.cursor(), 0)) {
    Node n(NodeKind::LifetimeBound);
    n.push(p.parse_lifetime());
    return n;
  }
  if (p.cursor().peek_keyword("use") && peek_punct_at(p.cursor(), 1, "<")) return parse_use_bound(p);
  return parse_trait_bound(p);
}

}  // namespace

// With allow_plus false at most one bound is read and a following `+` stays unread. Reading none
// is not a failure.
void Parser::parse_bounds(Node& into, bool allow_plus) {
  while (at_bound(*this)) {
    into.push(parse_bound(*this));
    if (failed() || !allow_plus || !eat_punct(into, "+")) return;
  }
}

}  // namespace syntax
