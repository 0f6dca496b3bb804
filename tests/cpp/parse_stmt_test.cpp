// Blocks and statements: where statements end, which kind each becomes,
// exact round trips and error messages.
#include <vector>

#include "test_support.hpp"

using corvane_test::Failure;
using corvane_test::parse_as;
using corvane_test::Parsed;
using corvane_test::Rule;
using corvane_test::spaced;

namespace {

// "Kind: tokens" for each statement of the block (and each inner attribute).
std::vector<std::string> statements(const syntax::Node& block) {
  // Only node children are listed; the block's own braces are tokens, for which node() gives null.
  // The spaced text leaves out invisible group delimiters and splits operators, so `$(y)` shows as
  // `y` and `=>` as `= >`.
  std::vector<std::string> out;
  for (const syntax::Element& e : block.children)
    if (const syntax::Node* n = e.node())
      out.push_back(std::string(syntax::kind_name(n->kind)) + ": " + spaced(syntax::print(*n)));
  return out;
}

// A block and the `Kind: tokens` entries it must divide into, in source order.
struct Split {
  const char* source;
  std::vector<std::string> statements;
};

TEST(ParseStmt, WhereStatementsEnd) {
  // A misplaced boundary changes the number of entries and not just their text: `{ 1 } - 1` gives
  // two statements, the second a negation, whereas `async {} - 1` stays one subtraction.
  const Split cases[] = {
      // a block-like expression ends the statement: no binary operator, call
      // or index continues it, but `.` and `?` do
      {"{ { 1 } - 1 }", {"ExprStmt: { 1 }", "ExprStmt: - 1"}},
      {"{ if a {} (b) }", {"ExprStmt: if a { }", "ExprStmt: ( b )"}},
      {"{ unsafe {} [1] }", {"ExprStmt: unsafe { }", "ExprStmt: [ 1 ]"}},
      {"{ match x {}.f() + 1 }", {"ExprStmt: match x { } . f ( ) + 1"}},
      {"{ loop {}? }", {"ExprStmt: loop { } ?"}},
      {"{ 'a: {} * x }", {"ExprStmt: ' a : { }", "ExprStmt: * x"}},
      {"{ const {} x }", {"ExprStmt: const { }", "ExprStmt: x"}},
      {"{ while a {} for x in y {} }", {"ExprStmt: while a { }", "ExprStmt: for x in y { }"}},
      {"{ if a {}; x }", {"ExprStmt: if a { } ;", "ExprStmt: x"}},
      // an async block is an ordinary expression in rustc's statement rule
      {"{ async {} - 1 }", {"ExprStmt: async { } - 1"}},
      // macros: braced ones are statements unless `.` or `?` follows; others
      // when `;` or the end of the block follows
      {"{ m!{} - 1 }", {"MacroStmt: m ! { }", "ExprStmt: - 1"}},
      {"{ m!{}.f(); }", {"ExprStmt: m ! { } . f ( ) ;"}},
      {"{ m!(); a::m![x] }", {"MacroStmt: m ! ( ) ;", "MacroStmt: a : : m ! [ x ]"}},
      {"{ m!(x) + 1 }", {"ExprStmt: m ! ( x ) + 1"}},
      {"{ #[a] m!(x).f() }", {"ExprStmt: # [ a ] m ! ( x ) . f ( )"}},
      {"{ x != y }", {"ExprStmt: x ! = y"}},
      // items, lets, empty statements, attributes
      {"{ ; ; }", {"EmptyStmt: ;", "EmptyStmt: ;"}},
      {"{ let x; let y: u8 = 1; let Some(z) = o else { return }; }",
       {"LetStmt: let x ;", "LetStmt: let y : u8 = 1 ;", "LetStmt: let Some ( z ) = o else { return } ;"}},
      {"{ fn f() {} struct S; x }", {"Fn: fn f ( ) { }", "Struct: struct S ;", "ExprStmt: x"}},
      {"{ macro_rules! m { () => {} } m!() }", {"MacroItem: macro_rules ! m { ( ) = > { } }", "MacroStmt: m ! ( )"}},
      {"{ #[cfg(a)] let x = 1; #[b] f(); #[c] m!(); #[d] fn g() {} }",
       {"LetStmt: # [ cfg ( a ) ] let x = 1 ;", "ExprStmt: # [ b ] f ( ) ;", "MacroStmt: # [ c ] m ! ( ) ;",
        "Fn: # [ d ] fn g ( ) { }"}},
      {"{ #![allow(x)] x }", {"Attr: # ! [ allow ( x ) ]", "ExprStmt: x"}},
      {"{ unsafe fn f() {} unsafe {} }", {"Fn: unsafe fn f ( ) { }", "ExprStmt: unsafe { }"}},
      {"{ static || 1; const || 2; }", {"ExprStmt: static | | 1 ;", "ExprStmt: const | | 2 ;"}},
      {"{ x = if a { 1 } else { 2 }; }", {"ExprStmt: x = if a { 1 } else { 2 } ;"}},
      // fragments: a `$s:stmt` holding `let`, and lone groups need no `;`
      {"{ $(let x = 1); $(f()) $(y) }", {"LetStmt: let x = 1 ;", "ExprStmt: f ( )", "ExprStmt: y"}},
      {"{ $(fn f() {}) }", {"Fn: fn f ( ) { }"}},
      {"{ $(#[a] let x = 1) }", {"LetStmt: # [ a ] let x = 1"}},
  };
  for (const Split& c : cases) {
    Parsed p = parse_as(c.source, Rule::Block);
    // A failed parse ends the whole test, as there would be no tree worth comparing. The two
    // checks below let the later cases run.
    ASSERT_TRUE(p.ok) << c.source << ": " << p.error;
    EXPECT_EQ(statements(p.node), c.statements) << c.source;
    // Needed beside the comparison above, because the spaced text hides token spacing and
    // invisible groups.
    EXPECT_TRUE(corvane_test::round_trips(p)) << c.source;
  }
}

TEST(ParseStmt, MatchArmCommas) {
  // A block-like arm body ends the arm, so the comma after it is optional
  // and an operator after it starts the next pattern.
  Parsed p = parse_as("match x { A => {} B => if a {} else {}, C => m! {} _ => 1 }", Rule::Expr);
  ASSERT_TRUE(p.ok) << p.error;
  size_t arms = 0;
  // Adds a bool for each child, so arms ends up as the number of MatchArm nodes. The null test
  // comes first because the braces are tokens without a node.
  for (const syntax::Element& e : p.node.children) arms += e.node() && e.node()->is(syntax::NodeKind::MatchArm);
  // `{}` and `m! {}` end their arms without a comma, while `if a {} else {}` is followed by one.
  // Reading past any of these ends would merge two arms and give fewer than four.
  EXPECT_EQ(arms, 4u);
  Parsed negative = parse_as("match x { A => {} - 1 => 2 }", Rule::Expr);
  ASSERT_TRUE(negative.ok) << negative.error;
  // The children run `match`, `x`, `{`, the arm for `A`, then the second arm, hence index 4, and
  // that arm's first child is its pattern. Two printed tokens, `-` and `1`, show that the minus
  // was not taken as a subtraction from `{}`.
  EXPECT_EQ(syntax::print(*negative.node.children[4].node()->children[0].node()).size(), 2u);  // pattern `- 1`
}

// Mixes forms whose ends are hard to find: a `let` chain in an `if`, `let ... else`, a struct
// literal with `..`, a cast right before `=>`, and `s.a.0.1`, where Rust's lexical rules make
// `0.1` one float literal although it names two fields. No tree is compared, only that the text
// parses and prints back to the same tokens.
TEST(ParseStmt, FunctionBodiesRoundTrip) {
  const char* source = R"(
fn main() -> Result<(), Box<dyn Error>> {
    #![allow(unused)]
    let mut v: Vec<u8> = Vec::with_capacity(4);
    'outer: for (i, x) in v.iter().enumerate().skip(1) {
        if let Some(y) = x.checked_add(1) && y > 2 { continue 'outer; } else if i == 0 { break; }
        match (i, *x) {
            (0, _) | (_, 0) => {}
            (a, b) if a > b as usize => println!("{a} {b}"),
            _ => unreachable!(),
        }
    }
    let Some(last) = v.last().copied() else { return Err("empty".into()) };
    let f = async move |n: u8| -> u8 { n.pow(2) };
    let s = S { a: 1, ..Default::default() };
    v[0] += s.a.0.1 * last;
    unsafe { *ptr = &raw const v as *const _ as usize; }
    std::thread::spawn(move || loop { tx.send(rx.recv()?)?; });
    Ok(())
}
)";
  // The source is a complete function item, so it is parsed as a file and not as a block.
  Parsed p = parse_as(source, Rule::File);
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_TRUE(corvane_test::round_trips(p));
}

