// Hostile input through the whole layer (lex, parse as a file, print), on a
// thread with a fixed stack: each case ends in an error value or in a parse
// that prints back exactly its input, never in a crash.
#include <gtest/gtest.h>

#include <string>

#include "syntax/cursor.hpp"
#include "syntax/lexer/lexer.hpp"
#include "syntax/parser.hpp"
#include "test_support.hpp"

namespace {

using namespace syntax;
using corvane_test::repeat;

struct Outcome {
  bool parsed = false;
  bool printed_exactly = false;
  std::string error;  // "line:col: message"
};

Outcome parse_on_fixed_stack(const TokenStream& tokens, const SourceMap& map) {
  Outcome outcome;
  corvane_test::run_with_stack(corvane_test::kLimitStack, [&] {
    TokenBuffer buffer(tokens);
    Node file;
    Error error;
    outcome.parsed = parse_file(buffer, file, error);
    if (!outcome.parsed) {
      outcome.error = describe_error(error, map);
      return;
    }
    TokenStream printed = print(file);
    outcome.printed_exactly = printed.size() == tokens.size();
    for (size_t i = 0; outcome.printed_exactly && i < printed.size(); ++i)
      outcome.printed_exactly = printed[i] == tokens[i];
  });
  return outcome;
}

TEST(BadInput, HugeAndDeepInputEndsInAnErrorOrAnExactParse) {
  const struct {
    std::string source;
    const char* error;  // null: must parse and print back exactly
  } cases[] = {
      {"fn f() { " + repeat("(", 100000) + "x" + repeat(")", 100000) + " }", "nesting too deep"},
      {"fn f() { x" + repeat(" + 1 * x", 40000) + " }", nullptr},
      {"fn f() { x" + repeat(".f()?", 40000) + " }", nullptr},
      {"fn f() { " + repeat("-!*&", 25000) + "x }", "nesting too deep"},
      {"type T = " + repeat("&", 100000) + "u8;", "nesting too deep"},
      {"fn f() { match x { " + repeat("- ", 100000) + "1 => {} } }", "nesting too deep"},
      {"type T = A<" + repeat("-", 100000) + "1>;", "nesting too deep"},
      {"fn f() { let a = [" + repeat("1, ", 100000) + "]; }", nullptr},
      {repeat("fn a() { x; }\n", 10000), nullptr},
  };
  for (const auto& c : cases) {
    LexResult lexed = lex(c.source);
    ASSERT_FALSE(lexed.error) << c.source.substr(0, 40);
    Outcome o = parse_on_fixed_stack(lexed.tokens, lexed.map);
    if (c.error) {
      EXPECT_FALSE(o.parsed) << c.source.substr(0, 40);
      EXPECT_NE(o.error.find(c.error), std::string::npos) << o.error;
    } else {
      EXPECT_TRUE(o.parsed) << o.error;
      EXPECT_TRUE(o.printed_exactly) << c.source.substr(0, 40);
    }
  }
}

// Every prefix of a file, with the groups open at the cut closed, as a
// macro fragment might arrive: an error value or an exact parse.
TEST(BadInput, TruncatedFilesAndFragments) {
  const char* file = R"(
    #![allow(dead_code)]
    /// A trait.
    pub trait Store<K: Ord + 'static>: Send where K: Clone {
        const N: usize = 4;
        type Item<'a>: AsRef<[u8]> where Self: 'a;
        async fn get(&self, key: &K) -> Option<Self::Item<'_>>;
        fn put(&mut self, key: K, value: impl Into<Vec<u8>>) -> Result<(), Box<dyn std::error::Error>> {
            let Some(x) = self.find(&key) else { return Err("no".into()) };
            match x { 0..=9 | 10 => {}, n if n > 3 => return Ok(()), _ => unreachable!("{}", n) }
            for (i, b) in value.into().iter().enumerate().rev() { if let 1 = *b && i > 0 { break; } }
            Ok(())
        }
    }
    impl<T> Store<u8> for Vec<T> { async fn get(&self, k: &u8) -> Option<&[u8]> { None } }
    macro_rules! m { ($($t:tt)*) => { $($t)* }; }
  )";
  LexResult lexed = lex(file);
  ASSERT_FALSE(lexed.error);
  const TokenStream& all = lexed.tokens;
  size_t parsed = 0;
  for (size_t count = 0; count <= all.size(); ++count) {
    TokenStream prefix(all.begin(), all.begin() + static_cast<long>(count));
    std::vector<size_t> open;
    for (size_t i = 0; i < count; ++i) {
      if (all[i].is_open()) open.push_back(i);
      if (all[i].is_close()) open.pop_back();
    }
    for (; !open.empty(); open.pop_back()) prefix.push_back(make_close(all[open.back()].delimiter, all[open.back()].span));
    Outcome o = parse_on_fixed_stack(prefix, lexed.map);
    if (o.parsed) {
      ++parsed;
      EXPECT_TRUE(o.printed_exactly) << "first " << count << " tokens";
    } else {
      EXPECT_FALSE(o.error.empty());
    }
  }
  EXPECT_GT(parsed, 2u);  // the empty prefix and the whole file at least

  // Invisible groups holding pieces that are not whole fragments.
  for (const char* source : {"fn f() { $(1 +) 2; }", "fn f() -> $(u8 u16) {}", "$(fn) f() {}", "fn f() { $(let x) = 1; }",
                             "impl $(Trait for) X {}", "fn f<$(T:)>() {}"}) {
    LexResult r = corvane_test::lex_with_invisible(source);
    Outcome o = parse_on_fixed_stack(r.tokens, r.map);
    if (o.parsed) {
      EXPECT_TRUE(o.printed_exactly) << source;
    } else {
      EXPECT_FALSE(o.error.empty()) << source;
    }
  }
}

}  // namespace
