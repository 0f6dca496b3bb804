// The complete-parse rule: leftover tokens at top level and inside groups,
// speculative copies, and where end-of-input errors point.
#include "syntax/cursor.hpp"

#include "test_support.hpp"

namespace {

using syntax::Cursor;
using syntax::ParseState;

// A tiny grammar that reaches every rule of the complete parse:
//   seq   := (word | group | `need` ident | `try` group)* (`end`)?
// `end` is consumed and stops the level, leaving whatever follows unread;
// a group's contents are a seq; `try G` first looks into G with a throw-away
// copy that reads nothing there (so the copy records a leftover), then parses
// G for real.
void parse_seq(ParseState& st) {
  while (!st.failed() && !st.cursor.at_end()) {
    const syntax::Token& t = st.cursor.token();
    if (t.is_ident("end")) {
      st.cursor = st.cursor.next();
      return;
    }
    if (t.is_ident("need")) {
      st.cursor = st.cursor.next();
      if (!st.cursor.peek_ident()) return st.fail_expected("identifier");
      st.cursor = st.cursor.next();
      continue;
    }
    if (t.is_ident("try")) {
      st.cursor = st.cursor.next();
      ParseState look = st.fork();
      Cursor outer = look.enter_group();
      look.leave_group(outer);
      EXPECT_TRUE(look.leftover().has_value());
      continue;
    }
    if (t.is_open()) {
      Cursor outer = st.enter_group();
      parse_seq(st);
      st.leave_group(outer);
      continue;
    }
    st.cursor = st.cursor.next();
  }
}

struct Case {
  const char* source;
  const char* error;     // null when the parse succeeds
  const char* location;  // line:col of the error's span; 0:0 is the call site
};

const Case kCases[] = {
    {"a b (c [d] {e})", nullptr, nullptr},
    {"", nullptr, nullptr},
    // Leftovers at the top level.
    {"a end b", "unexpected token", "1:7"},
    {"a end $(b c)", "unexpected token", "1:9"},
    {"a end $($() x)", "unexpected token", "1:13"},
    {"a end $() $()", nullptr, nullptr},
    // Leftovers inside each kind of group; only the first record counts, and
    // it wins over tokens left at the top level.
    {"(a end b)", "unexpected token, expected `)`", "1:8"},
    {"{a end b}", "unexpected token, expected `}`", "1:8"},
    {"[a end b]", "unexpected token, expected `]`", "1:8"},
    {"$(a end b)", "unexpected token", "1:9"},
    {"x ((end a) [end b])", "unexpected token, expected `)`", "1:9"},
    {"(end a) end b", "unexpected token, expected `)`", "1:6"},
    // A speculative copy's record never counts, but the real parse's does.
    {"try (x y)", nullptr, nullptr},
    {"try (x) (end y)", "unexpected token, expected `)`", "1:14"},
    // End of input: the call site at top level, the closing delimiter inside
    // a group; elsewhere the offending token (a group's opening delimiter).
    {"need", "unexpected end of input, expected identifier", "0:0"},
    {"a (need)", "unexpected end of input, expected identifier", "1:8"},
    {"[x {need}]", "unexpected end of input, expected identifier", "1:9"},
    {"need (x)", "expected identifier", "1:6"},
    // A parse error is reported unchanged, before any leftover.
    {"(end a) need", "unexpected end of input, expected identifier", "0:0"},
};

TEST(CompleteParse, Rules) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    syntax::LexResult lexed = corvane_test::lex_with_invisible(c.source);
    syntax::TokenBuffer buffer(lexed.tokens);
    ParseState st(Cursor::top(buffer));
    parse_seq(st);
    bool ok = syntax::finish_complete_parse(st);
    if (c.error == nullptr) {
      EXPECT_TRUE(ok) << (ok ? std::string_view() : st.error().first_text().view());
      continue;
    }
    ASSERT_FALSE(ok);
    ASSERT_EQ(st.error().messages.size(), 1u);
    EXPECT_EQ(st.error().first_text(), c.error);
    EXPECT_EQ(lexed.map.location(st.error().messages[0].start), c.location);
  }
}

TEST(CompleteParse, DeeplyNestedInvisibleGroupsLeftOver) {
  // Far deeper than any stack holds frames for.
  constexpr int kDepth = 200000;
  syntax::LexResult lexed = syntax::lex("a end x");
  syntax::TokenStream tokens(lexed.tokens.begin(), lexed.tokens.begin() + 2);
  for (int i = 0; i < kDepth; ++i) tokens.push_back(syntax::make_open(syntax::Delimiter::None, syntax::call_site()));
  tokens.push_back(lexed.tokens[2]);
  for (int i = 0; i < kDepth; ++i) tokens.push_back(syntax::make_close(syntax::Delimiter::None, syntax::call_site()));
  syntax::TokenBuffer buffer(tokens);
  ParseState st(Cursor::top(buffer));
  parse_seq(st);
  ASSERT_FALSE(syntax::finish_complete_parse(st));
  EXPECT_EQ(st.error().first_text(), "unexpected token");
  EXPECT_EQ(lexed.map.location(st.error().messages[0].start), "1:7");
}

}  // namespace