TEST(ParseStmt, Errors) {
  // Inside a block, running out of tokens is reported at the closing brace: `{ let x = 1 }` fails
  // at 1:13, where the `}` stands. A missing `;` is reported at the token found in its place, so
  // `{ a b }` points at `b`, 1:5. For `let...else`, a forbidden `}` is marked itself, but `a && b`
  // is marked at its start. The last row must parse, since a final expression needs no `;`.
  const Failure cases[] = {
      {"{ a b }", "1:5: expected `;`"},
      {"{ m!() x }", "1:8: expected `;`"},
      {"{ let x = 1 }", "1:13: unexpected end of input, expected `;`"},
      {"{ let x = S {} else { return }; }",
       "1:14: right curly brace `}` before `else` in a `let...else` statement not allowed"},
      {"{ let x = || {} else { return }; }",
       "1:15: right curly brace `}` before `else` in a `let...else` statement not allowed"},
      {"{ let x = a && b else { return }; }", "1:11: a `&&` expression cannot be directly assigned in `let...else`"},
      {"{ let x = a else }", "1:18: unexpected end of input, expected `{`"},
      {"{ let = 1; }", "1:7: expected pattern"},
      {"{ #[a] }", "1:8: unexpected end of input, expected expression"},
      {"{ (a b); }", "1:6: unexpected token, expected `)`"},
      {"{ x }", ""},
  };
  corvane_test::expect_errors(Rule::Block, cases);
}

}  // namespace
