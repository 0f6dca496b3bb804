// Expressions: precedence and associativity, exact round trips, node
// shapes that later rewrites rely on, and error messages.
#include "test_support.hpp"
#include "testing/debug.hpp"

using corvane_test::Failure;
using corvane_test::parse_as;
using corvane_test::Parsed;
using corvane_test::Rule;
using corvane_test::spaced;
using corvane_test::spaced_source;

namespace {

// Pairs an expression with its fully parenthesized form, which makes the grouping chosen by the
// parser visible as text.
struct Shape {
  const char* source;
  // Spacing is free here, since the test normalizes it, but each pair of parentheses counts.
  // `x.0.1` has a single pair because `0.1` is one float token and gives one field node, while
  // `x.0.1.2` has two.
  const char* parenthesized;
};

// Every operator, postfix, cast, range, assignment, `let`, closure and jump
// node is printed inside parentheses of its own.
const Shape kPrecedence[] = {
    // binary levels and left associativity
    {"a + b * c", "(a + (b * c))"},
    {"a * b + c", "((a * b) + c)"},
    {"a - b - c", "((a - b) - c)"},
    {"a / b % c * d", "(((a / b) % c) * d)"},
    {"a << b + c", "(a << (b + c))"},
    {"a >> b << c", "((a >> b) << c)"},
    {"a & b == c", "((a & b) == c)"},
    {"a | b ^ c & d", "(a | (b ^ (c & d)))"},
    {"a == b && c != d", "((a == b) && (c != d))"},
    {"a || b && c", "(a || (b && c))"},
    {"a && b || c && d", "((a && b) || (c && d))"},
    {"a <= b || c >= d", "((a <= b) || (c >= d))"},
    // assignment is right-associative and weakest
    {"a = b = c", "(a = (b = c))"},
    {"a += b -= c", "(a += (b -= c))"},
    {"a <<= b >>= c", "(a <<= (b >>= c))"},
    {"a = b || c", "(a = (b || c))"},
    {"x = a..b", "(x = (a..b))"},
    // prefix binds tighter than binary and cast, postfix tighter still
    {"-a.b()?", "(-((a.b())?))"},
    {"!a == b", "((!a) == b)"},
    {"*a.b", "(*(a.b))"},
    {"-a * b", "((-a) * b)"},
    {"- -a", "(-(-a))"},
    {"&a as u8", "((&a) as u8)"},
    {"-a as u8 + b", "(((-a) as u8) + b)"},
    {"a * b as u8", "(a * (b as u8))"},
    {"a as u8 as u16", "((a as u8) as u16)"},
    {"a as u8 > b", "((a as u8) > b)"},
    {"&&a", "(&(&a))"},
    {"&mut *a", "(&mut (*a))"},
    {"&raw const a.b", "(&raw const (a.b))"},
    {"&raw mut a", "(&raw mut a)"},
    {"&raw", "(&raw)"},
    {"a & &b", "(a & (&b))"},
    {"a && &b", "(a && (&b))"},
    // postfix chains nest to the left
    {"a.b.c()", "((a.b).c())"},
    {"f(a)(b)", "((f(a))(b))"},
    {"a[0][1]", "((a[0])[1])"},
    {"x.await?", "((x.await)?)"},
    {"a.f::<u8>(b, c + d)", "(a.f::<u8>(b, (c + d)))"},
    {"x.0.1", "(x.0.1)"},
    {"x.0.1.2", "((x.0.1).2)"},
    {"S { a: 1 }.f()", "(S { a: 1 }.f())"},
    {"m!(x).y", "(m!(x).y)"},
    // ranges: weaker than `||`, operands optional, no chaining
    {"a..b == c", "(a..(b == c))"},
    {"a == b..c", "((a == b)..c)"},
    {"a || b..c && d", "((a || b)..(c && d))"},
    {"..a + b", "(..(a + b))"},
    {"a..", "(a..)"},
    {"..", "(..)"},
    {"a..=b || c", "(a..=(b || c))"},
    {"f(..)", "(f((..)))"},
    {"a + ..b", "(a + (..b))"},
    // closures and jumps take everything after them
    {"|x| x + 1", "(|x| (x + 1))"},
    {"move |x| a = x", "(move |x| (a = x))"},
    {"a + |x| x * 2", "(a + (|x| (x * 2)))"},
    {"|| -> u8 { 1 }", "(|| -> u8 { 1 })"},
    {"|a, b: u8,| a", "(|a, b: u8,| a)"},
    {"async move || x", "(async move || x)"},
    {"return a + b", "(return (a + b))"},
    {"break 'a x || y", "(break 'a (x || y))"},
    {"a || return", "(a || (return))"},
    // `let` chains and the struct-literal restriction in conditions
    {"if let Some(x) = a && let Some(y) = b {}", "if ((let Some(x) = a) && (let Some(y) = b)) {}"},
    {"if let x = a || b {}", "if ((let x = a) || b) {}"},
    {"while x == y {}", "while (x == y) {}"},
    {"if a == S {} else {}", "if (a == S) {} else {}"},
    {"for i in 0.. {}", "for i in (0..) {}"},
    {"match a..b {}", "match (a..b) {}"},
    // block-like expressions inside an expression take operators as usual
    {"x = if a { b } else { c } + 1", "(x = (if a { b } else { c } + 1))"},
    {"match x {} - 1", "(match x {} - 1)"},
    // an invisible group is one operand
    {"$(a + b) * c", "($((a + b)) * c)"},
    {"-$(a).f()", "(-($(a).f()))"},
};

// Grouping is tested through the printed parentheses: `a - b - c` must give `((a - b) - c)`, and a
// right-associative parse would give `(a - (b - c))` instead. The condition rows also fix where a
// body starts: in `if a == S {} else {}` the `S` is a plain path and the braces after it are the
// block, not a struct literal.
TEST(ParseExpr, PrecedenceAndAssociativity) {
  for (const Shape& s : kPrecedence) {
    Parsed p = parse_as(s.source, Rule::Expr);
    // Stops at the first source that does not parse, because there is then no complete tree to
    // print. A wrong grouping is only recorded, and the remaining rows still run.
    ASSERT_TRUE(p.ok) << s.source << ": " << p.error;
    // The tree's tokens and the expected text are both brought to the same spaced form, so only a
    // difference in tokens or their order can fail.
    EXPECT_EQ(spaced(syntax::parenthesized(p.node)), spaced_source(s.parenthesized)) << s.source;
  }
}

// Each of these parses and prints back exactly the tokens it was read from.
const char* const kRoundTrips[] = {
    "1",
    "true",
    "b'x'",
    "\"s\"",
    "::std::mem::swap(&mut a, &mut b)",
    "<T as Trait>::CONST",
    "Vec::<u8>::new()",
    "[1, 2, 3,]",
    "[0u8; 4 * N]",
    "[]",
    "()",
    "(a,)",
    "(a, b)",
    "((a))",
    "#[cfg(x)] a",
    "#[a] #[b] x.f()",
    "S { a, b: 1, ..base }",
    "S { 0: a, 1: b }",
    "S { .. }",
    "Self { a: self.a }",
    "<S as T>::Assoc { a }",
    "async { x.await }",
    "async move { x }",
    "unsafe { f() }",
    "const { N + 1 }",
    "'a: { break 'a 1 }",
    "'outer: loop { continue 'outer; }",
    "'w: while let Some(x) = it.next() { }",
    "'f: for (a, b) in pairs { }",
    "loop {}",
    "if a {} else if b {} else {}",
    "match x { #![allow(x)] Some(y) if y > 0 => y, #[cfg(z)] None => {} _ => 0 }",
    "match x { A | B => {}, C => m! {} D => 1 }",
    "|&(a, b): &(u8, u8)| -> u8 { a + b }",
    "for<'a> |x: &'a u8| x",
    "static move || {}",
    "async |x| x",
    "const || 1",
    "|#[a] x| x",
    "| | 1",
    "yield x",
    "become f(x)",
    "return",
    "break",
    "_ = f()",
    "(a, _) = t",
    "x?.y?.z()?",
    "x.y.await.z",
    "f::<T>(a)(b)[c].d",
    "m![1, 2]",
    "m! { a b c }",
    "a::b!(x)",
    "try { x? }",
    "builtin # offset_of(S, a)",
    "$(x)",
    "$($(1))",
    "-1",
    "!!x",
    "r#match.r#await",
    "x.r#as()",
};

// Complements the precedence table: it says nothing about how a tree is grouped, but catches
// tokens dropped, added or reordered, such as the trailing comma of `[1, 2, 3,]` or the nested
// invisible groups of `$($(1))`.
TEST(ParseExpr, RoundTripsExactly) {
  for (const char* source : kRoundTrips) {
    Parsed p = parse_as(source, Rule::Expr);
    ASSERT_TRUE(p.ok) << source << ": " << p.error;
    EXPECT_TRUE(corvane_test::round_trips(p)) << source;
  }
}

// A source with the exact dump of its tree.
struct Dumped {
  const char* source;
  // Each node is a pair of parentheses with its kind first and its children after it in source
  // order; tokens stand bare. `-1` is therefore an ExprUnary holding the token `-` and an ExprLit,
  // not a negative literal.
  const char* dump;
};

// Fixes details that neither parentheses nor a round trip can show. An attribute before `x.f`
// belongs to the whole ExprField, but before `x + y` it belongs to the left operand alone. `&&x`
// becomes two nested ExprRef nodes, and the shorthand field `a` is a FieldValue without an
// expression.
TEST(ParseExpr, NodeShapes) {
  const Dumped cases[] = {
      {"x.f::<u8>(a)",
       "(ExprMethodCall (ExprPath x) . f : : (GenericArgs < (TypeArg (TypePath "
       "u8)) >) ( (ExprPath a) ))"},
      // the float literal of `x.0.1` stays one token: two field accesses in one node
      {"x.0.1", "(ExprField (ExprPath x) . 0.1)"},
      {"#[a] x.f", "(ExprField (Attr # [ (Path a) ]) (ExprPath x) . f)"},
      {"#[a] x + y",
       "(ExprBinary (ExprPath (Attr # [ (Path a) ]) x) + (ExprPath "
       "y))"},
      {"m!{x}", "(ExprMacro (MacroCall (Path m) ! (TokenTree { x })))"},
      {"&&x", "(ExprRef & (ExprRef & (ExprPath x)))"},
      {"|| x", "(ExprClosure | | (ExprPath x))"},
      {"S { a, 0: b }",
       "(ExprStruct (Path S) { (FieldValue a) , (FieldValue 0 : (ExprPath b)) "
       "})"},
      {"$(a + b)",
       "(ExprGroup ⟦ (ExprBinary (ExprPath a) + (ExprPath b)) ⟧)"},
      {"-1", "(ExprUnary - (ExprLit 1))"},
  };
  for (const Dumped& c : cases) {
    Parsed p = parse_as(c.source, Rule::Expr);
    ASSERT_TRUE(p.ok) << c.source << ": " << p.error;
    // Compared as a whole string, so renaming a node kind or changing the order of its children
    // means updating these rows.
    EXPECT_EQ(syntax::dump(p.node), c.dump) << c.source;
  }
}

TEST(ParseExpr, EditionDecidesKeywords) {
  // `async` and `await` are plain identifiers in 2015; `gen` only becomes a
  // keyword in 2024.
  Parsed old = parse_as("async(x.await)", Rule::Expr, syntax::Edition::E2015);
  ASSERT_TRUE(old.ok) << old.error;
  // With both words as plain identifiers, `async(...)` is an ordinary call and `.await` a field
  // access, so neither an async node nor an ExprAwait appears.
  EXPECT_EQ(syntax::dump(old.node),
            "(ExprCall (ExprPath async) ( (ExprField (ExprPath x) . "
            "await) ))");
  // The same method name is accepted under 2021 and refused under 2024, where a keyword cannot
  // follow the dot.
  EXPECT_TRUE(parse_as("rng.gen::<u8>()", Rule::Expr, syntax::Edition::E2021).ok);
  EXPECT_FALSE(parse_as("rng.gen()", Rule::Expr, syntax::Edition::E2024).ok);
  // The counterpart of the 2015 case: from the same `x.await` tokens, the 2018 edition makes an
  // ExprAwait instead of an ExprField.
  EXPECT_EQ(parse_as("x.await", Rule::Expr, syntax::Edition::E2018).node.kind, syntax::NodeKind::ExprAwait);
}

// Each row gives a source and its error as line, column and message. When the input runs out at
// the top level there is no token to point at, and the position is 0:0, as for `a +`. When it runs
// out inside a group, the closing delimiter is reported: `(a +)` gives 1:5, the column of `)`.
// Other errors point at the offending token, so `a < b < c` gives 1:7, the second `<`.
TEST(ParseExpr, Errors) {
  const Failure cases[] = {
      {"a +", "0:0: unexpected end of input, expected expression"},
      {"(a +)", "1:5: unexpected end of input, expected expression"},
      {"a < b < c", "1:7: comparison operators cannot be chained"},
      {"a == b != c", "1:8: comparison operators cannot be chained"},
      {"a..b..c", "1:5: unexpected token"},
      {"a..=", "0:0: unexpected end of input, expected expression"},
      {"a...b", "1:2: unexpected token"},
      {"f(a b)", "1:5: unexpected token, expected `)`"},
      {"[a b]", "1:4: unexpected token, expected `]`"},
      {"x.", "0:0: unexpected end of input, expected identifier or integer"},
      {"x.1e3", "1:3: expected identifier or integer"},
      {"x.match", "1:3: expected identifier or integer"},
      {"x.f::<u8>", "0:0: unexpected end of input, expected `(`"},
      {"let x = 1", "1:1: expected expression, found `let` statement"},
      {"a && let x = y", "1:6: expected expression, found `let` statement"},
      {"if x {} else y", "1:14: expected `if` or `{`"},
      {"if x", "0:0: unexpected end of input, expected `{`"},
      {"'a: x", "1:5: expected one of: `loop`, `while`, `for`, `{`"},
      {"|a b| a", "1:4: expected `,` or `|`"},
      {"match x { 1 => a 2 => b }", "1:18: expected `,`"},
      {"match x { 1 }", "1:13: unexpected end of input, expected `=>`"},
      {"S { + }", "1:5: expected identifier"},
      {"unsafe x", "1:8: expected `{`"},
      {"x as", "0:0: unexpected end of input, expected type"},
      {"#[a]", "0:0: unexpected end of input, expected expression"},
      {", x", "1:1: expected expression"},
  };
  corvane_test::expect_errors(Rule::Expr, cases);
}

// The `<` is taken as part of the type, so what follows is read as generic arguments and the
// missing `>` makes the parse fail. A `>` opens nothing, which is why `a as u8 > b` is fine in the
// precedence table.
TEST(ParseExpr, CastTypeTakesGenericArguments) {
  // As in rustc, `<` after a cast's type opens generic arguments.
  EXPECT_FALSE(parse_as("x as u8 < y", Rule::Expr).ok);
  // The first half of `<<` opens generic arguments just as a single `<` does, so a shift after a
  // cast fails too.
  EXPECT_FALSE(parse_as("x as usize << 2", Rule::Expr).ok);
  // The closing parenthesis ends the type, and the `<` after it can only be a comparison.
  Parsed p = parse_as("(x as u8) < y", Rule::Expr);
  EXPECT_TRUE(p.ok) << p.error;
}

}  // namespace
