// The entry end to end: argument parsing, the compile-error rendering, and
// the C boundary the Rust bridge calls.
#include "src/entry.hpp"

#include <algorithm>
#include <cstring>

#include "compile_errors.hpp"
#include "src/args.hpp"
#include "src/expand.hpp"
#include "src/fault.hpp"
#include "test_support.hpp"
#include "testing/abi_support.hpp"

namespace {

using syntax::Delimiter;
using syntax::Error;
using syntax::Spacing;
using syntax::Span;
using syntax::Token;
using syntax::TokenKind;
using syntax::TokenStream;

// ---- compile-error rendering ----------------------------------------------

TEST(Rendering, EightTokensWithStartAndEndSpans) {
  // An error over `a ( b )`: tokens 1 to 7 point at `a`, the braces and the
  // message at `)`.
  syntax::LexResult src = syntax::lex("a (b)");
  const Span first = src.tokens.front().span;
  const Span last = src.tokens.back().span;
  TokenStream out = syntax::render_compile_errors(Error::over(first, last, "bad"));

  EXPECT_EQ(syntax::to_text(out), ":: core :: compile_error ! { \"bad\" }");
  ASSERT_EQ(out.size(), 10u);  // eight trees; the brace group is an open and a close token
  const Spacing spacing[] = {Spacing::Joint, Spacing::Alone, Spacing::Alone, Spacing::Joint,
                             Spacing::Alone, Spacing::Alone, Spacing::Alone};
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(src.map.location(out[i].span), "1:1");
    if (out[i].is_punct()) {
      EXPECT_EQ(out[i].spacing, spacing[i]);
    }
  }
  for (size_t i = 7; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(src.map.location(out[i].span), "1:5");
  }
  EXPECT_TRUE(out[7].is_open(Delimiter::Brace));
  EXPECT_EQ(out[7].group_span, last);
  EXPECT_EQ(out[9].group_span, last);
}

TEST(Rendering, MessagesFollowEachOtherInOrder) {
  Error e = Error::at(syntax::call_site(), "first");
  e.combine(Error::at(syntax::call_site(), "second"));
  EXPECT_EQ(syntax::to_text(syntax::render_compile_errors(e)),
            ":: core :: compile_error ! { \"first\" } :: core :: compile_error ! { \"second\" }");
}

TEST(Rendering, MessageTextRoundTripsThroughTheLexer) {
  const std::string texts[] = {
      "expected `Send`",
      "a \"quoted\" word and a \\ backslash, \\\" both",
      "line one\nline two\r\n\ttabbed",
      "non-ASCII: é, ß, 日本, 🦀",
      std::string("control \x01 and \x7f and NUL ") + '\0' + " end",
      "bidi \u202e override \u2066 isolate",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    TokenStream out = syntax::render_compile_errors(Error::at(syntax::call_site(), text));
    const std::string lit(out[8].text.view());
    syntax::LexResult back = syntax::lex(lit);
    ASSERT_FALSE(back.error.has_value()) << lit;
    ASSERT_EQ(back.tokens.size(), 1u);
    EXPECT_TRUE(back.tokens[0].is_literal());
    EXPECT_EQ(back.tokens[0].text, lit);
    // Decoded by the expansion tool's reader, independent of the escaping code.
    std::string value;
    ASSERT_TRUE(tools::string_literal_value(lit, value)) << lit;
    EXPECT_EQ(value, text);
    EXPECT_EQ(lit.find('\xe2' /* first byte of the bidi controls */), std::string::npos);
  }
}

TEST(Rendering, InvalidUtf8BecomesReplacementCharacters) {
  syntax::Text lit = syntax::string_literal(
      "a\xff"
      "b\xc3");
  EXPECT_EQ(lit, "\"a\\u{fffd}b\\u{fffd}\"");
  EXPECT_FALSE(syntax::lex(lit).error.has_value());
}

// ---- arguments -------------------------------------------------------------

struct ArgsCase {
  const char* args;
  bool accepted;
  bool is_local;
};

