// Types.
#include "parser_decl.hpp"

namespace syntax {

using namespace decl;

namespace {

// Reads one Rust type at the parser's cursor into a Node that keeps delimiters and separators as
// children. decl::parse_type picks a form from the first token and hands over to a helper, and the
// helpers come back to it for nested types. allow_plus travels along to say whether a following
// `+` may be taken as more bounds. Errors are recorded in the parser's state, not returned, so a
// node handed back counts only while failed() is false.
Node finish_bare_trait_object(Parser& p, Node first_bound, bool allow_plus);

// `(Trait) + Send`: a parenthesised path starts a bare trait object.
Node paren_bound_object(Parser& p, Node paren) {
  // Relies on the caller having checked that `paren` holds exactly `(`, a path type and `)`. For
  // `(Trait) + Send` the outer bound becomes `(`, an inner bound, `)`, and the path goes back from
  // TypePath to Path because it now names a trait.
  Node bound(NodeKind::TraitBound);
  Node inner(NodeKind::TraitBound);
  Node& path = *paren.children[1].node();
  path.kind = NodeKind::Path;
  inner.push(std::move(path));
  bound.push(std::move(paren.children[0].token()));
  bound.push(std::move(inner));
  bound.push(std::move(paren.children[2].token()));
  return finish_bare_trait_object(p, std::move(bound), true);
}

Node parse_paren_type(Parser& p, bool allow_plus) {
  Node n(NodeKind::TypeTuple);
  n.children.reserve(p.list_room());
  Cursor outer = p.enter(n);
  bool comma = false;
  while (!p.cursor().at_end()) {
    n.push(decl::parse_type(p, true));
    if (p.failed()) return n;
    if (!p.eat_punct(n, ",")) break;
    comma = true;
  }
  // The closing delimiter is not in yet, so two children mean `(` and one type. `(T)` becomes
  // TypeParen, while `()` with one child and `(T,)` with its comma stay tuples.
  if (!comma && n.children.size() == 2) n.kind = NodeKind::TypeParen;
  p.leave(n, outer);
  // Only a lone path in parentheses can turn out to be a bound. After `(&T)`, or where allow_plus
  // is false, the `+` is left for the caller.
  if (allow_plus && n.is(NodeKind::TypeParen) && n.children.size() == 3 &&
      n.children[1].node()->is(NodeKind::TypePath) && p.cursor().peek_punct("+"))
    return paren_bound_object(p, std::move(n));
  return n;
}

Node parse_bracket_type(Parser& p) {
  Node n(NodeKind::TypeSlice);
  n.children.reserve(3);  // `[`, the type, `]`
  Cursor outer = p.enter(n);
  n.push(decl::parse_type(p, true));
  if (p.failed()) return n;
  if (p.cursor().punct() == ';') n.children.reserve(5);  // `;` and the length
  // The node starts as a slice and changes kind only when `;` shows up: `[u8]` ends with three
  // children, `[u8; 4]` with five.
  if (p.eat_punct(n, ";")) {
    n.kind = NodeKind::TypeArray;
    n.push(p.parse_expr());
    if (p.failed()) return n;
  }
  p.leave(n, outer);
  return n;
}

Node parse_ref_type(Parser& p) {
  Node n(NodeKind::TypeRef);
  n.children.reserve(3);  // `&`, a lifetime or `mut`, the type
  p.bump(n);
  if (peek_lifetime_at(p.cursor(), 0)) n.push(p.parse_lifetime());
  p.eat_keyword(n, "mut");
  // No `+` is taken here, so in `&A + B` the reference covers `A` alone and the cursor stops
  // before `+`.
  n.push(decl::parse_type(p, false));
  return n;
}

Node parse_ptr_type(Parser& p) {
  Node n(NodeKind::TypePtr);
  n.children.reserve(3);  // `*`, `const` or `mut`, the type
  p.bump(n);
  // Both peeks go through one Lookahead, which then makes the error. `*T` therefore fails here,
  // with only the `*` taken.
  Lookahead look(p.cursor());
  if (!look.peek_keyword("const") && !look.peek_keyword("mut")) {
    p.state.fail(look.error());
    return n;
  }
  p.bump(n);
  n.push(decl::parse_type(p, false));
  return n;
}

// `unsafe? extern "abi"? fn(…) -> R`, after an optional binder.
Node parse_fn_ptr(Parser& p, Node n) {
  // `n` comes in empty or with a `for<…>` binder as its first child, so only its kind is set and
  // the rest is appended behind the binder.
  n.kind = NodeKind::TypeFnPtr;
  p.eat_keyword(n, "unsafe");
  if (p.cursor().peek_keyword("extern")) n.push(parse_abi(p));
  if (p.failed() || !p.expect_keyword(n, "fn")) return n;
  n.push(parse_param_list(p, ParamMode::Anonymous));
  if (!p.failed() && p.cursor().peek_punct("->")) n.push(parse_ret_type(p, false));
  return n;
}

// `kw bound (+ bound)*` for `impl` and `dyn`.
Node parse_bounded_type(Parser& p, NodeKind kind, bool allow_plus) {
  Node n(kind);
  p.bump(n);
  p.parse_bounds(n, allow_plus);
  // A single child is the keyword itself, meaning parse_bounds found nothing, as in `dyn` right
  // before `>`.
  if (!p.failed() && n.children.size() == 1) p.state.fail_expected("trait bound");
  return n;
}

// Further `+ bound`s of a bare trait object whose first bound is in `n`.
Node finish_bare_trait_object(Parser& p, Node first_bound, bool allow_plus) {
  Node n(NodeKind::TypeDynTrait);
  n.push(std::move(first_bound));
  // For `A + B + C` the first bound and `+` are already in `n` when parse_bounds appends `B + C`.
  // With allow_plus false the object keeps its single bound.
  if (allow_plus && p.eat_punct(n, "+")) p.parse_bounds(n, true);
  return n;
}

// Tells `dyn` the keyword from `dyn` the plain name; on false, parse_type goes on to its path
// test.
bool dyn_keyword(const Parser& p) {
  const Cursor& c = p.cursor();
  if (!peek_kw(c, 0, "dyn")) return false;
  if (p.edition != Edition::E2015) return true;
  // In 2015 `dyn` is a keyword only before something that starts a bound.
  Cursor after = c.next();
  // `dyn::Foo` and `dyn<T>` are paths to something called `dyn`. The `as` exception below does the
  // same for `<dyn as Trait>`, where the next word is an identifier but starts no bound.
  if (after.at_end() || after.peek_punct("::") || after.peek_punct("<")) return false;
  return peek_lifetime_at(after, 0) || after.peek_punct("?") || after.peek_keyword("for") ||
         after.peek_group(Delimiter::Parenthesis) || (after.token().is_ident() && !peek_kw(after, 0, "as"));
}

}  // namespace

namespace decl {

// Takes a path that has already been read and decides by what follows: `!` makes a macro type, an
// allowed `+` makes the path the first bound of a trait object, and otherwise the node is
// relabelled in place as a TypePath.
Node finish_path_type(Parser& p, Node path, bool allow_plus) {
  if (peek_single(p.cursor(), '!')) {
    Node n(NodeKind::TypeMacro);
    n.push(p.parse_macro_call(std::move(path)));
    return n;
  }
  if (allow_plus && p.cursor().peek_punct("+")) {
    Node bound(NodeKind::TraitBound);
    bound.push(std::move(path));
    return finish_bare_trait_object(p, std::move(bound), true);
  }
  path.kind = NodeKind::TypePath;
  return path;
}

Node parse_path_type(Parser& p, bool allow_plus) {
  Node path = p.parse_path(PathStyle::Type);
  if (p.failed()) return path;
  return finish_path_type(p, std::move(path), allow_plus);
}

Node parse_type(Parser& p, bool allow_plus) {
  // Nested types come back through this function, so guarding here bounds the recursion for all
  // the forms.
  DepthGuard depth(p);
  if (!depth.ok) return Node(NodeKind::TypeVerbatim);
  const Cursor& c = p.cursor();
  if (c.at_end()) {
    p.state.fail_expected("type");
    return Node(NodeKind::TypeVerbatim);
  }
  const Token& t = c.token();
  Word w = c.word();
  // An identifier that is no word the grammar knows (`u8`, `Vec`, `T`) can
  // only begin a path, and most types are one.
  if (t.is_ident() && !w) return parse_path_type(p, allow_plus);
  if (t.is_open(Delimiter::None)) {
    Node n(NodeKind::TypeGroup);
    Cursor outer = p.enter(n);
    // The group's own delimiters limit the type, so `+` is allowed again whatever the caller
    // passed: `&$t` with `A + B` in the group refers to the whole of it.
    n.push(parse_type(p, true));
    if (p.failed()) return n;
    p.leave(n, outer);
    return n;
  }
  if (t.is_open(Delimiter::Parenthesis)) return parse_paren_type(p, allow_plus);
  if (t.is_open(Delimiter::Bracket)) return parse_bracket_type(p);
  if (c.punct() == '&') return parse_ref_type(p);
  if (c.punct() == '*') return parse_ptr_type(p);
  if (peek_single(c, '!')) {
    Node n(NodeKind::TypeNever);
    p.bump(n);
    return n;
  }
  if (w == "_") {
    Node n(NodeKind::TypeInfer);
    p.bump(n);
    return n;
  }
  if (w == "fn" || w == "unsafe" || w == "extern") return parse_fn_ptr(p, Node());
  if (w == "for") {
    Node binder = p.parse_for_binder();
    if (p.failed()) return binder;
    const Cursor& after = p.cursor();
    if (after.peek_keyword("fn") || after.peek_keyword("unsafe") || after.peek_keyword("extern")) {
      Node n;
      n.push(std::move(binder));
      return parse_fn_ptr(p, std::move(n));
    }
    // `for<'a> Trait<'a>`: a bare trait object whose bound has the binder.
    Node bound(NodeKind::TraitBound);
    bound.push(std::move(binder));
    bound.push(p.parse_path(PathStyle::Type));
    if (p.failed()) return bound;
    return finish_bare_trait_object(p, std::move(bound), allow_plus);
  }
  if (w == "impl") return parse_bounded_type(p, NodeKind::TypeImplTrait, allow_plus);
  // Asked before the path test, so that a 2015 `dyn` used as a name falls through to it.
  if (dyn_keyword(p)) return parse_bounded_type(p, NodeKind::TypeDynTrait, allow_plus);
  if (peek_path_start(p)) return parse_path_type(p, allow_plus);
  if (c.peek_punct("?") || peek_lifetime_at(c, 0)) {
    // `?Sized + Trait` or `'a + Trait`: a bare trait object (2015).
    Node n(NodeKind::TypeDynTrait);
    // The peek has already seen the start of a bound, so there is no check for an empty list as in
    // parse_bounded_type.
    p.parse_bounds(n, allow_plus);
    return n;
  }
  p.state.fail_expected("type");
  return Node(NodeKind::TypeVerbatim);
}

// The arrow is required. parse_fn_ptr peeks for `->` first because its return type is optional;
// called without one, this fails.
Node parse_ret_type(Parser& p, bool allow_plus) {
  Node n(NodeKind::RetType);
  n.children.reserve(3);  // `-`, `>`, the type
  if (p.expect_punct(n, "->")) n.push(parse_type(p, allow_plus));
  return n;
}

}  // namespace decl

Node Parser::parse_type() { return decl::parse_type(*this, true); }

// Stops before a `+` that follows the type, leaving it to the caller; parse_type would read `A +
// B` as one trait object.
Node Parser::parse_type_no_bounds() { return decl::parse_type(*this, false); }

Node Parser::parse_ret_type() { return decl::parse_ret_type(*this, true); }

}  // namespace syntax
