// Attributes, visibility, lifetimes, the whole file, and the choice of item
// kind at an item or member boundary.
#include "parser_decl.hpp"

namespace syntax {

using namespace decl;

namespace {

// Asked before nearly every item, field, parameter and expression: the `#`
// is looked for first.
bool at_outer_attr(const Cursor& c) {
  if (c.punct() != '#') return false;
  const Token* next = c.peek(1);
  return next != nullptr && next->is_open(Delimiter::Bracket);
}

bool at_inner_attr(const Cursor& c) {
  if (c.punct() != '#') return false;
  const Token* bang = c.peek(1);
  const Token* group = c.peek(2);
  return bang != nullptr && bang->is_punct('!') && group != nullptr && group->is_open(Delimiter::Bracket);
}

// The path of an attribute: any identifiers (keywords included) joined by `::`.
Node parse_attr_path(Parser& p) {
  Node path(NodeKind::Path);
  p.eat_punct(path, "::");
  // The body runs before the test, so an empty path and a trailing `::` both fail with a missing
  // identifier.
  do {
    if (!p.cursor().peek_ident()) {
      p.state.fail_expected("identifier");
      return path;
    }
    parse_segment(p, path, PathStyle::Mod);
  } while (p.eat_punct(path, "::"));
  return path;
}

// Path and arguments of an attribute: `path`, `path(…)`, `path = expr`.
void parse_meta(Parser& p, Node& into) {
  into.push(parse_attr_path(p));
  if (p.failed()) return;
  const Cursor& c = p.cursor();
  if (!c.at_end() && c.token().is_open() && !c.token().is_open(Delimiter::None)) {
    Node args(NodeKind::AttrArgs);
    Node raw(NodeKind::TokenTree);
    // The arguments stay unparsed: in `#[derive(A, B)]` the whole group `(A, B)` is taken as one
    // tree.
    p.bump(raw);
    args.push(std::move(raw));
    into.push(std::move(args));
  } else if (peek_single(c, '=')) {
    Node args(NodeKind::AttrArgs);
    args.children.reserve(2);
    p.bump(args);
    args.push(p.parse_expr());
    into.push(std::move(args));
  }
}

}  // namespace

void Parser::parse_outer_attrs(Node& into) {
  while (!failed() && at_outer_attr(cursor())) into.push(parse_attr());
}

void Parser::parse_inner_attrs(Node& into) {
  while (!failed() && at_inner_attr(cursor())) into.push(parse_attr());
}

Node Parser::parse_attr() {
  Node n(NodeKind::Attr);
  n.children.reserve(peek_punct_at(cursor(), 1, "!") ? 6 : 5);  // `#`, `!`, `[`, the path, its arguments, `]`
  if (!expect_punct(n, "#")) return n;
  // An inner attribute gets the same node kind; the `!` child is what tells the two apart.
  eat_punct(n, "!");
  if (!expect_group(Delimiter::Bracket, "`[`")) return n;
  Cursor outer = enter(n);
  const Token* group = cursor().peek(1);
  // `#[unsafe(no_mangle)]` wraps the real attribute in a second group, so two groups are entered
  // and then left in reverse order. `unsafe` without parentheses goes to parse_meta as an ordinary
  // path.
  if (cursor().peek_keyword("unsafe") && group != nullptr && group->is_open(Delimiter::Parenthesis)) {
    bump(n);
    Cursor inner = enter(n);
    parse_meta(*this, n);
    if (failed()) return n;
    leave(n, inner);
  } else {
    parse_meta(*this, n);
    if (failed()) return n;
  }
  leave(n, outer);
  return n;
}

namespace {

// `crate` as a visibility (2015 style): not the start of a `crate::` path.
bool at_crate_visibility(const Cursor& c) { return peek_kw(c, 0, "crate") && !peek_punct_at(c, 1, "::"); }

// The group after `pub` restricts it: `(crate)`, `(self)`, `(super)`, `(in path)`.
bool restriction_follows(const Cursor& c) {
  const Token* t = c.peek(1);
  if (t == nullptr || !t->is_open(Delimiter::Parenthesis)) return false;
  Cursor in = c.next().inside();
  if (peek_kw(in, 0, "in")) return true;
  // In `struct S(pub (crate::T));` the parentheses hold a type, not a restriction, so `crate` must
  // stand alone in the group to count.
  return (peek_kw(in, 0, "crate") || peek_kw(in, 0, "self") || peek_kw(in, 0, "super")) && in.peek(1) == nullptr;
}

// Looks through nested invisible groups to the first word. An empty group counts too, since a
// `$v:vis` that matched nothing leaves one.
bool visibility_group(const Cursor& c) {
  if (!peek_invisible(c)) return false;
  Cursor in = c.inside();
  while (peek_invisible(in)) in = in.inside();
  return in.at_end() || peek_kw(in, 0, "pub") || at_crate_visibility(in);
}

}  // namespace

// A missing visibility is not an error: the node has no children and the cursor does not move,
// which push_visibility and parse_item rely on.
Node Parser::parse_visibility() {
  Node n(NodeKind::Visibility);
  if (visibility_group(cursor())) {
    DepthGuard depth(*this);
    if (!depth.ok) return n;
    Cursor outer = enter(n);
    Node inner = parse_visibility();
    // The inner children are moved up, so nested groups give one Visibility node, with the
    // delimiters kept around the tokens.
    append_children(n, std::move(inner.children));
    if (failed()) return n;
    leave(n, outer);
  } else if (peek_kw(cursor(), 0, "pub")) {
    // Asked before `pub` is taken, because the helper counts its trees from `pub`.
    bool restricted = restriction_follows(cursor());
    bump(n);
    if (!restricted) return n;
    Cursor outer = enter(n);
    if (cursor().word() == "in") {
      bump(n);
      n.push(parse_path(PathStyle::Mod));
      if (failed()) return n;
    } else {
      bump(n);
    }
    leave(n, outer);
  } else if (at_crate_visibility(cursor()) && edition == Edition::E2015) {
    bump(n);
  }
  return n;
}

void Parser::push_visibility(Node& into) {
  Node vis = parse_visibility();
  if (!vis.children.empty()) into.push(std::move(vis));
}

// Takes two trees, the quote and the name. Invisible groups around them are unwrapped by
// recursion, and their delimiters are kept in the one resulting node.
Node Parser::parse_lifetime() {
  Node n(NodeKind::Lifetime);
  if (peek_invisible(cursor())) {
    DepthGuard depth(*this);
    if (!depth.ok) return n;
    Cursor outer = enter(n);
    Node inner = parse_lifetime();
    append_children(n, std::move(inner.children));
    if (failed()) return n;
    leave(n, outer);
    return n;
  }
  if (!peek_lifetime_at(cursor(), 0)) {
    state.fail_expected("lifetime");
    return n;
  }
  n.children.reserve(2);
  bump(n);
  bump(n);
  return n;
}

Node Parser::parse_file() {
  Node n(NodeKind::File);
  parse_inner_attrs(n);
  while (!failed() && !cursor().at_end()) n.push(parse_item(ItemContext::Module));
  return n;
}

// The cursor must already be inside the body, since the loop runs to the end of the current group.
void Parser::parse_members(Node& body_owner, ItemContext context) {
  parse_inner_attrs(body_owner);
  while (!failed() && !cursor().at_end()) body_owner.push(parse_item(context));
}

namespace {

enum class ItemStart : uint8_t {
  Fn, Struct, Union, Enum, Trait, Impl, Mod, Use, Const, Static, TypeAlias, ExternCrate, ExternBlock,
  MacroRules, Macro, Unknown
};

// What the item at `c` (after attributes and visibility) is, from its
// leading keywords alone. Qualifier combinations that no stable item has
// give Unknown, and the item is then kept raw.
ItemStart classify(const Parser& p, const Cursor& c) {
  // `i` is the index of the next word after the qualifiers accepted so far. For `default const
  // unsafe extern "C" fn f` it goes 0, 1, 2, 3; the ABI string is then at 4 and `fn` at 5.
  unsigned i = 0;
  auto kw = [&](Word w, unsigned at) { return c.word(at) == w; };
  bool is_default = false, is_const = false, is_async = false, is_safe = false, is_unsafe = false;
  // `default` is also an ordinary name, so `default!()` and `default::m!()` are left for the macro
  // test at the end.
  if (kw("default", 0) && !peek_punct_at(c, 1, "!") && !peek_punct_at(c, 1, "::")) {
    const Token* t = c.peek(1);
    if (t != nullptr && t->is_ident()) is_default = true, i = 1;
  }
  if (kw("const", i)) {
    const Token* t = c.peek(i + 1);
    Word name = c.word(i + 1);
    // These words after `const` make it a function qualifier; with any other word after it, that
    // word has to be the constant's name, `_` included.
    bool qualifier = name == "fn" || name == "unsafe" || name == "async" || name == "extern";
    if (!qualifier) {
      if (t != nullptr && t->is_ident() && (name == "_" || !is_strict_keyword(name, p.edition)))
        return ItemStart::Const;
      return ItemStart::Unknown;
    }
    is_const = true, ++i;
  }
  // `async move` starts a block, so it is not read as a qualifier.
  if (kw("async", i) && !kw("move", i + 1)) is_async = true, ++i;
  if (kw("safe", i) && (kw("fn", i + 1) || kw("static", i + 1) || kw("extern", i + 1))) is_safe = true, ++i;
  if (kw("unsafe", i)) is_unsafe = true, ++i;
  bool fn_qualified = is_const || is_async || is_safe;
  if (kw("fn", i)) return ItemStart::Fn;
  if (kw("extern", i)) {
    const Token* abi = c.peek(i + 1);
    unsigned after = abi != nullptr && abi->is_literal() ? i + 2 : i + 1;
    if (kw("fn", after)) return ItemStart::Fn;
    const Token* t = c.peek(after);
    if (t != nullptr && t->is_open(Delimiter::Brace) && !fn_qualified && !is_default) return ItemStart::ExternBlock;
    if (after == i + 1 && kw("crate", i + 1) && !fn_qualified && !is_default && !is_unsafe)
      return ItemStart::ExternCrate;
    return ItemStart::Unknown;
  }
  // const, async and safe fit functions, which have returned by now; `safe static` is the one
  // other pairing let through.
  if (fn_qualified && !(is_safe && kw("static", i))) return ItemStart::Unknown;
  if (kw("impl", i)) return ItemStart::Impl;
  if (is_default) return kw("type", i) ? ItemStart::TypeAlias : ItemStart::Unknown;
  if (kw("static", i)) return ItemStart::Static;
  if (kw("trait", i) || (kw("auto", i) && kw("trait", i + 1))) return ItemStart::Trait;
  if (kw("mod", i)) return ItemStart::Mod;
  // After this test no qualifier is left and `i` is 0, which is why the tests below look at word
  // 0.
  if (is_unsafe) return ItemStart::Unknown;
  if (kw("struct", 0)) return ItemStart::Struct;
  if (kw("enum", 0)) return ItemStart::Enum;
  if (kw("use", 0)) return ItemStart::Use;
  if (kw("type", 0)) return ItemStart::TypeAlias;
  if (kw("union", 0) && peek_name_at(c, 1, p.edition)) return ItemStart::Union;
  if (kw("macro_rules", 0) && peek_punct_at(c, 1, "!")) {
    const Token* name = c.peek(2);
    if (name != nullptr && name->is_ident()) return ItemStart::MacroRules;
  }
  // A macro invocation: a path of identifiers, then `!`.
  Cursor k = c;
  if (k.peek_punct("::")) k = k.next().next();
  while (!k.at_end() && k.token().is_ident() && !is_strict_keyword(k.word(), p.edition)) {
    k = k.next();
    if (!k.peek_punct("::")) break;
    k = k.next().next();
  }
  // For `a::b!` the walk ends on `!` with the position changed; a bare `!` has moved nothing and
  // is refused.
  if (k.pos != c.pos && peek_single(k, '!')) return ItemStart::Macro;
  return ItemStart::Unknown;
}

bool visibility_written(const Cursor& before, const Cursor& after) { return before.pos != after.pos; }

// An unknown or unstable item: its tokens up to the first `;` or braced
// group at this level, both included, kept raw.
Node parse_unknown_item(Parser& p, Node n) {
  Node raw = flatten(NodeKind::Verbatim, n);
  while (!p.cursor().at_end()) {
    // Decided before the bump, which moves past the token that ends the item.
    bool last = p.cursor().peek_punct(";") || p.cursor().peek_group(Delimiter::Brace);
    p.bump(raw);
    if (last) break;
  }
  return raw;
}

Node parse_macro_item(Parser& p, Node n) {
  n.kind = NodeKind::MacroItem;
  n.children.reserve(n.children.size() + 2);  // the call and `;`
  Node path(NodeKind::Path);
  if (p.cursor().peek_keyword("macro_rules")) {
    parse_segment(p, path, PathStyle::Mod);
  } else {
    path = p.parse_path(PathStyle::Mod);
    if (p.failed()) return n;
  }
  n.push(p.parse_macro_call(std::move(path)));
  if (p.failed()) return n;
  p.eat_punct(n, ";");
  return n;
}

// An item written as an invisible group (`$i:item`): the item inside, with
// the group's delimiters kept around its tokens.
Node parse_item_group(Parser& p, Node attrs, ItemContext context) {
  // Collects the delimiters apart from the item, since enter and leave add them to the node they
  // are given.
  Node wrapper(NodeKind::Verbatim);
  Cursor outer = p.enter(wrapper);
  Node item = p.parse_item(context);
  if (p.failed()) return item;
  p.leave(wrapper, outer);
  // `wrapper` now holds Open, possibly leftover tokens, Close.
  Node result(item.kind);
  append_children(result, std::move(attrs.children));
  result.children.push_back(std::move(wrapper.children.front()));
  append_children(result, std::move(item.children));
  // Index 0, the opening delimiter, went in ahead of the item; the rest follows it, so the tokens
  // stay in source order.
  for (size_t i = 1; i < wrapper.children.size(); ++i) result.children.push_back(std::move(wrapper.children[i]));
  return result;
}

}  // namespace

// Attributes are read for good, but visibility is only looked past: the cursor stays before it, so
// whichever parser is chosen, the raw fallback included, starts at the visibility and can keep it
// in the tree.
Node Parser::parse_item(ItemContext context) {
  DepthGuard depth(*this);
  Node n(NodeKind::Verbatim);
  if (!depth.ok) return n;
  parse_outer_attrs(n);
  if (failed()) return n;
  if (peek_invisible(cursor()) && !visibility_group(cursor())) return parse_item_group(*this, std::move(n), context);

  Parser look(cursor(), edition);
  look.parse_visibility();
  if (look.failed()) {
    // The scratch parser has its own state, so its error must be carried over or it would be lost.
    state.fail(look.state.take_error());
    return n;
  }
  bool has_vis = visibility_written(cursor(), look.cursor());
  switch (classify(*this, look.cursor())) {
    case ItemStart::Fn: return decl::parse_fn(*this, std::move(n), context);
    case ItemStart::Struct: return decl::parse_struct(*this, std::move(n));
    case ItemStart::Union: return decl::parse_union(*this, std::move(n));
    case ItemStart::Enum: return decl::parse_enum(*this, std::move(n));
    case ItemStart::Trait: return parse_trait(std::move(n.children));
    case ItemStart::Mod: return decl::parse_mod(*this, std::move(n));
    case ItemStart::Use: return decl::parse_use(*this, std::move(n));
    case ItemStart::Const: return decl::parse_const(*this, std::move(n));
    case ItemStart::Static: return decl::parse_static(*this, std::move(n));
    case ItemStart::TypeAlias: return decl::parse_type_alias(*this, std::move(n));
    case ItemStart::ExternCrate: return decl::parse_extern_crate(*this, std::move(n));
    case ItemStart::Impl:
      // An `impl`, an extern block or a macro call takes no visibility; with one written, the item
      // is kept raw.
      if (has_vis) break;
      return parse_impl(std::move(n.children));
    case ItemStart::ExternBlock:
      if (has_vis) break;
      return decl::parse_extern_block(*this, std::move(n));
    case ItemStart::MacroRules:
    case ItemStart::Macro:
      if (has_vis) break;
      return parse_macro_item(*this, std::move(n));
    case ItemStart::Unknown: break;
  }
  // Attributes or a visibility with nothing after them. Failing here also means parse_unknown_item
  // takes at least one tree, without which the loop in parse_file would not advance.
  if (look.cursor().at_end()) {
    state.fail(error_at(look.cursor(), "expected item"));
    return n;
  }
  return parse_unknown_item(*this, std::move(n));
}

// Works on a scratch parser, so nothing is consumed. Attributes are skipped but visibility is not:
// `pub` alone is enough for a yes.
bool Parser::at_item_start() const {
  Parser look(cursor(), edition);
  Node attrs(NodeKind::Verbatim);
  look.parse_outer_attrs(attrs);
  if (look.failed()) return false;
  const Cursor& c = look.cursor();
  // Only words start items, and the word after the first tells most apart.
  Word w = c.word();
  if (!w) return false;
  Word next = c.word(1);
  if (w == "pub") return true;
  // `static move ||` and `static async ||` are closures, and `static ||` has no name after it;
  // `static mut X` and `static X` are items.
  if (w == "static") return next == "mut" || (peek_name(look, 1) && next != "move" && next != "async");
  if (w == "const") {
    // `const async fn` is an item, `const async ||` a closure.
    if (next == "async") return peek_kw(c, 2, "fn") || peek_kw(c, 2, "unsafe") || peek_kw(c, 2, "extern");
    if (next == "move" || next == "static") return false;
    // `const { … }` and `const || x` have no identifier next, so they are left to be read as
    // expressions.
    const Token* t = c.peek(1);
    return t != nullptr && t->is_ident();
  }
  if (w == "async" && (next == "fn" || next == "unsafe" || next == "extern")) return true;
  // `unsafe { … }` is an expression, so `unsafe` needs one of these words after it.
  if (w == "unsafe")
    return next == "fn" || next == "impl" || next == "trait" || next == "extern" || next == "mod" || next == "auto";
  if (w == "fn" || w == "struct" || w == "enum" || w == "trait" || w == "impl" || w == "mod" || w == "use" ||
      w == "type" || w == "extern")
    return true;
  // `union`, `safe`, `auto` and `default` are ordinary names elsewhere, so each needs a fitting
  // word after it: `union = 1` is no item.
  if (w == "union") return peek_name(look, 1);
  if (w == "safe") return next == "fn" || next == "static";
  if (w == "auto") return next == "trait";
  if (w == "default")
    return next == "fn" || next == "impl" || next == "unsafe" || next == "async" || next == "const" || next == "type";
  // Only a definition, `macro_rules! name`, counts as an item start; a plain call such as `m!()`
  // gets no for an answer here.
  if (w == "macro_rules" && peek_punct_at(c, 1, "!")) {
    const Token* name = c.peek(2);
    return name != nullptr && name->is_ident();
  }
  // `macro m(…) {…}` (unstable), kept raw by parse_item.
  return w == "macro" && peek_name(look, 1);
}

}  // namespace syntax