const ArgsCase kArgsCases[] = {
    {"", true, false},
    {"?Send", true, true},
    {"? Send", true, true},
    // Invisible groups, as macro_rules! substitutions make them, are seen through.
    {"$(?Send)", true, true},
    {"? $(Send)", true, true},
    {"$()", true, false},
    {"$(?Send) $()", true, true},
    {"?Send,", false, false},
    {"?Send Sync", false, false},
    {"?Send, ?Send", false, false},
    {"Send", false, false},
    {"foo", false, false},
    {"Sync", false, false},
    {"?Sync", false, false},
    {"?send", false, false},
    {"?r#Send", false, false},
    {"?", false, false},
    {"??Send", false, false},
    {"(?Send)", false, false},
    {"$(? Send Sync)", false, false},
    {"$(?) Send", true, true},
};

TEST(Args, AcceptedAndRefusedForms) {
  const TokenStream item = syntax::lex("trait T { fn f(&self); }").tokens;
  for (const ArgsCase& c : kArgsCases) {
    SCOPED_TRACE(c.args);
    TokenStream args = corvane_test::lex_with_invisible(c.args).tokens;

    syntax::TokenBuffer buffer(args);
    syntax::ParseState state(syntax::Cursor::top(buffer));
    syntax::Opt<corvane::Args> parsed = corvane::parse_args(state);
    EXPECT_EQ(parsed.has_value(), c.accepted);
    if (parsed) {
      EXPECT_EQ(parsed->is_local, c.is_local);
    }

    // Through the entry: the item unchanged, or one compile error at the
    // call site and nothing of the item.
    TokenStream out = corvane::expand_attribute(args, item);
    if (c.accepted) {
      EXPECT_EQ(syntax::to_text(out), syntax::to_text(item));
      continue;
    }
    EXPECT_EQ(syntax::to_text(out), ":: core :: compile_error ! { \"expected #[corvane] or #[corvane(?Send)]\" }");
    for (const Token& t : out) EXPECT_EQ(t.span, syntax::call_site());
  }
}

TEST(Args, SendKeywordErrors) {
  syntax::LexResult src = syntax::lex("(Sync) (r#Send) ()");
  syntax::TokenBuffer buffer(src.tokens);
  const char* expected[][2] = {
      {"expected `Send`", "1:2"},
      {"expected `Send`", "1:9"},
      {"unexpected end of input, expected `Send`", "1:18"},
  };
  syntax::Cursor top = syntax::Cursor::top(buffer);
  for (const auto& e : expected) {
    Error error;
    uint32_t pos = top.inside().pos;
    EXPECT_FALSE(corvane::parse_send_keyword(top.inside(), pos, error).has_value());
    EXPECT_EQ(error.first_text(), e[0]);
    EXPECT_EQ(src.map.location(error.messages[0].start), e[1]);
    top = top.next();
  }
}

// ---- the C boundary --------------------------------------------------------

using corvane_test::expand_flat;
using corvane_test::FlatStream;

// The output the bridge would rebuild from the records: copied groups from
// the input, source records lexed as the host lexes them, every token of
// those with the call-site span.
TokenStream decode(const syntax::Vec<CorvaneToken>& records, const std::string& text, const TokenStream& in) {
  TokenStream out;
  for (const CorvaneToken& r : records) {
    std::string_view body(text.data() + r.text_offset, r.text_len);
    if (r.kind == 5) {
      syntax::LexResult run = syntax::lex(body);
      EXPECT_FALSE(run.error.has_value()) << body;
      for (Token t : run.tokens) {
        t.span = t.group_span = syntax::call_site();
        out.push_back(t);
      }
      continue;
    }
    if (r.copied) {
      size_t at = 0;
      while (at < in.size() && !(in[at].is_open() && in[at].group_span.lo == r.group_span.lo)) ++at;
      EXPECT_LT(at, in.size());
      if (at == in.size()) continue;
      out.insert(out.end(), in.begin() + at, in.begin() + syntax::matching_close(in, at) + 1);
      continue;
    }
    Token t;
    t.kind = static_cast<TokenKind>(r.kind);
    t.delimiter = static_cast<Delimiter>(r.delimiter);
    t.spacing = static_cast<Spacing>(r.spacing);
    t.span = Span{r.span.lo, r.span.hi, r.span.hygiene == kHygieneMixedSite, r.span.hygiene == kHygieneCallSite};
    t.group_span = Span{r.group_span.lo, r.group_span.hi, r.group_span.hygiene == kHygieneMixedSite,
                        r.group_span.hygiene == kHygieneCallSite};
    t.text = std::string(body);
    out.push_back(t);
  }
  return out;
}

