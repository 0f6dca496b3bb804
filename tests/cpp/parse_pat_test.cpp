/*
 * Checks the pattern parser against tables that pair Rust source with an expected tree dump or
 * error message. Source goes through parse_as with Rule::Pat, the resulting node must print back
 * to the lexed tokens, and only then is its dump compared. In the literal and range tests
 * without_exprs first reduces expressions to bare ExprVerbatim nodes, so those dumps show layout
 * and not values. Rejected input is compared by message and position, and nesting is tried at the
 * depth limit and one level past it.
 */
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace corvane_test {
namespace {

using syntax::Edition;

// A failed parse or an inexact print comes back as a message instead of a dump. The dumps expected
// below begin with `(`, so such a message can't match one and appears in the mismatch output.
std::string pat_shape(const char* source, Edition edition = Edition::E2021) {
  Parsed p = parse_as(source, Rule::Pat, edition);
  if (!round_trips(p)) return "round trip failed: " + p.error;
  return syntax::dump(p.node);
}

TEST(ParsePat, Shapes) {
  struct Case {
    const char* source;
    const char* dump;
  };
  // Near-identical sources pin down the choices. `(a)` is a PatParen, the comma in `(a,)` makes a
  // one-element PatTuple, and `(..)` is a tuple without any comma. A lone name such as `A` stays a
  // PatIdent, since syntax alone can't tell a binding from a constant, while `Self` and `Foo::Bar`
  // become PatPath. A leading `|` yields a PatOr even with a single alternative.
  const Case cases[] = {
      {"x", "(PatIdent x)"},
      {"ref mut x @ Some(_)",
       "(PatIdent ref mut x @ (PatTupleStruct (Path Some) ( (PatWild _) )))"},
      {"mut r#type", "(PatIdent mut r#type)"},
      {"_", "(PatWild _)"},
      {"&&x", "(PatRef & (PatRef & (PatIdent x)))"},
      {"&mut (a, b)", "(PatRef & mut (PatTuple ( (PatIdent a) , (PatIdent b) )))"},
      {"(a,)", "(PatTuple ( (PatIdent a) , ))"},
      {"(a)", "(PatParen ( (PatIdent a) ))"},
      {"()", "(PatTuple ( ))"},
      {"(..)", "(PatTuple ( (PatRest . .) ))"},
      {"(a, .., b)", "(PatTuple ( (PatIdent a) , (PatRest . .) , (PatIdent b) ))"},
      {"[a, rest @ .., b]",
       "(PatSlice [ (PatIdent a) , (PatIdent rest @ (PatRest . .)) , (PatIdent b) ])"},
      {"Foo::Bar", "(PatPath (Path Foo : : Bar))"},
      {"<T as Tr>::C",
       "(PatPath (Path (QSelf < (TypePath T) as (Path Tr) >) : : C))"},
      {"Vec::<u8>::NEW",
       "(PatPath (Path (PathSegment Vec : : (GenericArgs < (TypeArg (TypePath u8)) >)) : : "
       "NEW))"},
      {"Self", "(PatPath (Path Self))"},
      {"Self(x, ..)", "(PatTupleStruct (Path Self) ( (PatIdent x) , (PatRest . .) ))"},
      {"S { a, b: (c, d), ref mut e, box f, 0: g, #[cfg(x)] .. }",
       "(PatStruct (Path S) { (PatField a) , (PatField b : (PatTuple ( (PatIdent c) , (PatIdent d) ))) "
       ", (PatField ref mut e) , (PatField box f) , (PatField 0 : (PatIdent g)) , (Attr # [ (Path cfg) "
       "(AttrArgs (TokenTree ( x ))) ]) . . })"},
      {"S {}", "(PatStruct (Path S) { })"},
      {"A | B(_)", "(PatOr (PatIdent A) | (PatTupleStruct (Path B) ( (PatWild _) )))"},
      {"| A", "(PatOr | (PatIdent A))"},
      {"(A | B, C)", "(PatTuple ( (PatOr (PatIdent A) | (PatIdent B)) , (PatIdent C) ))"},
      {"m!(x)", "(PatMacro (MacroCall (Path m) ! (TokenTree ( x ))))"},
      {"box x", "(PatVerbatim box x)"},
      {"$(x)", "(PatGroup \u27e6 (PatIdent x) \u27e7)"},
      {"$(A | B)", "(PatGroup \u27e6 (PatOr (PatIdent A) | (PatIdent B)) \u27e7)"},
  };
  for (const Case& c : cases) EXPECT_EQ(pat_shape(c.source), c.dump) << c.source;
}

// Literal and range patterns hold expressions; only their structure is
// checked here.
TEST(ParsePat, LiteralsAndRanges) {
  struct Case {
    const char* source;
    const char* dump;
  };
  // `1`, `-1` and `true` share one expected dump, so these rows prove that a PatLit was built, not
  // which value it holds. A bare `x` would be a PatIdent, but the range operator after it in
  // `x..=y` turns it into a bound.
  const Case cases[] = {
      {"1", "(PatLit (ExprVerbatim))"},
      {"-1", "(PatLit (ExprVerbatim))"},
      {"'a'", "(PatLit (ExprVerbatim))"},
      {"b\"x\"", "(PatLit (ExprVerbatim))"},
      {"true", "(PatLit (ExprVerbatim))"},
      {"1..=5", "(PatRange (ExprVerbatim) . . = (ExprVerbatim))"},
      {"-5..=-1", "(PatRange (ExprVerbatim) . . = (ExprVerbatim))"},
      {"0..10", "(PatRange (ExprVerbatim) . . (ExprVerbatim))"},
      {"1..", "(PatRange (ExprVerbatim) . .)"},
      {"..=b'z'", "(PatRange . . = (ExprVerbatim))"},
      {"A::MIN..=B::MAX", "(PatRange (ExprVerbatim) . . = (ExprVerbatim))"},
      {"x..=y", "(PatRange (ExprVerbatim) . . = (ExprVerbatim))"},
      {"[1.., ..=9]", "(PatSlice [ (PatRange (ExprVerbatim) . .) , (PatRange . . = (ExprVerbatim)) ])"},
      {"x @ 1..=5", "(PatIdent x @ (PatRange (ExprVerbatim) . . = (ExprVerbatim)))"},
      {"const { 1 }", "(PatConst const (Block { (ExprStmt (ExprVerbatim)) }))"},
      {"0..=const { N }", "(PatRange (ExprVerbatim) . . = (ExprVerbatim))"},
      {"const { N }.. | 1", "(PatOr (PatRange (ExprVerbatim) . .) | (PatLit (ExprVerbatim)))"},
  };
  for (const Case& c : cases) {
    Parsed p = parse_as(c.source, Rule::Pat);
    // The round trip runs on the full tree, before the expressions are stripped, and so is the
    // check that covers their tokens.
    ASSERT_TRUE(round_trips(p)) << c.source;
    EXPECT_EQ(syntax::dump(without_exprs(p.node)), c.dump) << c.source;
  }
  // `...` as a range pattern belongs to the older editions, hence a separate parse with E2015
  // passed explicitly. Its three dots show up as separate tokens in the dump.
  Parsed old = parse_as("1...5", Rule::Pat, Edition::E2015);
  ASSERT_TRUE(round_trips(old));
  EXPECT_EQ(syntax::dump(without_exprs(old.node)), "(PatRange (ExprVerbatim) . . . (ExprVerbatim))");
}

TEST(ParsePat, Errors) {
  struct Case {
    const char* source;
    const char* error;
  };
  // Lines and columns count from 1, and 0:0 stands for input that ran out, where no token is left
  // to point at. In `S { a b }` the stray `b` is the seventh character, so 1:7. `a b` names
  // nothing expected, because `a` is already a whole pattern and `b` is left over.
  const Case cases[] = {
      {"mut", "0:0: unexpected end of input, expected identifier"},
      {"ref 1", "1:5: expected identifier"},
      {"S { a b }", "1:7: unexpected token, expected `}`"},
      {"S { 1 }", "1:5: expected identifier"},
      {"(a b)", "1:4: unexpected token, expected `)`"},
      {"&", "0:0: unexpected end of input, expected pattern"},
      {"1..=", "0:0: unexpected end of input, expected literal or path"},
      {"A |", "0:0: unexpected end of input, expected pattern"},
      {"=", "1:1: expected pattern"},
      {"a b", "1:3: unexpected token"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_as(c.source, Rule::Pat).error, c.error) << c.source;
}

TEST(ParsePat, NestingLimitOnAFixedStack) {
  struct Case {
    const char* open;  // one nesting level around `x`
    const char* close;
    int levels;  // how many levels take exactly the whole limit
  };
  // A pattern counts one level, so does a path (`x` is none).
  const int limit = syntax::kMaxDepth;
  // n wrappers around `x` make n + 1 nested patterns, so limit - 1 wrappers reach the limit
  // exactly. The path in the innermost `S(` sits one level below its pattern, which is also level
  // limit, so it doesn't lower the count.
  const Case cases[] = {{"&", "", limit - 1},       {"(", ")", limit - 1},         {"[", "]", limit - 1},
                        {"x @ ", "", limit - 1},    {"$(", ")", limit - 1},        {"S(", ")", limit - 1},
                        {"S { a: ", " }", limit - 1}};
  for (const Case& c : cases) {
    auto source = [&](int n) { return repeat(c.open, n) + "x" + repeat(c.close, n); };
    // check_depth fills in the two results read below. The second source is one wrapper longer and
    // must fail, which shows that the count is exact and not merely large enough.
    DepthCheck check{Rule::Pat, source(c.levels), source(c.levels + 1)};
    check_depth(check);
    EXPECT_TRUE(check.at_limit_ok) << c.open;
    EXPECT_EQ(check.past_limit_error, "nesting too deep") << c.open;
  }
}

}  // namespace
}  // namespace corvane_test
