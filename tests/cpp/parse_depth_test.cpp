// The nesting limit: deep input of every recursive kind stops with an error
// value at the token that passes the limit; input exactly at the limit
// parses, prints, copies and walks on a thread with a fixed stack. Chains
// (operators, postfix links, `else if`) are not nesting: any length parses,
// prints, copies, walks and is freed on a small stack.
#include <string>

#include "test_support.hpp"
#include "testing/debug.hpp"
#include "testing/debug_expr.hpp"

using corvane_test::parse_as;
using corvane_test::Parsed;
using corvane_test::repeat;
using corvane_test::Rule;
using corvane_test::run_with_stack;
using corvane_test::kLimitStack;
using corvane_test::kSmallStack;

namespace {

struct CountTokens : syntax::ConstWalker {
  size_t tokens = 0;
  void visit_token(const syntax::Token&) override { ++tokens; }
};

struct Nesting {
  const char* name;
  std::string (*source)(int n);
  // Nesting levels the parser counts for `n` repetitions.
  int (*levels)(int n);
};

// parse_expr counts one level itself, and so does the path `x` at the
// bottom; each repetition adds the levels of its recursion (a block adds its
// own and its statement's expression).
const Nesting kNestings[] = {
    {"parens", [](int n) { return repeat("(", n) + "x" + repeat(")", n); }, [](int n) { return n + 2; }},
    {"brackets", [](int n) { return repeat("[", n) + "x" + repeat("]", n); }, [](int n) { return n + 2; }},
    {"calls", [](int n) { return repeat("f(", n) + "x" + repeat(")", n); }, [](int n) { return n + 2; }},
    {"unary", [](int n) { return repeat("! ", n) + "x"; }, [](int n) { return n + 2; }},
    {"references", [](int n) { return repeat("&", n) + "x"; }, [](int n) { return n + 2; }},
    {"closures", [](int n) { return repeat("|| ", n) + "x"; }, [](int n) { return n + 2; }},
    {"assignments", [](int n) { return repeat("a = ", n) + "x"; }, [](int n) { return n + 2; }},
    {"blocks", [](int n) { return repeat("{", n) + "x" + repeat("}", n); }, [](int n) { return 2 * n + 2; }},
    {"matches", [](int n) { return repeat("match x { _ => ", n) + "x" + repeat("}", n); },
     [](int n) { return n + 2; }},
    {"tries in parens", [](int n) { return repeat("(", n) + "x" + repeat(")?", n); }, [](int n) { return n + 2; }},
};

// The largest repetition count whose levels stay within the limit.
int at_limit(const Nesting& c) {
  int n = 1;
  while (c.levels(n + 1) <= syntax::kMaxDepth) ++n;
  return n;
}

TEST(ParseDepth, ExactlyAtTheLimitParsesOnAFixedStack) {
  for (const Nesting& c : kNestings) {
    int n = at_limit(c);
    std::string source = c.source(n);
    run_with_stack(kLimitStack, [&] {
      Parsed p = parse_as(source, Rule::Expr);
      ASSERT_TRUE(p.ok) << c.name << " x" << n << ": " << p.error;
      syntax::Node copy = p.node;
      CountTokens count;
      count.visit(copy);
      EXPECT_EQ(count.tokens, p.lexed.tokens.size()) << c.name;
      EXPECT_TRUE(corvane_test::round_trips(p)) << c.name;
    });
  }
}

// The error is at the token that would go one level too deep, never "unexpected
// end of input": the shapes whose innermost level is the `x` report it there.
TEST(ParseDepth, OneLevelMoreIsAnErrorAtTheTokenPastTheLimit) {
  for (const Nesting& c : kNestings) {
    int n = at_limit(c) + 1;
    std::string source = c.source(n);
    Parsed p;
    run_with_stack(kLimitStack, [&] { p = parse_as(source, Rule::Expr); });
    ASSERT_FALSE(p.ok) << c.name;
    EXPECT_EQ(p.failure.first_text(), "nesting too deep") << c.name;
    std::string at = p.error.substr(0, p.error.find(": "));
    size_t column = std::stoul(at.substr(at.find(':') + 1));
    ASSERT_LE(column, source.size()) << c.name << ": " << p.error;
    if (std::string_view(c.name) == "parens" || std::string_view(c.name) == "unary")
      EXPECT_EQ(source[column - 1], 'x') << c.name << ": " << p.error;
    else
      EXPECT_NE(source[column - 1], ' ') << c.name << ": " << p.error;
  }
}

TEST(ParseDepth, HugeNestingFailsFast) {
  // Lexing dominates here; the kinds whose recursion differs most are enough.
  for (std::string_view kind : {"parens", "blocks", "unary", "closures"}) {
    const Nesting* c = nullptr;
    for (const Nesting& n : kNestings)
      if (kind == n.name) c = &n;
    ASSERT_NE(c, nullptr);
    syntax::LexResult lexed = syntax::lex(c->source(100000));
    syntax::TokenBuffer buffer(std::move(lexed.tokens));
    run_with_stack(kLimitStack, [&] {
      syntax::Parser p(syntax::Cursor::top(buffer));
      syntax::Node n = p.parse_expr();
      ASSERT_FALSE(syntax::finish_complete_parse(p.state)) << kind;
      EXPECT_EQ(p.state.error().first_text(), "nesting too deep") << kind;
    });
  }
}

// Every kind of chain link, alone and mixed, and chains inside one another:
// far longer than the nesting limit, they parse, print back, copy, walk,
// dump and free on a stack that a recursion per link would overflow many
// times over.
TEST(ParseDepth, ChainsOfAnyLengthCostNoStack) {
  const int n = 10000;
  const std::pair<const char*, std::string> kChains[] = {
      {"binary", "x" + repeat(" + x", n)},
      {"mixed operators", "x" + repeat(" * 2 + 1 - y as u8 & z", n)},
      {"methods", "x" + repeat(".f()", n)},
      {"fields", "x" + repeat(".a.0", n)},
      {"calls", "f" + repeat("()", n)},
      {"indexes", "x" + repeat("[i]", n)},
      {"tries", "x" + repeat("?", n)},
      {"awaits", "x" + repeat(".await", n)},
      {"casts", "x" + repeat(" as T", n)},
      {"else if", "if a {}" + repeat(" else if a {}", n) + " else {}"},
      {"postfix mix", "x" + repeat(".f(a.b?)?[0].c", n)},
      {"chains in links", "x" + repeat(".f(a" + repeat(" + b", 8) + ") + y.g()?", n / 4)},
      {"in a condition", "if x" + repeat(" && y.z", n) + " {} else if a.b()? {}"},
  };
  for (const auto& chain : kChains) {
    const char* name = chain.first;
    syntax::LexResult lexed = syntax::lex(chain.second);
    syntax::TokenBuffer buffer(lexed.tokens);
    run_with_stack(kSmallStack, [&] {
      syntax::Parser p(syntax::Cursor::top(buffer));
      syntax::Node tree = p.parse_expr();
      ASSERT_TRUE(syntax::finish_complete_parse(p.state)) << name << ": " << p.state.error().first_text().view();
      EXPECT_EQ(syntax::print(tree).size(), lexed.tokens.size()) << name;
      syntax::Node copy = tree;
      CountTokens count;
      count.visit(copy);
      EXPECT_EQ(count.tokens, lexed.tokens.size()) << name;
      EXPECT_EQ(copy.span().lo, lexed.tokens.front().span.lo) << name;
      EXPECT_EQ(copy.span().hi, lexed.tokens.back().span.hi) << name;
      // The tests' own views of the tree go along chains in a loop too.
      EXPECT_EQ(syntax::dump(copy), syntax::dump(tree)) << name;
      EXPECT_GE(syntax::parenthesized(copy).size(), lexed.tokens.size()) << name;
    });
  }
}

TEST(ParseDepth, ChainsAddNoDepthToNesting) {
  // A chain whose first link holds an argument nested to just under the
  // limit: the chain on top of it adds nothing.
  int deep = at_limit(kNestings[0]) - 1;
  std::string source = "f(" + repeat("(", deep) + "x" + repeat(")", deep) + ")" + repeat(".g()", 5000);
  Parsed p = parse_as(source, Rule::Expr);
  EXPECT_TRUE(p.ok) << p.error;
}

TEST(ParseDepth, LongFlatInputParses) {
  std::string source = "[" + repeat("1, ", 100000) + "]";
  Parsed p = parse_as(source, Rule::Expr);
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.node.children.size(), 200002u);
}

}  // namespace