// Tokens equal in every field the host sees.
std::string mismatch(const TokenStream& a, const TokenStream& b) {
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    const Token& x = a[i];
    const Token& y = b[i];
    if (x.kind != y.kind || x.delimiter != y.delimiter || x.span != y.span || x.group_span != y.group_span ||
        x.text != y.text || (x.is_punct() && x.spacing != y.spacing))
      return "token " + std::to_string(i) + " `" + x.text + "` against `" + y.text + "`";
  }
  return a.size() == b.size() ? "" : "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

struct Written {
  syntax::Vec<CorvaneToken> records;
  std::string text;
  size_t sources = 0;
};

corvane::TokenRefs refs(const TokenStream& s) {
  corvane::TokenRefs out;
  for (const Token& t : s) out.push_back(&t);
  return out;
}

corvane::TokenFlags copied_groups(const TokenStream& in, const TokenStream& out) {
  corvane::OpenIndices opens;
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i].is_open()) opens.push_back(static_cast<uint32_t>(i));
  return corvane::copied_groups(syntax::TokenBuffer(in), refs(out), opens);
}

Written write(const TokenStream& in, const TokenStream& out) {
  Written w;
  syntax::Vec<char> text;
  corvane::write_records(refs(out), copied_groups(in, out), w.records, text);
  w.text.assign(text.data(), text.size());
  for (const CorvaneToken& r : w.records) w.sources += r.kind == 5;
  return w;
}

// Streams of call-site tokens (as generated code carries) that are hard to
// write as text: joint puncts before a lifetime, a comment opener, a group or
// the end; lifetimes with raw and keyword names; literals that lex apart or
// by edition; names the host must make itself; invisible groups.
TEST(Abi, CallSiteRunsLexBackToTheSameTokens) {
  auto at_call_site = [](TokenStream s) {
    for (Token& t : s) t.span = t.group_span = syntax::call_site();
    return s;
  };
  auto punct = [](char c, Spacing s) { return syntax::make_punct(c, s, syntax::call_site()); };
  auto ident = [](const char* t) { return syntax::make_ident(t, syntax::call_site()); };
  auto literal = [](const char* t) { return syntax::make_literal(t, syntax::call_site()); };
  const TokenStream cases[] = {
      at_call_site(syntax::lex("#[allow(unused, clippy::type_complexity)] fn f<'a, 'static>(x: &'a u8) -> Vec<Vec<u8>> "
                               "{ a::<b>(); x >>= 1; y.. =z; a && b || !c; }")
                       .tokens),
      at_call_site(syntax::lex("r#match r#type 'r b\"x\" br#\"y\"# 'c' 1u8 1.5e3 \"q\\\"\" x").tokens),
      {punct('&', Spacing::Joint), punct('\'', Spacing::Joint), ident("a"), ident("x"), ident("y"), ident("z")},
      {ident("a"), punct('/', Spacing::Joint), punct('*', Spacing::Alone), ident("b"), ident("c"), ident("d")},
      {ident("a"), punct('/', Spacing::Joint), punct('/', Spacing::Alone), ident("b"), ident("c"), ident("d")},
      {ident("a"), ident("b"), ident("c"), punct(':', Spacing::Joint)},
      {ident("a"), ident("b"), ident("c"), punct(':', Spacing::Joint), ident("d")},
      {punct('\'', Spacing::Joint), ident("r#a"), ident("b"), ident("c"), ident("d")},
      {punct('-', Spacing::Alone), literal("-1"), literal("c\"s\""), ident("x"), ident("y"), ident("z")},
      {ident("é"), ident("r#self"), ident("a"), ident("b"), ident("c"), ident("d")},
      {punct('#', Spacing::Joint), punct('!', Spacing::Alone), ident("a"), ident("b"), ident("c")},
      {punct('-', Spacing::Joint), punct('-', Spacing::Joint), punct('-', Spacing::Alone), ident("b"), ident("c")},
      // Runs too short to be worth a text, a group in one, before a name the
      // host must make and at the end.
      {syntax::make_open(Delimiter::Parenthesis, syntax::call_site()), ident("a"),
       syntax::make_close(Delimiter::Parenthesis, syntax::call_site()), ident("é"), ident("b")},
      at_call_site(corvane_test::lex_with_invisible("a b c $(d e f g h) i j k l").tokens),
      at_call_site(syntax::lex("a b c (d e f : : g) h").tokens),
  };
  for (const TokenStream& out : cases) {
    SCOPED_TRACE(syntax::to_text(out));
    Written w = write(TokenStream{}, out);
    EXPECT_EQ(mismatch(decode(w.records, w.text, {}), out), "");
  }
}

