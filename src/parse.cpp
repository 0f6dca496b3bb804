#include "parse.hpp"

#include "../syntax/vec.hpp"

namespace corvane {

using syntax::Cursor;
using syntax::Delimiter;
using syntax::Error;
using syntax::ItemContext;
using syntax::Lookahead;
using syntax::Node;
using syntax::NodeKind;
using syntax::Parser;
using syntax::Token;
using syntax::TokenBuffer;

namespace {

bool is_invisible_delimiter(const Token& t) { return (t.is_open() || t.is_close()) && t.delimiter == Delimiter::None; }

// A cursor on the first token at or after `from` that is not the delimiter of
// an invisible group, so that `$vis trait` and `⟦⟧ trait` (an empty fragment)
// are tested like `pub trait` and `trait`. It keeps the level's end and scope,
// which places an end-of-input error where the level ends.
Cursor visible_at(const Cursor& level, uint32_t from) {
  Cursor c = level;
  c.pos = from;
  while (c.pos < c.end && is_invisible_delimiter(c.buffer->at(c.pos))) ++c.pos;
  return c;
}

bool visible_keyword(const Cursor& c, std::string_view word) { return !c.at_end() && c.token().is_ident(word); }

// The trait parser reads visibility, `unsafe`, `auto` and then needs `trait`;
// anything else after a visibility is refused there, so that `pub impl` and
// `pub struct` are reported at the token where `trait` was expected.
bool check_trait_head(Parser& p) {
  Parser probe(p.cursor(), p.edition);
  probe.state.depth = p.state.depth;
  (void)probe.parse_visibility();
  if (probe.failed()) {
    p.state.fail(probe.state.take_error());
    return false;
  }
  Cursor at = visible_at(probe.cursor(), probe.cursor().pos);
  if (visible_keyword(at, "unsafe")) at = visible_at(at, at.pos + 1);
  if (visible_keyword(at, "auto")) at = visible_at(at, at.pos + 1);
  if (visible_keyword(at, "trait")) return true;
  p.state.fail(syntax::error_at(at, "expected `trait`"));
  return false;
}

bool has_trait_part(const Node& impl) { return impl.find_keyword("for") != nullptr; }

// An item handed over whole as one invisible group (a `$item` fragment):
// its contents are the item. The delimiters carry no meaning for the item
// and are not kept.
bool at_wrapped_item(const Cursor& c) {
  return !c.at_end() && c.token().is_open(Delimiter::None) && c.next().at_end() &&
         c.buffer->partner(c.pos) != c.pos + 1;
}

}  // namespace

void parse_item(Parser& p, Item& out) {
  Node attrs(NodeKind::Attr);  // a holder: only its children are used
  syntax::Vec<Cursor> outers;
  p.parse_outer_attrs(attrs);
  while (!p.failed() && at_wrapped_item(p.cursor())) {
    outers.push_back(p.state.enter_group());
    p.parse_outer_attrs(attrs);
  }
  if (p.failed()) return;

  Cursor start = visible_at(p.cursor(), p.cursor().pos);
  Lookahead expected(start);
  if (expected.peek_keyword("unsafe")) expected = Lookahead(visible_at(start, start.pos + 1));

  bool is_trait = expected.peek_keyword("pub") || expected.peek_keyword("trait");
  if (!is_trait && !expected.peek_keyword("impl")) {
    p.state.fail(expected.error());
    return;
  }
  if (is_trait && !check_trait_head(p)) return;

  Node node = p.parse_item(ItemContext::Module);
  if (p.failed()) return;
  NodeKind want = is_trait ? NodeKind::Trait : NodeKind::Impl;
  if (!node.is(want)) {
    p.state.fail(syntax::error_at(start, is_trait ? "expected `trait`" : "expected `impl`"));
    return;
  }
  if (!is_trait && !has_trait_part(node)) {
    p.state.fail(Error::at(syntax::call_site(), "expected a trait impl"));
    return;
  }
  for (size_t i = outers.size(); i-- > 0;) p.state.leave_group(outers[i]);

  node.children.insert(node.children.begin(), std::make_move_iterator(attrs.children.begin()),
                       std::make_move_iterator(attrs.children.end()));
  out.kind = is_trait ? ItemKind::Trait : ItemKind::Impl;
  out.node = std::move(node);
}

namespace {

bool parse_item_completely(const TokenBuffer& tokens, syntax::Edition edition, Item& out, Error& error) {
  Parser p(Cursor::top(tokens), edition);
  parse_item(p, out);
  out.edition = edition;
  const bool failed = p.state.failed();
  if (!syntax::finish_complete_parse(p.state)) {
    error = p.state.take_error();
    // A group left with tokens unread before the failure is where the item
    // went wrong first (only an IDE sends such code): in `f(1; 2) }` the `;`
    // in the call, not the `}` where the statement's `;` was missing. Span
    // handles grow in source order.
    const syntax::Opt<syntax::Leftover>& left = p.state.leftover();
    if (failed && left && left->span.lo != syntax::kCallSiteHandle && left->span.lo < error.messages.front().start.lo)
      error = syntax::leftover_error(*left);
    return false;
  }
  return true;
}

}  // namespace

// The host does not say which edition the item was written in. Tokens that
// fail as 2021 code get a second chance as 2015 code (`fn dyn()`, `Box<Fn()>`
// bare trait objects), since rustc has already accepted them in the user's
// edition; the error reported is the first one.
bool parse_item(const TokenBuffer& tokens, Item& out, Error& error) {
  Error ignored;
  if (!parse_item_completely(tokens, syntax::Edition::E2021, out, error) &&
      !parse_item_completely(tokens, syntax::Edition::E2015, out, ignored))
    return false;
  out.lifetime_names = collect_lifetime_names(tokens.tokens());
  return true;
}

void print_item(const Item& item, syntax::TokenStream& out) { syntax::print(item.node, out); }

}  // namespace corvane
