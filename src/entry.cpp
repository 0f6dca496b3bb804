#include "entry.hpp"

#include "../syntax/access.hpp"
#include "../syntax/cursor.hpp"
#include "../syntax/opt.hpp"
#include "args.hpp"
#include "expand.hpp"
#include "fault.hpp"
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

// The item parsed as a trait definition or trait impl block and rewritten
// for `args`.
bool rewrite_item(const syntax::TokenBuffer& item, const Args& args, Item& out, Error& error) {
  if (!parse_item(item, out, error)) return false;
  expand(out, args.is_local);
  return true;
}

// ---- items that do not parse ----------------------------------------------
// The compiler calls the attribute only on items that parse, but an IDE calls
// it on every keystroke, on half-typed code. There the item must not vanish:
// the members that parse are rewritten as always, so that the rest of the
// impl keeps its types and completions. rust-analyzer also mends what it can
// before the call, putting a placeholder identifier where an expression (a
// whole body, often) does not parse; it splices the user's tokens back in
// place of every token carrying the placeholder's span, and reports every
// syntax error of the expansion it then parses at the attribute.

// The tokens [begin, end) of one member of the item's body.
struct Member {
  size_t begin;
  size_t end;
};

// The index after the token tree at `i`: a whole group, or one token.
size_t after_tree(const TokenStream& s, size_t i) { return s[i].is_open() ? syntax::matching_close(s, i) + 1 : i + 1; }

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
    size_t next = after_tree(s, i);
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
    size_t next = after_tree(item, i);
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

// The item with the members `keep`, or false if it does not parse; `count`
// gets the number of members it has.
bool parse_with(const TokenStream& head, const Token& close, const syntax::Vec<TokenStream>& keep, Item& out,
                size_t& count) {
  TokenStream tokens = head;
  for (const TokenStream& m : keep) tokens.insert(tokens.end(), m.begin(), m.end());
  tokens.push_back(close);
  Error ignored;
  if (!parse_item(syntax::TokenBuffer(std::move(tokens)), out, ignored)) return false;
  count = syntax::item_members(out.node).size();
  return true;
}

bool member_parses(const TokenStream& head, const Token& close, const TokenStream& member) {
  Item ignored;
  size_t count = 0;
  return parse_with(head, close, {member}, ignored, count);
}

// Whether rust-analyzer's placeholder is among the tokens: it stands for an
// expression that does not parse (spliced back into the expansion, which then
// does not parse either) or for a name not typed yet (taken out again).
bool holds_placeholder(const TokenStream& s) {
  for (const Token& t : s)
    if (t.is_ident("__ra_fixup")) return true;
  return false;
}

TokenStream slice(const TokenStream& s, size_t begin, size_t end) {
  return TokenStream(s.begin() + static_cast<std::ptrdiff_t>(begin), s.begin() + static_cast<std::ptrdiff_t>(end));
}

// `loop {}`: an expression of any type that does nothing and is reported by no
// one, standing for what does not parse.
void append_neutral(TokenStream& out, syntax::Span span) {
  out.push_back(syntax::make_ident("loop", span));
  out.push_back(syntax::make_open(Delimiter::Brace, span));
  out.push_back(syntax::make_close(Delimiter::Brace, span));
}