// A token may come with no text (a record can say so); written first, it
// meets a text with no room yet.
TEST(Abi, ATokenWithoutTextIsWrittenFirst) {
  for (syntax::Span span : {syntax::call_site(), syntax::Span{1, 1, false, false}}) {
    const TokenStream out = {syntax::make_literal("", span), syntax::make_ident("a", span)};
    Written w = write(TokenStream{}, out);
    EXPECT_EQ(mismatch(decode(w.records, w.text, {}), out), "");
  }
}

TEST(Abi, ExpansionsComeBackTokenForToken) {
  const char* items[] = {
      "trait T: Send { async fn get(&self, key: &str) -> Option<String>; async fn f(&self) { self.g(); } }",
      "impl T for S { async fn f(&mut self, (a, _): (u8, u8), x: impl AsRef<str>) -> &'static str { let y = a; \"\" } "
      "}",
      "trait T { const X: u8 = $(1 + 1) * 2; fn plain(&self) -> u8 { 0 } async fn f<'a>(&'a self) -> u8 where Self: "
      "Sync { 1 } }",
      "struct S;",
  };
  for (const char* text : items) {
    SCOPED_TRACE(text);
    for (const char* args : {"", "?Send", "foo"}) {
      TokenStream in = corvane_test::lex_with_invisible(text).tokens;
      TokenStream out = corvane::expand_attribute(syntax::lex(args).tokens, in);
      Written w = write(in, out);
      EXPECT_EQ(mismatch(decode(w.records, w.text, in), out), "");
      // Only the error on `struct`, at the user's token, has no run.
      if (std::string_view(text) != "struct S;" || std::string_view(args) == "foo") {
        EXPECT_GT(w.sources, 0u);
        EXPECT_LT(w.records.size(), out.size());
      }
    }
  }
}

TEST(Abi, EachRunTextIsSentOnce) {
  // Enough methods that the table of texts sent grows several times.
  std::string source = "impl T for S {";
  for (int i = 0; i < 40; ++i) source += " async fn f" + std::to_string(i) + "(&self) {}";
  TokenStream in = syntax::lex(source + " }").tokens;
  TokenStream out = corvane::expand_attribute({}, in);
  Written w = write(in, out);
  EXPECT_EQ(mismatch(decode(w.records, w.text, in), out), "");
  std::vector<uint32_t> offsets;
  for (const CorvaneToken& r : w.records)
    if (r.kind == 5) offsets.push_back(r.text_offset);
  std::vector<uint32_t> distinct = offsets;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  // The methods differ only in their names: all but the first share each text.
  EXPECT_LT(distinct.size() * 20, offsets.size());
}

