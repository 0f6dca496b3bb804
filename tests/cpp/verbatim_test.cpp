/*
 * Checks that a body-less Rust function splits into its parts and prints back token for token, and
 * that other input is refused. Each test lexes a string, passes the tokens to parse_verbatim_fn
 * and inspects the optional it returns. Expected text is itself lexed and printed through text_of,
 * so the spacing typed in the tables need not match the printer's.
 */
#include "verbatim.hpp"

#include <gtest/gtest.h>

#include <string>

#include "lexer.hpp"
#include "test_support.hpp"

namespace corvane {
namespace {

using corvane_test::same_tokens;
using corvane_test::text_of;
using syntax::TokenStream;

TokenStream printed(const VerbatimFn& f) {
  TokenStream out;
  print_verbatim_fn(f, out);
  return out;
}

// A doc comment counts in attrs like a written attribute: `/// Doc.` followed by `#[inline]` gives
// 2. The signature excludes the visibility, `default` and the final semicolon, which are checked
// on their own.
struct Parts {
  const char* source;
  size_t attrs;
  const char* vis;  // printed visibility, "" when none
  bool defaultness;
  const char* sig;  // printed signature
};

TEST(VerbatimFn, ParsesEveryPartAndPrintsBackExactly) {
  const Parts cases[] = {
      {"async fn f(&self);", 0, "", false, "async fn f(&self)"},
      {"#[doc = \"x\"] pub(crate) default async unsafe fn f<'a, T>(&'a self, t: T) -> u8 where T: Send;", 1,
       "pub(crate)", true, "async unsafe fn f<'a, T>(&'a self, t: T) -> u8 where T: Send"},
      {"/// Doc.\n#[inline]\npub const async unsafe extern \"C\" fn g(x: u8);", 2, "pub", false,
       "const async unsafe extern \"C\" fn g(x: u8)"},
      {"fn g(&self);", 0, "", false, "fn g(&self)"},
      {"default fn d(self: Box<Self>) -> impl Send;", 0, "", true, "fn d(self: Box<Self>) -> impl Send"},
  };
  for (const Parts& c : cases) {
    syntax::LexResult lexed = syntax::lex(c.source);
    syntax::Opt<VerbatimFn> f = parse_verbatim_fn(lexed.tokens);
    ASSERT_TRUE(f) << c.source;
    EXPECT_EQ(f->attrs.size(), c.attrs) << c.source;
    EXPECT_EQ(syntax::to_text(syntax::print(f->vis)), text_of(c.vis)) << c.source;
    EXPECT_EQ(f->defaultness.has_value(), c.defaultness) << c.source;
    EXPECT_EQ(syntax::to_text(syntax::print(f->sig)), text_of(c.sig)) << c.source;
    EXPECT_TRUE(f->semi.is_punct(';')) << c.source;
    // The text checks above cannot see spans or joint spacing; this one compares both, so the
    // parsed parts must keep the tokens they were read from.
    EXPECT_TRUE(same_tokens(lexed.tokens, printed(*f), lexed.map)) << c.source;
  }
}

// An attribute added after parsing prints after the function's own ones and
// before its visibility.
TEST(VerbatimFn, AppendedAttributeComesAfterOwnAttributes) {
  syntax::LexResult lexed = syntax::lex("#[a] pub async fn f(&self);");
  syntax::Opt<VerbatimFn> f = parse_verbatim_fn(lexed.tokens);
  ASSERT_TRUE(f);
  syntax::LexResult extra = syntax::lex("#[b]");
  syntax::TokenBuffer buffer(extra.tokens);
  syntax::Parser p(syntax::Cursor::top(buffer));
  f->attrs.push_back(p.parse_attr());
  // The added attribute comes from a second lex with its own source map, so only the text is
  // compared here, not the spans.
  EXPECT_EQ(syntax::to_text(printed(*f)), text_of("#[a] #[b] pub async fn f(&self);"));
}

// Whatever is not a body-less function is refused, so that the caller keeps
// those tokens untouched.
TEST(VerbatimFn, RefusesWhatIsNotABodylessFunction) {
  // Tokens left over after the semicolon are refused too, as in `async fn f(&self); fn g();`, and
  // so is input that ends early, down to the empty stream.
  const char* cases[] = {
      "const N: usize;",
      "type A;",
      "async fn f(&self) {}",
      "async fn f(&self)",
      "async fn f(&self); fn g();",
      "pub default",
      "default default fn f();",
      "m!();",
      "#[a]",
      "",
  };
  for (const char* source : cases) {
    syntax::LexResult lexed = syntax::lex(source);
    EXPECT_FALSE(parse_verbatim_fn(lexed.tokens)) << source;
  }
}

}  // namespace
}  // namespace corvane
