// Paths in their three styles, generic arguments and const arguments.
#include "parser_decl.hpp"

namespace syntax {

using namespace decl;

namespace {

Node parse_paren_args(Parser& p) {
  Node n(NodeKind::ParenArgs);
  n.children.reserve(p.list_room() + (p.cursor().next().peek_punct("->") ? 1 : 0));
  Cursor outer = p.enter(n);
  while (!p.cursor().at_end()) {
    n.push(decl::parse_type(p, true));
    if (p.failed() || !p.eat_punct(n, ",")) break;
  }
  if (p.failed()) return n;
  p.leave(n, outer);
  if (p.cursor().peek_punct("->")) n.push(parse_ret_type(p, false));
  return n;
}

// Generic arguments or `Fn()` sugar at `c`, after a segment's identifier.
// Told by the character after the identifier, which is rarely `:` or `<`.
bool at_segment_args(const Cursor& c, PathStyle style) {
  if (style == PathStyle::Mod) return false;
  char next = c.punct();
  // `::<`: the `::` is two trees, so `<` is two ahead.
  if (next == ':') return c.peek_punct("::") && peek_punct_at(c, 2, "<");
  if (style != PathStyle::Type) return false;
  if (next == '<') return !c.peek_punct("<=");
  return c.peek_group(Delimiter::Parenthesis);
}

}  // namespace

// A segment's identifier goes into the path as it is; one with arguments
// (or written as an invisible group) is a PathSegment node. Most segments
// are a bare name, and a node for each was a third of a signature's nodes.
void decl::parse_segment(Parser& p, Node& path, PathStyle style) {
  const Cursor& c = p.cursor();
  if (c.token().is_ident() && !at_segment_args(c.next(), style)) return p.bump(path);
  Node seg(NodeKind::PathSegment);
  p.bump(seg);
  if (at_segment_args(c, style)) {
    if (c.peek_punct("::")) p.eat_punct(seg, "::");
    seg.push(c.peek_group(Delimiter::Parenthesis) ? parse_paren_args(p) : p.parse_generic_args());
  }
  path.push(std::move(seg));
}

namespace {

Node parse_qself(Parser& p) {
  Node q(NodeKind::QSelf);
  p.bump(q);
  q.push(decl::parse_type(p, true));
  if (p.failed()) return q;
  if (p.eat_keyword(q, "as")) q.push(p.parse_path(PathStyle::Type));
  if (!p.failed()) p.expect_punct(q, ">");
  return q;
}

// How many `:: segment` follow at the cursor before anything else (generic
// arguments, say): each is three children of the path.
uint32_t segments_ahead(const Parser& p) {
  uint32_t n = 0;
  for (Cursor k = p.cursor(); k.peek_punct("::"); k = k.next(), ++n) {
    k = k.next().next();
    if (k.at_end() || !k.token().is_ident() || is_strict_keyword(k.word(), p.edition)) break;
  }
  return n;
}

// Appends `segment (:: segment)*` to `path`, the first segment given.
void parse_path_rest(Parser& p, Node& path, PathStyle style) {
  // Most paths are one segment, and only a `::` goes on to another.
  if (p.cursor().punct() != ':') return;
  if (uint32_t more = segments_ahead(p)) path.children.reserve(path.children.size() + 3 * more);
  while (!p.failed() && p.cursor().peek_punct("::") && peek_path_ident(p, 2)) {
    p.eat_punct(path, "::");
    parse_segment(p, path, style);
  }
}

}  // namespace

Node Parser::parse_path(PathStyle style) {
  Node path(NodeKind::Path);
  DepthGuard depth(*this);
  if (!depth.ok) return path;
  if (style != PathStyle::Mod && cursor().peek_punct("<")) {
    path.push(parse_qself(*this));
    if (failed() || !expect_punct(path, "::")) return path;
  } else {
    eat_punct(path, "::");
  }
  if (!peek_path_ident(*this)) {
    state.fail_expected("identifier");
    return path;
  }
  parse_segment(*this, path, style);
  parse_path_rest(*this, path, style);
  return path;
}

namespace {

bool at_const_arg(const Parser& p) {
  const Cursor& c = p.cursor();
  return c.peek_literal() || c.peek_punct("-") || c.peek_group(Delimiter::Brace) || c.peek_keyword("true") ||
         c.peek_keyword("false");
}

// `Item = Type`, `Item: Bounds`, `N = 3` after `Item GenericArgs?`, held in `n`.
Node finish_assoc_arg(Parser& p, Node n) {
  if (peek_single(p.cursor(), ':')) {
    n.kind = NodeKind::AssocTypeArg;
    p.bump(n);
    p.parse_bounds(n);
    return n;
  }
  p.bump(n);  // `=`
  if (at_const_arg(p)) {
    n.kind = NodeKind::AssocConstArg;
    n.push(parse_const_arg(p));
  } else {
    n.kind = NodeKind::AssocTypeArg;
    n.push(decl::parse_type(p, true));
  }
  return n;
}

bool at_assoc_separator(const Cursor& c) { return peek_single(c, '=') || peek_single(c, ':'); }

Node parse_generic_arg(Parser& p) {
  const Cursor& c = p.cursor();
  if (peek_lifetime_at(c, 0)) {
    Node n(NodeKind::LifetimeArg);
    n.push(p.parse_lifetime());
    return n;
  }
  if (at_const_arg(p) || (peek_invisible(c) && at_const_arg(Parser(c.inside(), p.edition)))) {
    Node n(NodeKind::ConstArg);
    n.push(parse_const_arg(p));
    return n;
  }
  if (peek_name(p) && at_assoc_separator(c.next())) {
    Node n(NodeKind::AssocTypeArg);
    p.bump(n);
    return finish_assoc_arg(p, std::move(n));
  }
  if (peek_name(p) && peek_single(c.next(), '<')) {
    // `Item<'a> = …` binds an associated type; otherwise the segment begins
    // a type path (`Vec<T>`), read on from here.
    Node seg(NodeKind::PathSegment);
    p.bump(seg);
    seg.push(p.parse_generic_args());
    if (p.failed()) return seg;
    if (at_assoc_separator(p.cursor())) return finish_assoc_arg(p, std::move(seg));
    Node path(NodeKind::Path);
    path.push(std::move(seg));
    parse_path_rest(p, path, PathStyle::Type);
    Node n(NodeKind::TypeArg);
    if (p.failed()) return n;
    n.push(finish_path_type(p, std::move(path), true));
    return n;
  }
  Node n(NodeKind::TypeArg);
  n.push(decl::parse_type(p, true));
  return n;
}

}  // namespace

Node Parser::parse_generic_args() {
  Node n(NodeKind::GenericArgs);
  n.children.reserve(3);  // `<`, an argument, `>`
  DepthGuard depth(*this);
  if (!depth.ok || !expect_punct(n, "<")) return n;
  while (!cursor().peek_punct(">")) {
    n.push(parse_generic_arg(*this));
    if (failed() || !eat_punct(n, ",")) break;
  }
  if (!failed()) expect_punct(n, ">");
  return n;
}

namespace decl {

Node parse_const_arg(Parser& p) {
  const Cursor& c = p.cursor();
  if (peek_invisible(c)) {
    Node n(NodeKind::ExprGroup);
    Cursor outer = p.enter(n);
    n.push(p.parse_expr());
    if (p.failed()) return n;
    p.leave(n, outer);
    return n;
  }
  if (c.peek_group(Delimiter::Brace)) {
    Node n(NodeKind::ExprBlock);
    n.push(p.parse_block());
    return n;
  }
  if (c.peek_keyword("true") || c.peek_keyword("false")) {
    Node n(NodeKind::ExprLit);
    p.bump(n);
    return n;
  }
  if (c.peek_literal() || c.peek_punct("-")) return p.parse_literal_expr();
  if (peek_path_start(p)) {
    Node path = p.parse_path(PathStyle::Expr);
    path.kind = NodeKind::ExprPath;
    return path;
  }
  p.state.fail_expected("const argument");
  return Node(NodeKind::ExprVerbatim);
}

}  // namespace decl

}  // namespace syntax