TEST(Abi, EachShortNameIsSentOnce) {
  // Names alike in their first bytes or their first word stay apart; a name
  // of 16 bytes or more is sent each time.
  TokenStream in = syntax::lex(
                       "impl T for S { async fn f(&self, abcdefgh: abcdefgh, abcdefghi: abcdefghi, x: x, xy: xy, "
                       "abcdefghijklmnop: abcdefghijklmnop) {} }")
                       .tokens;
  TokenStream out = corvane::expand_attribute({}, in);
  Written w = write(in, out);
  EXPECT_EQ(mismatch(decode(w.records, w.text, in), out), "");
  auto places = [&](std::string_view name) {
    std::vector<uint32_t> at;
    for (const CorvaneToken& r : w.records)
      if (r.kind == 0 && std::string_view(w.text).substr(r.text_offset, r.text_len) == name)
        at.push_back(r.text_offset);
    std::sort(at.begin(), at.end());
    return std::make_pair(at.size(), static_cast<size_t>(std::unique(at.begin(), at.end()) - at.begin()));
  };
  for (std::string_view name : {"abcdefgh", "abcdefghi", "x", "xy"}) {
    auto [uses, distinct] = places(name);
    EXPECT_GT(uses, 1u) << name;
    EXPECT_EQ(distinct, 1u) << name;
  }
  auto [uses, distinct] = places("abcdefghijklmnop");
  EXPECT_GT(uses, 1u);
  EXPECT_EQ(distinct, uses);
}

TEST(Abi, AnUnchangedItemIsHandedBackWithoutRecords) {
  TokenStream item = corvane_test::lex_with_invisible(
                         "/// doc \"x\"\n#[a] trait r#T<'a> { const X: u8 = $(1 + 1) * 2; fn f(&self) -> &'a str; }")
                         .tokens;
  FlatStream args(TokenStream{}), in(item);
  CorvaneResult result = expand_flat(args, in);
  ASSERT_EQ(result.fault, nullptr);
  EXPECT_EQ(result.item_unchanged, 1u);
  EXPECT_EQ(result.output.len, 0u);
  corvane_free(&result);
  EXPECT_EQ(result.owner, nullptr);
}

TEST(Abi, GroupsCopiedUnchangedAreMarked) {
  // Output: `(b [c])` copied whole, moved after `{d}`, whose contents changed;
  // `(e)` copied in place; a new group with a span of its own.
  TokenStream in = syntax::lex("a (b [c]) {d} (e)").tokens;
  auto range = [&](size_t from, size_t to) { return TokenStream(in.begin() + from, in.begin() + to); };
  TokenStream out = range(0, 1);
  TokenStream brace = range(7, 10);
  brace[1].text = "changed";
  out.insert(out.end(), brace.begin(), brace.end());
  TokenStream paren = range(1, 7);
  out.insert(out.end(), paren.begin(), paren.end());
  TokenStream tail = range(10, 13);
  out.insert(out.end(), tail.begin(), tail.end());
  out.push_back(syntax::make_open(Delimiter::Bracket, syntax::call_site()));
  out.push_back(syntax::make_close(Delimiter::Bracket, syntax::call_site()));
  ASSERT_EQ(syntax::to_text(out), "a { changed } ( b [ c ] ) ( e ) [ ]");

  corvane::TokenFlags copied = copied_groups(in, out);
  std::string marks;
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i].is_open()) marks += copied[i] ? 'c' : '-';
  // `{`, `(b`, `[c` (inside a copied group, so not looked at), `(e`, `[]`.
  EXPECT_EQ(marks, "-c-c-");

  // The same with the group handles scrambled: the host's come in order, but
  // nothing here relies on it.
  auto scramble = [](TokenStream s) {
    for (Token& t : s) t.group_span.lo *= 2654435761u;
    return s;
  };
  TokenStream scrambled_out = scramble(out);
  corvane::TokenFlags scrambled = copied_groups(scramble(in), scrambled_out);
  EXPECT_EQ(scrambled, copied);

  // A copied group crosses as its Open record alone.
  Written w = write(in, out);
  EXPECT_EQ(mismatch(decode(w.records, w.text, in), out), "");
  EXPECT_EQ(w.records.size(), 1u + 3u + 1u + 1u + 2u);
}

TEST(Abi, DeepNestingNeedsNoStack) {
  constexpr int kDepth = 100000;
  TokenStream deep;
  for (int i = 0; i < kDepth; ++i) deep.push_back(syntax::make_open(Delimiter::Parenthesis, syntax::call_site()));
  for (int i = 0; i < kDepth; ++i) deep.push_back(syntax::make_close(Delimiter::Parenthesis, syntax::call_site()));
  FlatStream args(TokenStream{}), in(deep);
  CorvaneResult result = expand_flat(args, in);
  EXPECT_EQ(result.fault, nullptr);
  EXPECT_EQ(result.output.len, 1u);  // not an item: one compile error, at the call site
  corvane_free(&result);

  // As arguments, deep nesting is refused like any other argument.
  FlatStream empty(TokenStream{});
  result = expand_flat(in, empty);
  EXPECT_EQ(result.fault, nullptr);
  EXPECT_EQ(result.output.len, 1u);
  corvane_free(&result);
}

