// Items with a braced body of members: traits, impl blocks, modules and
// extern blocks.
#include "parser_decl.hpp"

namespace syntax {

using namespace decl;

namespace {

// `{ Attr(inner)* item* }` appended to `n`.
void parse_body(Parser& p, Node& n, ItemContext context) {
  // Nothing is returned here, so callers learn of a missing brace, or of a bad member, only
  // through the parser's failed state.
  if (!p.expect_group(Delimiter::Brace, "`{`")) return;
  Cursor outer = p.enter(n);
  p.parse_members(n, context);
  // After a failure the group is not closed: `leave` is skipped and the cursor is not put back to
  // `outer`.
  if (p.failed()) return;
  p.leave(n, outer);
}

// `trait A<T> = B + C where …;` kept as raw tokens after its generics.
Node finish_trait_alias(Parser& p, const Node& head) {
  Node alias = flatten(NodeKind::TraitAlias, head);
  while (!p.cursor().at_end() && !p.cursor().peek_punct(";")) p.bump(alias);
  // The loop above also stops at the end of input, so a missing `;` is reported here.
  p.expect_punct(alias, ";");
  return alias;
}

}  // namespace

Node Parser::parse_trait(Vec<Element> attrs) {
  Node n(NodeKind::Trait);
  append_children(n, std::move(attrs));
  push_visibility(n);
  if (failed()) return n;
  eat_keyword(n, "unsafe");
  // `auto` is taken only when `trait` comes right after it; for `trait Foo` the word at offset 1
  // is `Foo` and nothing is eaten.
  if (peek_kw(cursor(), 1, "trait")) eat_keyword(n, "auto");
  if (!expect_keyword(n, "trait") || !expect_name(*this, n)) return n;
  if (cursor().peek_punct("<")) n.push(parse_generic_params());
  if (failed()) return n;
  // By now `n` holds the attributes, visibility, name and generics, which the alias takes over
  // through `flatten`.
  if (peek_single(cursor(), '=')) return finish_trait_alias(*this, n);
  if (peek_single(cursor(), ':')) {
    bump(n);
    parse_bounds(n);
    if (failed()) return n;
  }
  if (cursor().peek_keyword("where")) n.push(parse_where_clause());
  if (failed()) return n;
  parse_body(*this, n, ItemContext::Trait);
  return n;
}

Node Parser::parse_impl(Vec<Element> attrs) {
  Node n(NodeKind::Impl);
  append_children(n, std::move(attrs));
  eat_keyword(n, "default");
  eat_keyword(n, "unsafe");
  if (!expect_keyword(n, "impl")) return n;
  // A `<` may also open a type, as in `impl <T as Tr>::Out {}`, so a plain peek for `<`, enough in
  // parse_trait, would not do.
  if (peek_generic_params(*this)) n.push(parse_generic_params());
  if (failed()) return n;
  if (peek_kw(cursor(), 0, "const") && !cursor().peek_group(Delimiter::Brace)) bump(n);
  // `impl !Send for T` is negative, but in `impl ! {}` the `!` is itself the type, so a `!` right
  // before `for` or a brace is left for parse_type.
  bool negative = peek_single(cursor(), '!') && !peek_kw(cursor(), 1, "for") &&
                  !(cursor().peek(1) != nullptr && cursor().peek(1)->is_open(Delimiter::Brace));
  if (negative) bump(n);
  n.push(decl::parse_type(*this, true));
  if (failed()) return n;
  if (eat_keyword(n, "for")) {
    n.push(decl::parse_type(*this, true));
  } else if (negative) {
    // A negated name must be a trait, so `impl !Send {}` fails where `impl Foo {}` is a plain
    // inherent impl.
    state.fail_expected("`for`");
  }
  if (failed()) return n;
  if (cursor().peek_keyword("where")) n.push(parse_where_clause());
  if (failed()) return n;
  parse_body(*this, n, ItemContext::Impl);
  return n;
}

namespace decl {

Node parse_mod(Parser& p, Node n) {
  n.kind = NodeKind::Mod;
  p.push_visibility(n);
  if (p.failed()) return n;
  p.eat_keyword(n, "unsafe");
  if (!p.expect_keyword(n, "mod") || !expect_name(p, n)) return n;
  if (p.eat_punct(n, ";")) return n;
  Lookahead look(p.cursor());
  // `;` was already refused above; asking again only puts it beside the brace in the list that
  // `look.error()` reports.
  if (!look.peek_punct(";") && !look.check(p.cursor().peek_group(Delimiter::Brace), "`{`")) {
    p.state.fail(look.error());
    return n;
  }
  parse_body(p, n, ItemContext::Module);
  return n;
}

Node parse_extern_block(Parser& p, Node n) {
  n.kind = NodeKind::ExternBlock;
  p.eat_keyword(n, "unsafe");
  n.push(parse_abi(p));
  if (p.failed()) return n;
  parse_body(p, n, ItemContext::Extern);
  return n;
}

}  // namespace decl

}  // namespace syntax