// A statement of a body that does not parse (or holds rust-analyzer's
// placeholder), mended: a `let` keeps its pattern and type but not its
// value, so that later statements still find the names it binds; anything
// else becomes `loop {};`.
TokenStream mend_statement(const TokenStream& head, const Token& close, const TokenStream& signature,
                           const TokenStream& statement) {
  auto parses_in_body = [&](const TokenStream& body) {
    TokenStream member = signature;
    member.push_back(syntax::make_open(Delimiter::Brace, statement.front().span));
    member.insert(member.end(), body.begin(), body.end());
    member.push_back(syntax::make_close(Delimiter::Brace, statement.front().span));
    return member_parses(head, close, member);
  };
  if (statement.front().is_ident("let")) {
    for (size_t i = 1; i < statement.size(); i = after_tree(statement, i)) {
      if (!statement[i].is_punct('=') || statement[i].spacing == syntax::Spacing::Joint) continue;
      TokenStream binding = slice(statement, 0, i);
      bool typed = false;
      for (size_t k = 1; k < i; k = after_tree(statement, k)) {
        bool path_separator = statement[k].spacing == syntax::Spacing::Joint && statement[k + 1].is_punct(':');
        if (statement[k].is_punct(':') && path_separator) ++k;  // `::` of a path in the pattern
        else typed = typed || statement[k].is_punct(':');
      }
      if (!typed) {
        // A type no one can name: rust-analyzer then gives the names bound
        // no type and reports nothing on their uses, where a value would give
        // them one (`loop {}`: `()`).
        binding.push_back(syntax::make_punct(':', syntax::Spacing::Alone, statement[i].span));
        binding.push_back(syntax::make_ident("__corvane_not_typed_yet", statement[i].span));
      }
      binding.push_back(syntax::make_punct(';', syntax::Spacing::Alone, statement[i].span));
      if (parses_in_body(binding)) return binding;
    }
  }
  TokenStream neutral;
  append_neutral(neutral, statement.front().span);
  neutral.push_back(syntax::make_punct(';', syntax::Spacing::Alone, statement.front().span));
  return neutral;
}

// A member that does not parse, mended for an editor so that it does: its
// signature as written (with `()` added when it stops before its parameters),
// and of its body every statement that parses, the others mended; a body the
// editor replaced by its placeholder, or one not typed yet, becomes
// `{ loop {} }`. False when even the signature cannot be mended.
bool mend_member(const TokenStream& head, const Token& close, const TokenStream& member, TokenStream& out) {
  // The signature ends at the body, the `;` of a method without one, or the
  // placeholder standing for the body.
  size_t end = member.size();
  for (size_t i = 0; i < member.size() && end == member.size();) {
    const Token& t = member[i];
    bool value = i > 0 && (member[i - 1].is_punct('<') || member[i - 1].is_punct(',') || member[i - 1].is_punct('='));
    if (t.is_punct(';') || t.is_ident("__ra_fixup") || (t.is_open(Delimiter::Brace) && !value)) end = i;
    i = after_tree(member, i);
  }
  if (end == 0) return false;
  syntax::Span at = member[end - 1].span;
  bool has_body = end < member.size() && member[end].is_open(Delimiter::Brace);
  bool required = end < member.size() && member[end].is_punct(';');
  TokenStream signature = slice(member, 0, end);
  auto with_end = [&](const TokenStream& sig) {
    TokenStream m = sig;
    if (required) {
      m.push_back(syntax::make_punct(';', syntax::Spacing::Alone, at));
    } else {
      m.push_back(syntax::make_open(Delimiter::Brace, at));
      append_neutral(m, at);
      m.push_back(syntax::make_close(Delimiter::Brace, at));
    }
    return m;
  };
  if (!member_parses(head, close, with_end(signature))) {
    signature.push_back(syntax::make_open(Delimiter::Parenthesis, at));
    signature.push_back(syntax::make_close(Delimiter::Parenthesis, at));
    if (!member_parses(head, close, with_end(signature))) return false;
  }
  if (!has_body) {
    out = with_end(signature);
    return true;
  }
  // The body's statements, each up to a `;` at its top level, the last one
  // perhaps without.
  size_t body_end = syntax::matching_close(member, end);
  TokenStream body;
  bool last_mended = false;
  for (size_t i = end + 1; i < body_end;) {
    size_t j = i;
    while (j < body_end && !member[j].is_punct(';')) j = after_tree(member, j);
    if (j < body_end) ++j;
    TokenStream statement = slice(member, i, j);
    TokenStream in_block = signature;
    in_block.push_back(member[end]);
    in_block.insert(in_block.end(), statement.begin(), statement.end());
    in_block.push_back(member[body_end]);
    bool as_written = !holds_placeholder(statement) && member_parses(head, close, in_block);
    TokenStream kept = as_written ? statement : mend_statement(head, close, signature, statement);
    body.insert(body.end(), kept.begin(), kept.end());
    last_mended = !as_written;
    i = j;
  }
  // A body that ended in what did not parse gets a value of any type.
  if (last_mended) append_neutral(body, member[body_end].span);
  out = signature;
  out.push_back(member[end]);
  out.insert(out.end(), body.begin(), body.end());
  out.push_back(member[body_end]);
  return member_parses(head, close, out);
}

