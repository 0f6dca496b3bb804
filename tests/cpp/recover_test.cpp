// Half-typed items, as an IDE hands them over while the user types: one
// error where the typing is, and the rest of the item still rewritten.
#include <string>

#include "src/entry.hpp"
#include "src/parse.hpp"
#include "test_support.hpp"

namespace {

using corvane::Item;
using syntax::TokenStream;

const char* const kPut =
    "async fn put(&mut self, key: &str, value: String) { self.map.insert(key.to_owned(), value); }";

struct HalfTyped {
  const char* what;
  std::string item;
  const char* error_at;   // line:col of the one error, empty for none
  const char* as_written;  // the broken member's tokens, kept in the output
};

// The output split into its compile errors (each counted by its `!`) and the
// rest, with the location of the first error.
struct Answer {
  size_t errors = 0;
  std::string error_at;
  TokenStream rest;
};

Answer answer(const syntax::LexResult& in, corvane::Host host = corvane::Host::Compiler) {
  TokenStream out = corvane::expand_attribute({}, in.tokens, host);
  Answer a;
  size_t i = 0;
  while (i + 8 < out.size() && out[i + 5].is_ident("compile_error")) {
    if (a.errors++ == 0) a.error_at = in.map.location(out[i].span);
    i = syntax::matching_close(out, i + 7) + 1;
  }
  a.rest.insert(a.rest.end(), out.begin() + static_cast<std::ptrdiff_t>(i), out.end());
  return a;
}

TEST(HalfTyped, OneErrorAndTheOtherMembersRewritten) {
  const std::string head = "impl Store for Kv {\n";
  const HalfTyped cases[] = {
      {"a missing expression", head + "async fn get(&self) -> u8 { let found = ; 1 }\n" + kPut + "\n}", "2:41",
       "async fn get(&self) -> u8 { let found = ; 1 }"},
      {"a missing `;`", head + "async fn get(&self) -> u8 { let found = 1\n found }\n" + kPut + "\n}", "3:2",
       "async fn get(&self) -> u8 { let found = 1 found }"},
      {"an unfinished parameter list", head + "async fn ne\n" + kPut + "\n}", "3:1", "async fn ne"},
      {"a parenthesis closed too late", head + "async fn get(&self) -> u8 { let found = f(1; 2) }\n" + kPut + "\n}",
       "2:44", "async fn get(&self) -> u8 { let found = f(1; 2) }"},
      {"rust-analyzer's placeholder for a body", head + "async fn get(&self) -> u8 __ra_fixup\n" + kPut + "\n}",
       "", "async fn get(&self) -> u8 __ra_fixup"},
  };
  for (const HalfTyped& c : cases) {
    SCOPED_TRACE(c.what);
    syntax::LexResult in = syntax::lex(c.item);
    ASSERT_FALSE(in.error.has_value());
    Answer a = answer(in);
    EXPECT_EQ(a.errors, c.error_at[0] == '\0' ? 0u : 1u);
    EXPECT_EQ(a.error_at, c.error_at);
    std::string rest = syntax::to_text(a.rest);
    EXPECT_NE(rest.find(corvane_test::text_of(c.as_written)), std::string::npos) << rest;
    // `put` is rewritten as it would be in an item that parses.
    syntax::LexResult alone = syntax::lex(head + kPut + "\n}");
    std::string put = syntax::to_text(corvane::expand_attribute({}, alone.tokens));
    std::string put_member = put.substr(put.find("fn put"), put.rfind('}') - put.find("fn put"));
    EXPECT_NE(rest.find(put_member), std::string::npos) << rest;
  }
}

TEST(HalfTyped, ATraitKeepsItsOtherMethods) {
  syntax::LexResult in = syntax::lex(
      "trait Store {\n"
      "async fn get(&self) -> u8 { let x = ; 1 }\n"
      "async fn put(&self, value: u8);\n"
      "}");
  Answer a = answer(in);
  EXPECT_EQ(a.errors, 1u);
  EXPECT_EQ(a.error_at, "2:37");
  std::string rest = syntax::to_text(a.rest);
  EXPECT_NE(rest.find(corvane_test::text_of("async fn get(&self) -> u8 { let x = ; 1 }")), std::string::npos) << rest;
  EXPECT_NE(rest.find("fn put <"), std::string::npos) << rest;
  EXPECT_EQ(rest.find("async fn put"), std::string::npos) << rest;
}

TEST(HalfTyped, AHeadThatDoesNotParseGivesTheErrorAlone) {
  // A stray token after the self type: no member can be told from the rest.
  syntax::LexResult in = syntax::lex(std::string("impl Store for Kv wh {\n") + kPut + "\n}");
  Answer a = answer(in);
  EXPECT_EQ(a.errors, 1u);
  EXPECT_EQ(a.error_at, "1:19");
  EXPECT_TRUE(a.rest.empty());
}

TEST(HalfTyped, ItemsThatParseAreUnchanged) {
  // No error, no second copy: the recovery only runs when the item fails.
  syntax::LexResult in = syntax::lex(std::string("impl Store for Kv {\n") + kPut + "\n}");
  Answer a = answer(in);
  EXPECT_EQ(a.errors, 0u);
  EXPECT_EQ(syntax::to_text(a.rest).find("async fn"), std::string::npos);
}

// An editor shows the syntax error in the user's file itself and parses the
// expansion again, reporting its syntax errors too: it gets no error from the
// attribute and an item that parses, the broken member mended.
struct Mended {
  const char* what;
  std::string item;
  const char* mended;  // the broken member's part of the output, empty when it is left out
};

TEST(HalfTypedInAnEditor, NoErrorAndTheBrokenMemberMendedSoThatItParses) {
  const std::string head = "impl Store for Kv {\n";
  const Mended cases[] = {
      {"the placeholder for a body", head + "async fn get(&self) -> u8 __ra_fixup\n" + kPut + "\n}",
       "match () { () => { loop {} } }"},
      {"an unfinished parameter list", head + "async fn ne\n" + kPut + "\n}", "fn ne<'corvane>()"},
      {"an unclosed delimiter, a statement before it kept",
       head + "async fn get(&self) -> u8 { let n = self.len(); let found: u8 = f(1; 2) }\n" + kPut + "\n}",
       "let n = self.len(); let found: u8; loop {}"},
      {"a statement that is not a `let`", head + "async fn get(&self) -> u8 { g(1; 2) }\n" + kPut + "\n}",
       "loop {}; loop {}"},
      {"the placeholder inside an item that parses",
       head + "async fn get(&self) -> u8 { let found = self.__ra_fixup; found }\n" + kPut + "\n}",
       "let found: __corvane_not_typed_yet; found"},
      {"a pattern with a path", head + "async fn get(&self) -> u8 { let E::V(x) = f(1; 2); x }\n" + kPut + "\n}",
       "let E::V(x): __corvane_not_typed_yet; x"},
      {"a member that cannot be mended", head + "async fn 1\n" + kPut + "\n}", ""},
  };
  for (const Mended& c : cases) {
    SCOPED_TRACE(c.what);
    syntax::LexResult in = syntax::lex(c.item);
    ASSERT_FALSE(in.error.has_value());
    Answer a = answer(in, corvane::Host::Editor);
    EXPECT_EQ(a.errors, 0u);
    std::string rest = syntax::to_text(a.rest);
    Item parsed;
    syntax::Error error;
    EXPECT_TRUE(corvane::parse_item(syntax::TokenBuffer(a.rest), parsed, error)) << rest;
    EXPECT_EQ(rest.find("__ra_fixup"), std::string::npos) << rest;
    EXPECT_NE(rest.find("fn put <"), std::string::npos) << rest;
    if (c.mended[0] != '\0') {
      EXPECT_NE(rest.find(corvane_test::text_of(c.mended)), std::string::npos) << rest;
    } else {
      EXPECT_EQ(syntax::item_members(parsed.node).size(), 1u) << rest;
    }
  }
}

TEST(HalfTypedInAnEditor, AnImplCutShortAtItsHeadStaysAnEmptyImpl) {
  // rust-analyzer ends the impl at a stray token (`impl Store for Kv wh {`)
  // and hands over what comes before it.
  syntax::LexResult in = syntax::lex("impl Store for Kv");
  Answer a = answer(in, corvane::Host::Editor);
  EXPECT_EQ(a.errors, 0u);
  EXPECT_EQ(syntax::to_text(a.rest), "impl Store for Kv { }");
}

TEST(HalfTypedInAnEditor, AnItemRefusedAsAWholeStillGetsItsError) {
  // Valid Rust, so the editor shows no error of its own: the attribute's
  // error is the only one the user would see, as with the compiler.
  for (const char* item : {"struct NotATrait;", "impl Memory { async fn get(&self) -> u8 { 1 } }"}) {
    SCOPED_TRACE(item);
    Answer a = answer(syntax::lex(item), corvane::Host::Editor);
    EXPECT_EQ(a.errors, 1u);
    EXPECT_TRUE(a.rest.empty());
  }
}

}  // namespace
