// The pieces of tools/corvane-expand: finding the attributed items of a file
// as the compiler would pass them and the imports from the crate, and reading
// compile errors back.
#include <string>
#include <vector>

#include "syntax/cursor.hpp"
#include "syntax/lexer/lexer.hpp"
#include "syntax/parser.hpp"
#include "test_support.hpp"
#include "tools/attributed.hpp"
#include "tools/compile_errors.hpp"

namespace {

// "args | item" for each attributed item of the file, one per line.
std::string found_in(const char* source) {
  syntax::LexResult lexed = syntax::lex(source);
  EXPECT_FALSE(lexed.error) << source;
  syntax::TokenBuffer buffer(lexed.tokens);
  syntax::Node file;
  syntax::Error error;
  EXPECT_TRUE(syntax::parse_file(buffer, file, error)) << source;
  std::string out;
  for (const tools::AttributedItem& a : tools::find_attributed(file)) {
    out += syntax::to_text(a.args) + " | " + syntax::to_text(a.item) + " @" + lexed.map.location(a.attr_span) + "-" +
           lexed.map.location(a.item_span) + "\n";
  }
  return out;
}

TEST(AttributedItems, FoundAsTheCompilerPassesThem) {
  const struct {
    const char* source;
    const char* found;
  } cases[] = {
      {"#[corvane] trait A {}", " | trait A { } @1:1-1:1\n"},
      // The invoked attribute leaves the item; the others stay in order.
      {"#[doc = \"x\"] #[corvane(?Send)] #[allow(x)] impl A for B {}",
       "? Send | # [ doc = \"x\" ] # [ allow ( x ) ] impl A for B { } @1:14-1:1\n"},
      {"#[corvane::corvane] trait A {} #[::corvane::corvane()] trait B {}",
       " | trait A { } @1:1-1:1\n | trait B { } @1:32-1:32\n"},
      // A second one is the first one's business.
      {"#[corvane] #[corvane] trait A {}", " | # [ corvane ] trait A { } @1:1-1:1\n"},
      // Inside modules and function bodies; not inside an attributed item.
      {"mod m { #[corvane] trait A { #[corvane] fn f(); } }\nfn g() { #[corvane] trait B {} }",
       " | trait A { # [ corvane ] fn f ( ) ; } @1:9-1:9\n | trait B { } @2:10-2:10\n"},
      // Any item: refusing the kind is the attribute's job.
      {"#[corvane] struct S;", " | struct S ; @1:1-1:1\n"},
      {"#[corvane_x] trait A {} #[x::corvane] trait B {} #[cfg(corvane)] trait C {}", ""},
      {"#![corvane] trait A {}", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(found_in(c.source), c.found) << c.source;
}

TEST(CrateImports, EveryUseOfTheCrateAndNoOther) {
  const struct {
    const char* source;
    const char* found;  // the place of each import found
  } cases[] = {
      {"use corvane::corvane;\nuse ::corvane::{self, corvane as c};", "1:1 2:1 "},
      {"pub(crate) use corvane::*; mod m { use corvane::corvane; } fn f() { use corvane::corvane; }",
       "1:1 1:36 1:69 "},
      {"use std::corvane; use corvane_x::corvane; use self::corvane::x; extern crate corvane;", ""},
  };
  for (const auto& c : cases) {
    syntax::LexResult lexed = syntax::lex(c.source);
    syntax::TokenBuffer buffer(lexed.tokens);
    syntax::Node file;
    syntax::Error error;
    ASSERT_TRUE(syntax::parse_file(buffer, file, error)) << c.source;
    std::string found;
    for (const syntax::Span& s : tools::find_crate_imports(file)) found += lexed.map.location(s) + " ";
    EXPECT_EQ(found, c.found) << c.source;
  }
}

TEST(CompileErrors, ReadBackFromTheRendering) {
  syntax::LexResult src = syntax::lex("a b");
  syntax::Error e = syntax::Error::at(src.tokens[1].span, "expected `Send`, found \"x\"\n\\ é");
  e.combine(syntax::Error::at(syntax::call_site(), "second"));
  std::vector<tools::ReportedError> errors;
  ASSERT_TRUE(tools::read_compile_errors(syntax::render_compile_errors(e), errors));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].message, "expected `Send`, found \"x\"\n\\ é");
  EXPECT_EQ(src.map.location(errors[0].at), "1:3");
  EXPECT_EQ(errors[1].message, "second");
  EXPECT_EQ(errors[1].at, syntax::call_site());

  // Anything else is not only compile errors.
  for (const char* text : {"", "trait A {}", ":: core :: compile_error ! { \"a\" } trait A {}",
                           ":: core :: compile_error ! { x }", ":: std :: compile_error ! { \"a\" }"}) {
    errors.clear();
    EXPECT_FALSE(tools::read_compile_errors(syntax::lex(text).tokens, errors)) << text;
    EXPECT_TRUE(errors.empty()) << text;
  }
}

}  // namespace