// The item rewritten but for its members that do not parse. For the
// compiler these stay as written in their places. An editor gets them
// mended (mend_member), or leaves out one that cannot be: the editor shows
// the syntax error in the user's file itself, and a member kept as written
// would be reported again, at the attribute, each time the editor parses the
// expansion. False when even the item's head does not parse.
bool rewrite_members_that_parse(const TokenStream& item, const Args& args, Host host, TokenStream& out) {
  TokenStream head;
  syntax::Vec<Member> members;
  if (!split_item(item, head, members)) return false;
  const Token& close = item.back();
  syntax::Vec<TokenStream> good;
  syntax::Vec<std::pair<size_t, Member>> broken;  // (index among the output's members, tokens)
  size_t produced = 0;
  for (const Member& m : members) {
    TokenStream tokens = slice(item, m.begin, m.end);
    Item alone;
    size_t count = 0;
    TokenStream mended;
    bool editor_mends = host == Host::Editor && holds_placeholder(tokens);
    if (!editor_mends && parse_with(head, close, {tokens}, alone, count)) {
      good.push_back(std::move(tokens));
      produced += count;
    } else if (host == Host::Editor) {
      if (mend_member(head, close, tokens, mended)) good.push_back(std::move(mended));
    } else {
      broken.emplace_back(produced++, m);
    }
  }
  Item parsed;
  size_t count = 0;
  if (!parse_with(head, close, good, parsed, count)) return false;
  expand(parsed, args.is_local);
  for (const auto& [index, m] : broken) {
    syntax::Node raw(syntax::NodeKind::Verbatim);
    for (size_t i = m.begin; i < m.end; ++i) raw.push(item[i]);
    syntax::Vec<syntax::Node*> now = syntax::item_members(parsed.node);
    syntax::Node& node = parsed.node;
    size_t at = node.children.size() - 1;  // before the body's `}`
    if (index < now.size()) {
      for (size_t c = 0; c < node.children.size(); ++c)
        if (node.children[c].node() == now[index]) at = c;
    }
    syntax::insert_child(node, at, syntax::Element(std::move(raw)));
  }
  print_item(parsed, out);
  return true;
}

