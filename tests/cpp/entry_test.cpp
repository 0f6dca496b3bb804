// The entry end to end: argument parsing, the compile-error rendering, and
// the C boundary the Rust bridge calls.
#include "src/entry.hpp"

#include <cstring>

#include "abi_support.hpp"
#include "src/args.hpp"
#include "test_support.hpp"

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

// The value of a string literal's source text, decoded independently of the
// escaping code: the escapes a Rust string literal allows.
std::string literal_value(const std::string& lit) {
  EXPECT_GE(lit.size(), 2u);
  std::string out;
  for (size_t i = 1; i + 1 < lit.size(); ++i) {
    if (lit[i] != '\\') {
      out += lit[i];
      continue;
    }
    char e = lit[++i];
    switch (e) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '0': out += '\0'; break;
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'u': {
        size_t close = lit.find('}', i);
        uint32_t c = static_cast<uint32_t>(std::stoul(lit.substr(i + 2, close - i - 2), nullptr, 16));
        i = close;
        if (c < 0x80) {
          out += static_cast<char>(c);
        } else if (c < 0x800) {
          out += static_cast<char>(0xc0 | (c >> 6));
          out += static_cast<char>(0x80 | (c & 0x3f));
        } else {
          out += static_cast<char>(0xe0 | (c >> 12));
          out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
          out += static_cast<char>(0x80 | (c & 0x3f));
        }
        break;
      }
      default: ADD_FAILURE() << "unknown escape \\" << e;
    }
  }
  return out;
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
    const std::string& lit = out[8].text;
    syntax::LexResult back = syntax::lex(lit);
    ASSERT_FALSE(back.error.has_value()) << lit;
    ASSERT_EQ(back.tokens.size(), 1u);
    EXPECT_TRUE(back.tokens[0].is_literal());
    EXPECT_EQ(back.tokens[0].text, lit);
    EXPECT_EQ(literal_value(lit), text);
    EXPECT_EQ(lit.find('\xe2' /* first byte of the bidi controls */), std::string::npos);
  }
}

TEST(Rendering, InvalidUtf8BecomesReplacementCharacters) {
  std::string lit = syntax::string_literal("a\xff" "b\xc3");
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
    std::optional<corvane::Args> parsed = corvane::parse_args(state);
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
    EXPECT_EQ(syntax::to_text(out),
              ":: core :: compile_error ! { \"expected #[corvane] or #[corvane(?Send)]\" }");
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

TEST(Abi, PassesTheItemThroughRecordForRecord) {
  TokenStream item = corvane_test::lex_with_invisible(
                         "/// doc \"x\"\n#[a] trait r#T<'a> { const X: u8 = $(1 + 1) * 2; fn f(&self) -> &'a str; }")
                         .tokens;
  FlatStream args(TokenStream{}), in(item);
  CorvaneResult result = expand_flat(args, in);
  ASSERT_EQ(result.fault, nullptr);
  ASSERT_EQ(result.output.len, in.tokens.size());
  for (size_t i = 0; i < in.tokens.size(); ++i) {
    SCOPED_TRACE(i);
    const CorvaneToken& a = in.tokens[i];
    const CorvaneToken& b = result.output.tokens[i];
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.delimiter, b.delimiter);
    EXPECT_EQ(a.spacing, b.spacing);
    EXPECT_EQ(std::string_view(in.text).substr(a.text_offset, a.text_len),
              std::string_view(result.output.text + b.text_offset, b.text_len));
    EXPECT_EQ(std::memcmp(&a.span, &b.span, sizeof a.span), 0);
    EXPECT_EQ(std::memcmp(&a.group_span, &b.group_span, sizeof a.group_span), 0);
  }
  EXPECT_EQ(result.item_unchanged, 1u);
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

  std::vector<CorvaneToken> records(out.size(), CorvaneToken{});
  corvane::mark_copied_groups(in, out, records);
  std::string marks;
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i].is_open()) marks += records[i].copied ? 'c' : '-';
  // `{`, `(b`, `[c` (inside a copied group, so not looked at), `(e`, `[]`.
  EXPECT_EQ(marks, "-c-c-");
}

TEST(Abi, DeepNestingNeedsNoStack) {
  constexpr int kDepth = 100000;
  TokenStream deep;
  for (int i = 0; i < kDepth; ++i) deep.push_back(syntax::make_open(Delimiter::Parenthesis, syntax::call_site()));
  for (int i = 0; i < kDepth; ++i) deep.push_back(syntax::make_close(Delimiter::Parenthesis, syntax::call_site()));
  FlatStream args(TokenStream{}), in(deep);
  CorvaneResult result = expand_flat(args, in);
  EXPECT_EQ(result.fault, nullptr);
  EXPECT_EQ(result.output.len, 10u);  // not an item: one compile error
  corvane_free(&result);

  // As arguments, deep nesting is refused like any other argument.
  FlatStream empty(TokenStream{});
  result = expand_flat(in, empty);
  EXPECT_EQ(result.fault, nullptr);
  EXPECT_EQ(result.output.len, 10u);
  corvane_free(&result);
}

TEST(Abi, MalformedRecordsComeBackAsFaults) {
  TokenStream good = syntax::lex("a (b)").tokens;
  struct Breakage {
    const char* what;
    void (*apply)(FlatStream&);
  };
  const Breakage breakages[] = {
      {"unknown kind", [](FlatStream& s) { s.tokens[0].kind = 9; }},
      {"unknown delimiter", [](FlatStream& s) { s.tokens[1].delimiter = 7; }},
      {"text out of range", [](FlatStream& s) { s.tokens[0].text_offset = 1000; }},
      {"text length wraps", [](FlatStream& s) { s.tokens[0].text_len = UINT32_MAX; }},
      {"mismatched close", [](FlatStream& s) { s.tokens[3].delimiter = 1; }},
      {"unclosed group", [](FlatStream& s) { s.tokens.pop_back(); }},
      {"close without open", [](FlatStream& s) { s.tokens.erase(s.tokens.begin() + 1); }},
  };
  for (const Breakage& b : breakages) {
    SCOPED_TRACE(b.what);
    FlatStream args(TokenStream{}), in(good);
    b.apply(in);
    CorvaneResult result = expand_flat(args, in);
    ASSERT_NE(result.fault, nullptr);
    EXPECT_GT(result.fault_len, 0u);
    EXPECT_EQ(result.output.len, 0u);
    corvane_free(&result);
  }
}

}  // namespace
