/*
 * Expands small code templates and compares the resulting tokens by text, span and spacing. A
 * Quote takes the template text and a span for the template's own tokens, chained `with` calls
 * fill its `#name` holes, and `tokens` writes the result or returns an error. Hole values mostly
 * come from the source lexer through `user` and `users`, so they bring spans of their own.
 * `expand` fails the test on a fault, so the fault table calls `tokens` itself to look at the
 * error. The read_ functions go one step further and parse the expansion into a Node.
 */
#include "testing/quote.hpp"

#include <gtest/gtest.h>

#include "lexer.hpp"
#include "testing/quote_read.hpp"

namespace syntax {
namespace {

// Its handles lie above those the lexer gives to a text as short as `Vec<u8>`, so a comparison
// with this span tells template tokens from user tokens.
constexpr Span kTemplateSpan{40, 41, false};

TokenStream expand(const Quote& q) {
  TokenStream out;
  syntax::Opt<Error> e = q.tokens(out);
  // The message is streamed only when the check fails, so `e` is dereferenced only when it holds
  // an error.
  EXPECT_FALSE(e) << e->first_text();
  return out;
}

// Tokens as if from user code: spans from the source lexer (handles 1, 2, …).
TokenStream user(std::string_view text) { return lex(text).tokens; }

syntax::Vec<TokenStream> users(std::initializer_list<const char*> texts) {
  syntax::Vec<TokenStream> out;
  for (const char* t : texts) out.push_back(user(t));
  return out;
}

TEST(Quote, TemplateTokensCarryTheQuoteSpanAndHolesKeepTheirs) {
  TokenStream ret = user("Vec<u8>");
  TokenStream out = expand(Quote("fn f() -> #ret { #[inline] x }", kTemplateSpan).with("ret", ret));
  EXPECT_EQ(to_text(out), "fn f ( ) -> Vec < u8 > { # [ inline ] x }");
  size_t from_user = 0;
  for (const Token& t : out) {
    if (t.span == kTemplateSpan) {
      // A delimiter carries a second span, for its whole group, which must be the template's as
      // well.
      if (t.is_open() || t.is_close()) {
        EXPECT_EQ(t.group_span, kTemplateSpan);
      }
    } else {
      EXPECT_EQ(t.span, ret[from_user].span);
      ++from_user;
    }
  }
  // A hole token restamped with the template's span would pass through the first branch unnoticed.
  // The count, four for `Vec<u8>`, catches that.
  EXPECT_EQ(from_user, ret.size());
  // The default span is the call site.
  for (const Token& t : expand(Quote("a + b"))) EXPECT_EQ(t.span, call_site());
}

TEST(Quote, HoleKinds) {
  Node path(NodeKind::Path);
  for (const Token& t : user("std::mem")) path.push(t);
  Quote q("#p::#t(#id)");
  q.with("p", path).with("t", make_ident("take", kTemplateSpan)).with_ident("id", "__self", resolved_at_mixed_site(kTemplateSpan));
  TokenStream out = expand(q);
  EXPECT_EQ(to_text(out), "std :: mem :: take ( __self )");
  // The last token is the template's own `)`, with the default span. The one before it is
  // `__self`, whose mixed-site mark must survive the substitution.
  EXPECT_TRUE(out.back().span == call_site());
  EXPECT_TRUE(out[out.size() - 2].span.mixed_site);
}

TEST(Quote, Repetitions) {
  const struct {
    const char* tmpl;
    const char* expected;
  } cases[] = {
      {"f(#(#name: #ty),*)", "f ( a : u8 , b : & str )"},
      {"#(let #name = #one;)*", "let a = 1 ; let b = 1 ;"},
      {"T: #(#bound)+*", "T : Send + Sync"},
      {"[#(#empty),*]", "[ ]"},
      {"#(#name)* end", "a b end"},
  };
  for (const auto& c : cases) {
    Quote q(c.tmpl);
    // Every case gets all five values, so one that the template does not name must not count as a
    // fault. `one` is no list: it repeats unchanged in each round, giving `let a = 1 ; let b = 1
    // ;`.
    q.with_list("name", users({"a", "b"}))
        .with_list("ty", users({"u8", "&str"}))
        .with_list("bound", users({"Send", "Sync"}))
        .with_list("empty", syntax::Vec<TokenStream>{})
        .with("one", user("1"));
    EXPECT_EQ(to_text(expand(q)), c.expected) << c.tmpl;
  }
  Node a(NodeKind::Name);
  a.push(make_ident("x", call_site()));
  EXPECT_EQ(to_text(expand(Quote("#(#n)|*").with_list("n", syntax::Vec<Node>{a, a}))), "x | x");
}

TEST(Quote, LiteralHashesAndSpacingAroundHoles) {
  EXPECT_EQ(to_text(expand(Quote("##x #![allow(y)] ##(z)"))), "# x #! [ allow ( y ) ] # ( z )");
  // A template punct before a hole does not fuse with what the hole brings.
  TokenStream out = expand(Quote("a =#rhs; &#lt T").with("rhs", user("= b")).with("lt", user("'a")));
  EXPECT_EQ(to_text(out), "a = = b ; & 'a T");
  EXPECT_EQ(out[1].spacing, Spacing::Alone);
  // A separator never fuses with the next round.
  out = expand(Quote("#(#x)=*").with_list("x", users({"=", "="})));
  EXPECT_EQ(out[1].spacing, Spacing::Alone);
  // Operators written in the template stay joint.
  out = expand(Quote("a -> b"));
  EXPECT_EQ(out[1].spacing, Spacing::Joint);
}

TEST(Quote, FaultsAreErrorValues) {
  const struct {
    const char* tmpl;
    const char* message;
  } cases[] = {
      {"f(#missing)", "no value for `#missing`"},
      {"f(#list)", "the list `#list` is used outside a repetition"},
      {"#(#list #other)*", "the lists of one repetition differ in length (at `#other`)"},
      {"#(#one)*", "a repetition names no list"},
      {"#(#(#list)*)*", "repetitions do not nest"},
      {"#(#list) x", "`#( … )` must be followed by `*`, or by a separator and `*`"},
      {"(]", "the template does not lex: mismatched closing delimiter: `]`"},
  };
  for (const auto& c : cases) {
    Quote q(c.tmpl, kTemplateSpan);
    // `list` has one element and `other` has two, which is what makes `#(#list #other)*` fail at
    // `#other`.
    q.with_list("list", users({"a"})).with_list("other", users({"a", "b"})).with("one", user("1"));
    TokenStream out;
    syntax::Opt<Error> e = q.tokens(out);
    ASSERT_TRUE(e) << c.tmpl;
    EXPECT_EQ(e->first_text(), std::string("internal error in a code template: ") + c.message) << c.tmpl;
    EXPECT_EQ(e->messages[0].start, kTemplateSpan);
    // Nothing partial is handed out: in `f(#missing)` the fault comes after `f`, yet `out` stays
    // empty.
    EXPECT_TRUE(out.empty());
  }
}

TEST(Quote, ReadsBackNodes) {
  Node path;
  // The read_ functions return an error or nothing, so false means success and only then is the
  // node worth checking.
  ASSERT_FALSE(read_path(Quote("::core::#m::Pin").with_ident("m", "pin", call_site()), path, PathStyle::Type));
  EXPECT_EQ(path.kind, NodeKind::Path);
  EXPECT_EQ(to_text(print(path)), ":: core :: pin :: Pin");

  syntax::Vec<Node> attrs;
  ASSERT_FALSE(read_attrs(Quote("#[allow(#(#lint),*)] #[inline]").with_list("lint", users({"a", "b"})), attrs));
  ASSERT_EQ(attrs.size(), 2u);
  EXPECT_EQ(attrs[0].kind, NodeKind::Attr);
  EXPECT_EQ(to_text(print(attrs[0])), "# [ allow ( a , b ) ]");

  // Tokens left over after the node are a fault of the template.
  Node ty;
  syntax::Opt<Error> e = read_type(Quote("u8 u16"), ty);
  ASSERT_TRUE(e);
  // `rfind` from position 0 can match only at the start, so this tests the prefix and leaves the
  // parser's own wording open.
  EXPECT_EQ(e->first_text().view().rfind("internal error: generated code does not read back as a type: ", 0), 0u)
      << e->first_text();
}

}  // namespace
}  // namespace syntax