// For the compiler: one error where the item stops parsing, and, when the
// item's head parses, the item kept alive by its members that parse. An item
// refused as a whole (not a trait or trait impl, or a head that does not
// parse) yields the errors alone. An error at rust-analyzer's placeholder is
// left out: that host reports the syntax error there itself, and every token
// carrying the placeholder's span would become a copy of the code it stands
// for. An editor reports every syntax error in the user's file itself, so it
// gets no error from here, only the item kept alive, unless the item is
// refused as a whole.
TokenStream recover(const TokenStream& item, const Args& args, const Error& error, Host host) {
  TokenStream rewritten;
  if (host == Host::Editor) {
    if (rewrite_members_that_parse(item, args, host, rewritten)) return rewritten;
    // rust-analyzer ends an impl at a stray token in its head and hands over
    // the head alone: it stays an impl, with no members, as without the
    // attribute.
    TokenStream with_body = item;
    syntax::Span at = item.empty() ? syntax::call_site() : item.back().span;
    with_body.push_back(syntax::make_open(Delimiter::Brace, at));
    with_body.push_back(syntax::make_close(Delimiter::Brace, at));
    Error ignored;
    Item parsed;
    if (rewrite_item(syntax::TokenBuffer(std::move(with_body)), args, parsed, ignored)) {
      print_item(parsed, rewritten);
      return rewritten;
    }
    // An item refused as a whole (not a trait or trait impl) is valid Rust
    // the editor has no error for: the error is the attribute's to report.
    return syntax::render_compile_errors(error);
  }
  if (!rewrite_members_that_parse(item, args, host, rewritten)) return syntax::render_compile_errors(error);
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

namespace {

// The tree's tokens laid out in order, by address, with the indices of the
// Opens among them, into room made ahead (put written out in the walk: the
// build's -Og would make a call of it per token). Recursion is the cheaper
// walk, so it goes this deep and on below with for_each_token: a tree of any
// depth is laid out in bounded stack.
class Layout {
 public:
  Layout(TokenRefs& tokens, OpenIndices& opens, size_t room) : tokens_(tokens), opens_(opens) {
    next_ = tokens_.extend(room);
    end_ = next_ + room;
  }
  ~Layout() { tokens_.resize(static_cast<size_t>(next_ - tokens_.data())); }

  void walk(syntax::Node& node, int depth) {
    for (syntax::Element& e : node.children) {
      if (e.node()) {
        if (depth < kRecursion) {
          walk(*e.node(), depth + 1);
        } else {
          syntax::for_each_token(*e.node(), [&](const Token& t) { put(t); });
        }
        continue;
      }
      if (next_ == end_) grow();
      if (e.token().kind == syntax::TokenKind::Open) opens_.push_back(index());
      *next_++ = &e.token();
    }
  }

 private:
  static constexpr int kRecursion = 48;

  uint32_t index() const { return static_cast<uint32_t>(next_ - tokens_.data()); }
  void put(const Token& t) {
    if (next_ == end_) grow();
    if (t.kind == syntax::TokenKind::Open) opens_.push_back(index());
    *next_++ = &t;
  }
  // Doubles the room, when the guess was short. Arrays count in 32 bits.
  void grow() {
    size_t used = index();
    if (2 * used + 1024 > UINT32_MAX) raise_fault("output over 4G tokens");
    tokens_.resize(used);
    next_ = tokens_.extend(used + 1024);
    end_ = tokens_.data() + tokens_.size();
  }

  TokenRefs& tokens_;
  OpenIndices& opens_;
  const Token** next_;
  const Token** end_;
};

}  // namespace

void Expansion::hold(syntax::Node tree, size_t item_tokens) {
  tree_ = std::move(tree);
  owned_.clear();
  tokens_.clear();
  opens_.clear();
  // A rewritten item has a few times the tokens of the item, and room for
  // more is made at once: room never touched costs nothing, and growing
  // would copy every address again. The guess is bounded, so that a huge
  // item asks for no more than growing would give it.
  constexpr size_t kLargestGuess = size_t{1} << 26;
  size_t room = item_tokens < kLargestGuess / 8 ? 8 * item_tokens + 1024 : kLargestGuess;
  Layout(tokens_, opens_, room).walk(tree_, 0);
}

void Expansion::hold(TokenStream tokens) {
  tree_ = syntax::Node();
  owned_ = std::move(tokens);
  tokens_.clear();
  opens_.clear();
  const Token** next = tokens_.extend(owned_.size());
  for (const Token& t : owned_) {
    if (t.kind == syntax::TokenKind::Open) opens_.push_back(static_cast<uint32_t>(next - tokens_.data()));
    *next++ = &t;
  }
}

TokenStream Expansion::copy() const {
  TokenStream out;
  out.reserve(tokens_.size());
  for (const Token* t : tokens_) out.push_back(*t);
  return out;
}

void expand_attribute(const TokenStream& args_tokens, const syntax::TokenBuffer& item, Host host, Expansion& out) {
  Error error;
  syntax::Opt<Args> args = parse_args_completely(args_tokens, error);
  if (!args) return out.hold(syntax::render_compile_errors(error));
  // An editor's placeholder parses, but the editor would take it out of the
  // expansion or splice the code back that it stands for.
  if (host == Host::Editor && holds_placeholder(item.tokens()))
    return out.hold(recover(item.tokens(), *args, error, host));
  Item parsed;
  if (!rewrite_item(item, *args, parsed, error)) return out.hold(recover(item.tokens(), *args, error, host));
  out.hold(std::move(parsed.node), item.size());
}

TokenStream expand_attribute(const TokenStream& args_tokens, const TokenStream& item, Host host) {
  Expansion out;
  expand_attribute(args_tokens, syntax::TokenBuffer(item), host, out);
  return out.copy();
}

bool same_tokens(const TokenStream& tokens, const TokenRefs& out) {
  if (tokens.size() != out.size()) return false;
  for (size_t i = 0; i < out.size(); ++i)
    if (!(tokens[i] == *out[i])) return false;
  return true;
}

}  // namespace corvane
