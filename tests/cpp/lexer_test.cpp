#include "lexer.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace syntax {
namespace {

// One letter per token: Ident, Literal, Punct (j when joint), ( ) for groups.
std::string kinds(const TokenStream& s) {
  std::string out;
  for (const Token& t : s) {
    switch (t.kind) {
      case TokenKind::Ident: out += 'I'; break;
      case TokenKind::Literal: out += 'L'; break;
      case TokenKind::Punct: out += t.spacing == Spacing::Joint ? "Pj" : "P"; break;
      case TokenKind::Open: out += '('; break;
      case TokenKind::Close: out += ')'; break;
    }
    out += ' ';
  }
  if (!out.empty()) out.pop_back();
  return out;
}

TokenStream lex_ok(std::string_view src) {
  LexResult r = lex(src);
  EXPECT_FALSE(r.error) << src << ": " << describe_error(*r.error, r.map);
  return r.tokens;
}

struct TokenCase {
  const char* source;
  const char* text;   // to_text of the tokens
  const char* kinds;  // see kinds()
};

TEST(Lexer, TokenForms) {
  const TokenCase cases[] = {
      // identifiers
      {"fn héllo _ r#match Self", "fn héllo _ r#match Self", "I I I I I"},
      {"日本 x1", "日本 x1", "I I"},
      // lifetimes and labels against characters
      {"&'a T", "& 'a T", "P Pj I I"},
      {"'static '_ 'r#async", "'static '_ 'r#async", "Pj I Pj I Pj I"},
      {"'outer: loop", "'outer : loop", "Pj I P I"},
      {"'a' '\\'' '\\u{1F600}' b'x' 'é' '\\\\' '\\x7f'", "'a' '\\'' '\\u{1F600}' b'x' 'é' '\\\\' '\\x7f'",
       "L L L L L L L"},
      {"'a'suffix", "'a'suffix", "L"},
      // strings
      {R"("a\"b" "x\\" "x"sfx)", R"("a\"b" "x\\" "x"sfx)", "L L L"},
      {R"##(r#"a"b"# br##"x"#"## r"" b"\xff")##", R"##(r#"a"b"# br##"x"#"## r"" b"\xff")##", "L L L L"},
      {R"(c"x" cr"y" cr#"z"#)", R"(c"x" cr"y" cr#"z"#)", "L L L"},
      {"\"line\\\n  continued\"", "\"line\\\n  continued\"", "L"},
      // numbers
      {"0x1F_u8 0b1010 0o17 1_000i32 0usize", "0x1F_u8 0b1010 0o17 1_000i32 0usize", "L L L L L"},
      {"1.0 1e5 1.5e-3f64 2E+7 1.", "1.0 1e5 1.5e-3f64 2E+7 1.", "L L L L L"},
      {"1..2", "1 .. 2", "L Pj P L"},
      {"1.foo() 2.f32", "1 . foo ( ) 2 . f32", "L P I ( ) L P I"},
      {"x.0.1", "x . 0.1", "I P L"},
      {"t.0 .1", "t . 0 . 1", "I P L P L"},
      // punctuation spacing: joint only before another punct
      {"a+=b", "a += b", "I Pj P I"},
      {"a::<B>::c", "a ::< B >:: c", "I Pj Pj P I Pj Pj P I"},
      {"#[x] #![y] $t", "# [ x ] #! [ y ] $ t", "P ( I ) Pj P ( I ) P I"},
      {"x+/*c*/+y-//c\n-1", "x + + y - - 1", "I P P I P P L"},
      {"|x| x ..= y -> !", "| x | x ..= y -> !", "P I P I Pj Pj P I Pj P P"},
      {"a.await?;", "a . await ?;", "I P I Pj P"},
  };
  for (const TokenCase& c : cases) {
    TokenStream s = lex_ok(c.source);
    EXPECT_EQ(to_text(s), c.text) << c.source;
    EXPECT_EQ(kinds(s), c.kinds) << c.source;
  }
  EXPECT_EQ(lex_ok("x.0.1")[2].text, "0.1");
  EXPECT_EQ(lex_ok("'r#a")[1].text, "r#a");
}

TEST(Lexer, CommentsAndDocComments) {
  const TokenCase cases[] = {
      {"/// x\nfn", "# [ doc = \" x\" ] fn", "P ( I P L ) I"},
      {"//! x", "# ! [ doc = \" x\" ]", "P P ( I P L )"},
      {"/** x */", "# [ doc = \" x \" ]", "P ( I P L )"},
      {"/*! a\nb */", "# ! [ doc = \" a\\nb \" ]", "P P ( I P L )"},
      {"///\t\"q\" 'c' \\", "# [ doc = \"\\t\\\"q\\\" \\'c\\' \\\\\" ]", "P ( I P L )"},
      {"/// \u200b", "# [ doc = \" \\u{200b}\" ]", "P ( I P L )"},
      // plain comments
      {"//// x\n/***/ /**/ /* a /* nested */ b */ // c", "", ""},
      {"a/**/b", "a b", "I I"},
  };
  for (const TokenCase& c : cases) {
    TokenStream s = lex_ok(c.source);
    EXPECT_EQ(to_text(s), c.text) << c.source;
    EXPECT_EQ(kinds(s), c.kinds) << c.source;
  }
  // The `#` of a doc comment is not joint to the `!` (the compiler makes both alone).
  EXPECT_EQ(lex_ok("//! x")[0].spacing, Spacing::Alone);
}

std::string where(const LexResult& r, const Token& t) { return r.map.range_text(t.span); }

TEST(Lexer, SpansMapToLinesAndCharacterColumns) {
  LexResult r = lex("fn f() {\n  'a: é + \"ü\"\n}\n/// d\nx");
  ASSERT_FALSE(r.error);
  const TokenStream& t = r.tokens;
  ASSERT_EQ(t.size(), 19u);
  EXPECT_EQ(where(r, t[0]), "1:1-1:3");    // fn
  EXPECT_EQ(where(r, t[4]), "1:8-1:9");    // {
  EXPECT_EQ(where(r, t[5]), "2:3-2:4");    // '
  EXPECT_EQ(where(r, t[6]), "2:4-2:5");    // a
  EXPECT_EQ(where(r, t[8]), "2:7-2:8");    // é counts as one column
  EXPECT_EQ(where(r, t[10]), "2:11-2:14");  // "ü"
  EXPECT_EQ(where(r, t[11]), "3:1-3:2");   // }
  EXPECT_EQ(r.map.range_text(t[4].group_span), "1:8-3:2");
  EXPECT_EQ(t[11].group_span, t[4].group_span);
  EXPECT_EQ(r.map.range_text(t[2].group_span), "1:5-1:7");
  // The doc comment's tokens share its one span.
  for (size_t i = 12; i < 18; ++i) EXPECT_EQ(where(r, t[i]), "4:1-4:6");
  EXPECT_EQ(where(r, t[18]), "5:1-5:2");
  // Fresh handles in source order.
  EXPECT_EQ(t[0].span.lo, 1u);
  EXPECT_EQ(t[1].span.lo, 2u);
  EXPECT_EQ(t[0].span.lo, t[0].span.hi);
}

TEST(Lexer, Preamble) {
  // BOM, shebang, CRLF
  LexResult r = lex("\xEF\xBB\xBF#!/usr/bin/env run\r\nfn x\r\n");
  ASSERT_FALSE(r.error);
  EXPECT_EQ(to_text(r.tokens), "fn x");
  EXPECT_EQ(where(r, r.tokens[0]), "2:1-2:3");
  // `#!` followed by `[` is an inner attribute, even across comments.
  EXPECT_EQ(to_text(lex_ok("#! /* c */ [allow(x)]")), "#! [ allow ( x ) ]");
  // Comments there nest, and a doc comment is a token: before it, `#!` is a
  // shebang (found by fuzzing).
  EXPECT_EQ(to_text(lex_ok("#! /* a /* b */ c */ [allow(x)]")), "#! [ allow ( x ) ]");
  EXPECT_EQ(to_text(lex_ok("#!/** c */ [x]\nfn f")), "fn f");
  EXPECT_EQ(to_text(lex_ok("#! //! c\n[x]")), "[ x ]");
  EXPECT_EQ(to_text(lex_ok("#! //// c\n[x]")), "#! [ x ]");
  EXPECT_EQ(to_text(lex_ok("---\n[package]\nname = 1\n---\nfn main")), "fn main");
  EXPECT_EQ(to_text(lex_ok("\"a\r\nb\"")), "\"a\nb\"");
}

TEST(Lexer, Errors) {
  const struct {
    const char* source;
    const char* error;
  } cases[] = {
      {"fn f() {}\n)", "2:1: unexpected closing delimiter: `)`"},
      {"(a]", "1:3: mismatched closing delimiter: `]`"},
      {"{ ( }", "1:5: mismatched closing delimiter: `}`"},
      {"x {\n  (", "2:3: this file contains an unclosed delimiter"},
      {"  \"abc", "1:3: unterminated double quote string"},
      {"r#\"abc\"", "1:1: unterminated raw string"},
      {"r#x\"", "1:4: unterminated double quote string"},
      {"r##x", "1:1: found invalid character; only `#` is allowed in raw string delimitation"},
      // A carriage return that is not part of a CRLF line end (found by
      // fuzzing: "\r\r\n" read twice lost a character).
      {"x = \"a\r\r\nb\";", "1:7: bare CR not allowed in string, use \\r instead"},
      {"b\"\r\"", "1:3: bare CR not allowed in string, use \\r instead"},
      {"r#\"\r\"#", "1:4: bare CR not allowed in raw string"},
      {"/// a\rb\nfn f() {}", "1:6: bare CR not allowed in doc-comment"},
      {"/** \r */", "1:5: bare CR not allowed in doc-comment"},
      // The error range reaches past the end of the text (found by fuzzing).
      {"r###", "1:1: found invalid character; only `#` is allowed in raw string delimitation"},
      {"br#", "1:1: found invalid character; only `#` is allowed in raw string delimitation"},
      {"a /* b /* c */", "1:3: unterminated block comment"},
      {"'ab'", "1:1: character literal may only contain one codepoint"},
      {"''", "1:1: empty character literal"},
      {"'1a", "1:1: lifetimes cannot start with a number"},
      {"'\\", "1:1: unterminated character literal"},
      {"b'", "1:1: unterminated byte constant"},
      {"1e+", "1:1: expected at least one digit in exponent"},
      {"0x_", "1:1: no valid digits found for number"},
      {"a € b", "1:3: unknown start of token: \\u{20ac}"},
      {"a \\ b", "1:3: unknown start of token: \\"},
      {"\xC3(", "1:1: invalid UTF-8"},
  };
  for (const auto& c : cases) {
    // Lexed from a buffer of exactly the text's size, so that a read past
    // its end is caught by the sanitizer run (a literal would end in a NUL).
    const std::vector<char> exact(c.source, c.source + std::strlen(c.source));
    LexResult r = lex(std::string_view(exact.data(), exact.size()));
    ASSERT_TRUE(r.error) << c.source;
    EXPECT_EQ(describe_error(*r.error, r.map), c.error) << c.source;
    EXPECT_TRUE(r.tokens.empty()) << c.source;
  }
}

TEST(Lexer, DeepNestingAndLargeInputAreIterative) {
  std::string deep(100000, '(');
  deep += std::string(100000, ')');
  LexResult r = lex(deep);
  ASSERT_FALSE(r.error);
  ASSERT_EQ(r.tokens.size(), 200000u);
  EXPECT_EQ(r.map.range_text(r.tokens[0].group_span), "1:1-1:200001");

  std::string big;
  while (big.size() < 10'000'000) big += "a + 1 * ";
  big += "b";
  r = lex(big);
  ASSERT_FALSE(r.error);
  EXPECT_EQ(r.tokens.size(), 10'000'000u / 8 * 4 + 1);
}

TEST(Lexer, TemplatesCarryOneSpan) {
  Span s{7, 9, true};
  TokenStream t = lex_tokens("#[doc = 'x'] ::a::<'b>(c)", s);
  ASSERT_FALSE(t.empty());
  for (const Token& tok : t) {
    EXPECT_EQ(tok.span, s);
    if (tok.is_open() || tok.is_close()) {
      EXPECT_EQ(tok.group_span, s);
    }
  }
  TokenStream out;
  syntax::Opt<Error> e = lex_tokens("(", s, out);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->messages[0].start, s);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace syntax
