#include "entry.hpp"

#include "../syntax/access.hpp"
#include "../syntax/cursor.hpp"
#include "../syntax/opt.hpp"
#include "args.hpp"
#include "expand.hpp"
#include "parse.hpp"

namespace corvane {

using syntax::Delimiter;
using syntax::Error;
using syntax::Token;
using syntax::TokenStream;

namespace {

syntax::Opt<Args> parse_args_completely(const TokenStream& tokens, Error& error) {
  syntax::TokenBuffer buffer(tokens);
  syntax::ParseState state(syntax::Cursor::top(buffer));
  syntax::Opt<Args> args = parse_args(state);
  if (!syntax::finish_complete_parse(state)) {
    error = state.take_error();
    return syntax::none;
  }
  return args;
}

// The item parsed as a trait definition or trait impl block, rewritten for
// `args`, and printed.
bool rewrite_item(const syntax::TokenBuffer& item, const Args& args, TokenStream& out, Error& error) {
  Item parsed;
  if (!parse_item(item, parsed, error)) return false;
  expand(parsed, args.is_local);
  print_item(parsed, out);
  return true;
}

// ---- items that do not parse ----------------------------------------------
// The compiler calls the attribute only on items that parse, but an IDE calls
// it on every keystroke, on half-typed code. There the item must not vanish:
// the members that parse are rewritten as always and a member that does not
// is left as written, so that the rest of the impl keeps its types and
// completions. rust-analyzer also mends what it can before the call, putting
// a placeholder identifier where an expression does not parse; it splices the
// user's tokens back in place of every token carrying the placeholder's span.

// The tokens [begin, end) of one member of the item's body.
struct Member {
  size_t begin;
  size_t end;
};

bool is_item_keyword(const Token& t) { return t.is_ident("fn") || t.is_ident("type") || t.is_ident("const"); }

// `async`, `unsafe`, `safe`, `default`, and `const` before `fn`, `async`,
// `unsafe` or `extern` (`const NAME` is a member's keyword).
bool is_qualifier(const TokenStream& s, size_t j, size_t end) {
  const Token& t = s[j];
  if (t.is_ident("async") || t.is_ident("unsafe") || t.is_ident("safe") || t.is_ident("default")) return true;
  if (!t.is_ident("const") || j + 1 >= end) return false;
  const Token& next = s[j + 1];
  return next.is_ident("fn") || next.is_ident("async") || next.is_ident("unsafe") || next.is_ident("extern");
}

// Whether a member starts at top-level token `i` of the body: attributes,
// visibility and qualifiers, then `fn`, `type` or `const` and a name.
bool starts_member(const TokenStream& s, size_t i, size_t end) {
  size_t j = i;
  while (j < end) {
    const Token& t = s[j];
    if (t.is_punct('#') && j + 1 < end && s[j + 1].is_open(Delimiter::Bracket)) {
      j = syntax::matching_close(s, j + 1) + 1;
    } else if (t.is_ident("pub")) {
      ++j;
      if (j < end && s[j].is_open(Delimiter::Parenthesis)) j = syntax::matching_close(s, j) + 1;
    } else if (t.is_ident("extern")) {
      ++j;
      if (j < end && s[j].is_literal()) ++j;
    } else if (is_qualifier(s, j, end)) {
      ++j;
    } else {
      break;
    }
  }
  return j + 1 < end && is_item_keyword(s[j]) && s[j + 1].is_ident();
}

// The body's members, split at the top level: after a `;`, after a brace
// group that ends a member, and before a new member's start when the current
// one already has its keyword (`async fn ne` followed by the next method).
syntax::Vec<Member> split_members(const TokenStream& s, size_t begin, size_t end) {
  syntax::Vec<Member> out;
  size_t start = begin;
  bool has_keyword = false;
  for (size_t i = begin; i < end;) {
    const Token& t = s[i];
    if (i > start && has_keyword && starts_member(s, i, end)) {
      out.push_back(Member{start, i});
      start = i;
      has_keyword = false;
    }
    size_t next = t.is_open() ? syntax::matching_close(s, i) + 1 : i + 1;
    has_keyword = has_keyword || is_item_keyword(t);
    // A brace group after `<`, `,` or `=` is a value (`Foo<{ N }>`, `= { 1 };`).
    bool ends = t.is_punct(';');
    if (t.is_open(Delimiter::Brace)) {
      const Token* before = i > start ? &s[i - 1] : nullptr;
      ends = before == nullptr || !(before->is_punct('<') || before->is_punct(',') || before->is_punct('='));
      if (ends && next < end && s[next].is_punct(';')) ++next;
    }
    i = next;
    if (ends) {
      out.push_back(Member{start, i});
      start = i;
      has_keyword = false;
    }
  }
  if (start < end) out.push_back(Member{start, end});
  return out;
}

// The item's head (everything up to its body's `{`, and the body's inner
// attributes), members and closing `}`; false when the item does not end with
// a brace group at its top level.
bool split_item(const TokenStream& item, TokenStream& head, syntax::Vec<Member>& members) {
  if (item.empty() || !item.back().is_close() || item.back().delimiter != Delimiter::Brace) return false;
  size_t open = item.size();
  for (size_t i = 0; i < item.size();) {
    size_t next = item[i].is_open() ? syntax::matching_close(item, i) + 1 : i + 1;
    if (next == item.size() && item[i].is_open(Delimiter::Brace)) open = i;
    i = next;
  }
  if (open == item.size()) return false;
  size_t body = open + 1;
  while (body + 2 < item.size() && item[body].is_punct('#') && item[body + 1].is_punct('!') &&
         item[body + 2].is_open(Delimiter::Bracket))
    body = syntax::matching_close(item, body + 2) + 1;
  head.clear();
  head.insert(head.end(), item.begin(), item.begin() + static_cast<std::ptrdiff_t>(body));
  members = split_members(item, body, item.size() - 1);
  return true;
}

// The item with only the members in `keep`, or false if it does not parse;
// `count` gets the number of members it has.
bool parse_with(const TokenStream& item, const TokenStream& head, const syntax::Vec<Member>& keep, Item& out,
                size_t& count) {
  TokenStream tokens = head;
  for (const Member& m : keep)
    tokens.insert(tokens.end(), item.begin() + static_cast<std::ptrdiff_t>(m.begin),
                  item.begin() + static_cast<std::ptrdiff_t>(m.end));
  tokens.push_back(item.back());
  Error ignored;
  if (!parse_item(syntax::TokenBuffer(std::move(tokens)), out, ignored)) return false;
  count = syntax::item_members(out.node).size();
  return true;
}

// The item rewritten but for its members that do not parse, which stay as
// written in their places; false when even its head does not parse.
bool rewrite_members_that_parse(const TokenStream& item, const Args& args, TokenStream& out) {
  TokenStream head;
  syntax::Vec<Member> members;
  if (!split_item(item, head, members)) return false;
  syntax::Vec<Member> good;
  syntax::Vec<std::pair<size_t, Member>> broken;  // (index among the output's members, tokens)
  size_t produced = 0;
  for (const Member& m : members) {
    Item alone;
    size_t count = 0;
    if (parse_with(item, head, {m}, alone, count)) {
      good.push_back(m);
      produced += count;
    } else {
      broken.emplace_back(produced++, m);
    }
  }
  Item parsed;
  size_t count = 0;
  if (!parse_with(item, head, good, parsed, count)) return false;
  expand(parsed, args.is_local);
  for (const auto& [index, m] : broken) {
    syntax::Node raw(syntax::NodeKind::Verbatim);
    for (size_t i = m.begin; i < m.end; ++i) raw.push(item[i]);
    syntax::Vec<syntax::Node*> now = syntax::item_members(parsed.node);
    syntax::Node& node = parsed.node;
    size_t at = node.children.size() - 1;  // before the body's `}`
    if (index < now.size()) {
      for (size_t c = 0; c < node.children.size(); ++c)
        if (node.children[c].node.get() == now[index]) at = c;
    }
    syntax::insert_child(node, at, syntax::Element(std::move(raw)));
  }
  print_item(parsed, out);
  return true;
}

// One error where the item stops parsing, and, when the item's head parses,
// the item kept alive by its members that parse. An item refused as a whole
// (not a trait or trait impl, or a head that does not parse) yields the
// errors alone. An error at rust-analyzer's placeholder is left out: that
// host reports the syntax error there itself, and every token carrying the
// placeholder's span would become a copy of the code it stands for.
TokenStream recover(const TokenStream& item, const Args& args, const Error& error) {
  TokenStream rewritten;
  if (!rewrite_members_that_parse(item, args, rewritten)) return syntax::render_compile_errors(error);
  const syntax::ErrorMessage& first = error.messages.front();
  bool at_placeholder = false;
  for (const Token& t : item)
    if (t.span == first.start && t.is_ident("__ra_fixup")) at_placeholder = true;
  TokenStream out;
  if (!at_placeholder) out = syntax::render_compile_errors(Error{{first}});
  out.insert(out.end(), rewritten.begin(), rewritten.end());
  return out;
}

}  // namespace

TokenStream expand_attribute(const TokenStream& args_tokens, const syntax::TokenBuffer& item) {
  Error error;
  syntax::Opt<Args> args = parse_args_completely(args_tokens, error);
  if (!args) return syntax::render_compile_errors(error);
  TokenStream out;
  if (!rewrite_item(item, *args, out, error)) return recover(item.tokens(), *args, error);
  return out;
}

TokenStream expand_attribute(const TokenStream& args_tokens, const TokenStream& item) {
  return expand_attribute(args_tokens, syntax::TokenBuffer(item));
}

}  // namespace corvane
