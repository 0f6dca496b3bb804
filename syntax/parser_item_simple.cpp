// Items without a body of members: use, const, static, type aliases and
// extern crates.
#include "parser_decl.hpp"

namespace syntax::decl {

namespace {

bool ident_followed_by_path_sep(const Parser& p) {
  // `peek` gives null at the end of input. Keywords count as identifiers at token level, so
  // `crate::a` and `self::a` pass too.
  const Token* t = p.cursor().peek(0);
  return t != nullptr && t->is_ident() && peek_punct_at(p.cursor(), 1, "::");
}

// `as name` or `as _` after a use path or an extern crate.
void parse_rename(Parser& p, Node& into) {
  // A missing `as` is no error; the rename is optional for both callers.
  if (!p.eat_keyword(into, "as")) return;
  if (p.cursor().peek_keyword("_")) {
    p.bump(into);
  } else if (!eat_ident_token(p, into)) {
    p.state.fail_expected("identifier or `_`");
  }
}

// `= expr` of a const or static, when written.
void parse_optional_value(Parser& p, Node& into) {
  // The check for an earlier failure lets callers come here straight from parse_type without
  // testing it themselves.
  if (p.failed() || !peek_single(p.cursor(), '=')) return;
  p.bump(into);
  into.push(p.parse_expr());
}

Node parse_use_tree(Parser& p) {
  Node tree(NodeKind::UseTree);
  // Trees recurse through nested braces, so each level holds a guard while it runs.
  DepthGuard depth(p);
  if (!depth.ok) return tree;
  p.eat_punct(tree, "::");
  // The prefix is stored flat. For `a::b::{c, d}` this takes `a ::` and `b ::` and stops at the
  // brace; for `a::b` it takes `a ::` and leaves `b` as the final name.
  while (ident_followed_by_path_sep(p)) {
    p.bump(tree);
    p.eat_punct(tree, "::");
  }
  Lookahead look(p.cursor());
  // `_` cannot be the imported name; it is accepted only after `as`, in parse_rename.
  if (look.check(p.cursor().peek_ident() && !p.cursor().peek_keyword("_"), "identifier")) {
    p.bump(tree);
    parse_rename(p, tree);
  } else if (look.peek_punct("*")) {
    p.bump(tree);
  } else if (look.check(p.cursor().peek_group(Delimiter::Brace), "`{`")) {
    tree.children.reserve(tree.children.size() + p.list_room());
    Cursor outer = p.enter(tree);
    // An empty `{}` is accepted, and so is a trailing comma.
    while (!p.cursor().at_end()) {
      tree.push(parse_use_tree(p));
      if (p.failed() || !p.eat_punct(tree, ",")) break;
    }
    if (p.failed()) return tree;
    p.leave(tree, outer);
  } else {
    p.state.fail(look.error());
  }
  return tree;
}

}  // namespace

Node parse_use(Parser& p, Node n) {
  n.kind = NodeKind::Use;
  p.push_visibility(n);
  n.children.reserve(n.children.size() + 3);  // `use`, the tree, `;`
  if (p.failed() || !p.expect_keyword(n, "use")) return n;
  n.push(parse_use_tree(p));
  if (!p.failed()) p.expect_punct(n, ";");
  return n;
}

Node parse_const(Parser& p, Node n) {
  n.kind = NodeKind::Const;
  n.children.reserve(n.children.size() + 8);  // a visibility, `const`, the name, `:`, the type, `=`, the value, `;`
  p.push_visibility(n);
  if (p.failed()) return n;
  p.eat_keyword(n, "default");
  if (!p.expect_keyword(n, "const")) return n;
  // `const _: T = …;` has no name, so `_` is taken before expect_name gets to see it.
  if (p.cursor().peek_keyword("_")) {
    p.bump(n);
  } else if (!expect_name(p, n)) {
    return n;
  }
  if (p.cursor().peek_punct("<")) n.push(p.parse_generic_params());
  if (p.failed() || !p.expect_punct(n, ":")) return n;
  n.push(parse_type(p, true));
  // A const without a value, such as `const N: u8;` in a trait, passes here without an error.
  parse_optional_value(p, n);
  if (!p.failed() && p.cursor().peek_keyword("where")) n.push(p.parse_where_clause());
  if (!p.failed()) p.expect_punct(n, ";");
  return n;
}

Node parse_static(Parser& p, Node n) {
  n.kind = NodeKind::Static;
  n.children.reserve(n.children.size() + 8);  // a visibility, `static`, the name, `:`, the type, `=`, the value, `;`
  p.push_visibility(n);
  if (p.failed()) return n;
  // At most one of the two is taken: after `safe`, an `unsafe` is left unread and fails the check
  // for `static`.
  if (!p.eat_keyword(n, "safe")) p.eat_keyword(n, "unsafe");
  if (!p.expect_keyword(n, "static")) return n;
  p.eat_keyword(n, "mut");
  if (!expect_name(p, n) || !p.expect_punct(n, ":")) return n;
  n.push(parse_type(p, true));
  parse_optional_value(p, n);
  if (!p.failed()) p.expect_punct(n, ";");
  return n;
}

Node parse_type_alias(Parser& p, Node n) {
  n.kind = NodeKind::TypeAlias;
  n.children.reserve(n.children.size() + 6);  // a visibility, `type`, the name, `=`, the type, `;`
  p.push_visibility(n);
  if (p.failed()) return n;
  p.eat_keyword(n, "default");
  if (!p.expect_keyword(n, "type") || !expect_name(p, n)) return n;
  if (p.cursor().peek_punct("<")) n.push(p.parse_generic_params());
  // Bounds serve associated types, as in `type Item: Clone;`, which may also end without `= Type`.
  if (!p.failed() && peek_single(p.cursor(), ':')) {
    p.bump(n);
    p.parse_bounds(n);
  }
  // The clause is accepted on either side of the type: `type A<T> where T: X = B;` here, and `type
  // A<T> = B where T: X;` after the type below.
  if (!p.failed() && p.cursor().peek_keyword("where")) n.push(p.parse_where_clause());
  if (!p.failed() && peek_single(p.cursor(), '=')) {
    p.bump(n);
    n.push(parse_type(p, true));
    if (!p.failed() && p.cursor().peek_keyword("where")) n.push(p.parse_where_clause());
  }
  if (!p.failed()) p.expect_punct(n, ";");
  return n;
}

Node parse_extern_crate(Parser& p, Node n) {
  n.kind = NodeKind::ExternCrate;
  p.push_visibility(n);
  if (p.failed() || !p.expect_keyword(n, "extern") || !p.expect_keyword(n, "crate")) return n;
  // `self` is tried on its own first, for `extern crate self as name;`.
  if (!p.eat_keyword(n, "self") && !eat_ident_token(p, n)) {
    p.state.fail_expected("identifier");
    return n;
  }
  parse_rename(p, n);
  if (!p.failed()) p.expect_punct(n, ";");
  return n;
}

}  // namespace syntax::decl