TEST(Abi, MalformedRecordsComeBackAsFaults) {
  TokenStream good = syntax::lex("a (b)").tokens;
  struct Breakage {
    const char* what;
    void (*apply)(FlatStream&);
    const char* fault;
  };
  const Breakage breakages[] = {
      {"unknown kind", [](FlatStream& s) { s.tokens[0].kind = 9; },
       "token record 0 has an unknown kind, delimiter or spacing"},
      {"unknown delimiter", [](FlatStream& s) { s.tokens[1].delimiter = 7; },
       "token record 1 has an unknown kind, delimiter or spacing"},
      {"text out of range", [](FlatStream& s) { s.tokens[0].text_offset = 1000; },
       "token record 0 has its text out of range"},
      {"text length wraps", [](FlatStream& s) { s.tokens[0].text_len = UINT32_MAX; },
       "token record 0 has its text out of range"},
      {"mismatched close", [](FlatStream& s) { s.tokens[3].delimiter = 1; },
       "token record 3 closes a group that is not open"},
      {"unclosed group", [](FlatStream& s) { s.tokens.pop_back(); }, "a group is not closed"},
      {"close without open", [](FlatStream& s) { s.tokens.erase(s.tokens.begin() + 1); },
       "token record 2 closes a group that is not open"},
      {"null tokens", [](FlatStream& s) { s.tokens.clear(); }, "null token or text array"},
  };
  for (const Breakage& b : breakages) {
    SCOPED_TRACE(b.what);
    FlatStream args(TokenStream{}), in(good);
    b.apply(in);
    CorvaneStream raw_args = args.raw(), raw_item = in.raw();
    if (in.tokens.empty()) raw_item = CorvaneStream{nullptr, 3, in.text.data(), in.text.size()};
    CorvaneResult result;
    corvane_expand(&raw_args, &raw_item, &result);
    ASSERT_NE(result.fault, nullptr);
    EXPECT_EQ(std::string(result.fault, result.fault_len), b.fault);
    EXPECT_EQ(result.output.len, 0u);
    corvane_free(&result);
  }
}

// A fault raised deep in the core unwinds through code compiled without
// exception handling to a catch, keeping its message; one that is very long
// is cut short.
TEST(Abi, FaultsUnwindThroughTheCoreWithTheirMessage) {
  auto message_of = [](void (*raise)()) -> std::string {
    try {
      raise();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "(nothing raised)";
  };
  EXPECT_EQ(message_of([] {
              syntax::Node sig(syntax::NodeKind::Signature);
              corvane::AsyncSignature method(sig);
            }),
            "corvane: an async method's signature without `async`");
  EXPECT_EQ(message_of([] { corvane::raise_fault(std::string(5000, 'x').c_str()); }), std::string(1023, 'x'));
}

// A fault that strikes once output is being written replaces that output in
// the result, which still frees everything with it.
TEST(Abi, AFaultReplacesPartialOutput) {
  FlatStream args(TokenStream{}), in(syntax::lex("trait T { async fn f(&self); }").tokens);
  CorvaneResult result = expand_flat(args, in);
  ASSERT_EQ(result.fault, nullptr);
  ASSERT_GT(result.output.len, 0u);
  void* owner = result.owner;
  corvane::report_fault(&result, "boom");
  EXPECT_EQ(std::string(result.fault, result.fault_len), "boom");
  EXPECT_EQ(result.output.len, 0u);
  EXPECT_EQ(result.owner, owner);
  corvane::report_out_of_memory(&result);
  EXPECT_EQ(std::string(result.fault, result.fault_len), "out of memory");
  EXPECT_EQ(result.owner, owner);
  corvane_free(&result);
}

}  // namespace
