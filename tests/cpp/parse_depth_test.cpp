// The nesting limit: deep input of every recursive kind, and long
// left-nested chains, stop with an error value; input exactly at the limit
// parses, prints, copies and walks on a thread with a 2 MiB stack.
#include <string>

#include "test_support.hpp"

using corvane_test::parse_as;
using corvane_test::Parsed;
using corvane_test::repeat;
using corvane_test::Rule;
using corvane_test::run_with_stack;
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
    {"else if", [](int n) { return "if a {}" + repeat(" else if a {}", n); }, [](int n) { return n + 3; }},
    // chains do not recurse but nest the tree: each link counts
    {"method chain", [](int n) { return "x" + repeat(".f()", n); }, [](int n) { return n + 1; }},
    {"binary chain", [](int n) { return "x" + repeat(" + x", n); }, [](int n) { return n + 1; }},
    {"index chain", [](int n) { return "x" + repeat("[i]", n); }, [](int n) { return n + 1; }},
};

// The largest repetition count whose levels stay within the limit.
int at_limit(const Nesting& c) {
  int n = 1;
  while (c.levels(n + 1) <= syntax::kMaxDepth) ++n;
  return n;
}

TEST(ParseDepth, ExactlyAtTheLimitParsesOnASmallStack) {
  for (const Nesting& c : kNestings) {
    int n = at_limit(c);
    std::string source = c.source(n);
    run_with_stack(kSmallStack, [&] {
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

TEST(ParseDepth, OneLevelMoreIsAnErrorValue) {
  for (const Nesting& c : kNestings) {
    int n = at_limit(c) + 1;
    Parsed p = parse_as(c.source(n), Rule::Expr);
    EXPECT_FALSE(p.ok) << c.name;
    EXPECT_NE(p.error.find("nesting too deep"), std::string::npos) << c.name << ": " << p.error;
  }
}

TEST(ParseDepth, HugeNestingAndChainsFailFast) {
  // Lexing dominates here; the kinds whose recursion differs most are enough.
  for (std::string_view kind : {"parens", "blocks", "unary", "closures", "method chain", "binary chain"}) {
    const Nesting* c = nullptr;
    for (const Nesting& n : kNestings)
      if (kind == n.name) c = &n;
    ASSERT_NE(c, nullptr);
    syntax::LexResult lexed = syntax::lex(c->source(100000));
    syntax::TokenBuffer buffer(std::move(lexed.tokens));
    run_with_stack(kSmallStack, [&] {
      syntax::Parser p(syntax::Cursor::top(buffer));
      syntax::Node n = p.parse_expr();
      ASSERT_FALSE(syntax::finish_complete_parse(p.state)) << kind;
      EXPECT_EQ(p.state.error().first_text(), "nesting too deep") << kind;
    });
  }
}

TEST(ParseDepth, ChainsInsideDeepArgumentsStillCount) {
  // A chain's first link holds a deep argument: the tree is as deep as the
  // chain plus the argument, even though neither alone passes the limit.
  int half = syntax::kMaxDepth / 2 + 8;
  std::string source = "f(" + repeat("(", half) + "x" + repeat(")", half) + ")" + repeat(".g()", half);
  Parsed p = parse_as(source, Rule::Expr);
  EXPECT_FALSE(p.ok);
  EXPECT_NE(p.error.find("nesting too deep"), std::string::npos) << p.error;
  std::string shallow = "f(" + repeat("(", half) + "x" + repeat(")", half) + ")" + repeat(".g()", 8);
  EXPECT_TRUE(parse_as(shallow, Rule::Expr).ok);
}

TEST(ParseDepth, LongFlatInputParses) {
  std::string source = "[" + repeat("1, ", 100000) + "]";
  Parsed p = parse_as(source, Rule::Expr);
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.node.children.size(), 200002u);
}

}  // namespace
