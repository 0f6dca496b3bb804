#include "syntax/template.hpp"

#include <gtest/gtest.h>

#include "lexer.hpp"

namespace syntax {
namespace {

// Templates have a reader of their own; what it reads, it reads as the source
// lexer does, every field of every token alike.
TEST(Template, ReadsTheTokensTheLexerWould) {
  const char* texts[] = {
      // The macro's own templates.
      "match () { () => {} }",
      "if let ::core::option::Option::Some(__ret) = ::core::option::Option::None::<",
      "> { return __ret; }",
      "if false { return; }",
      "let _ = &self;",
      "Box::pin",
      "async move",
      "Self:",
      "::core::pin::Pin<Box<dyn ::core::future::Future<Output =",
      "> +",
      "> + ::core::marker::Send +",
      ">>",
      "->",
      "()",
      // Joint runs, spacing at the end, brackets, nesting, digits in names.
      "a<=b>>=c+-d :: e",
      "a&&b;;c&=d; &e",
      "x2_y _z [a] {[(b)]}",
      "  padded   text  ",
      "",
  };
  for (const char* text : texts) {
    Template tmpl(text);
    EXPECT_FALSE(tmpl.error()) << text;
    EXPECT_EQ(tmpl.tokens(), lex_tokens(text)) << text;
  }
}

// What fixed template text never holds is refused whole, as are unbalanced
// groups, whether or not the lexer reads it.
TEST(Template, RefusesWhatItDoesNotKnow) {
  const char* texts[] = {
      "a,", "'a", "\"s\"", "1", "a.b", "#x", "!self", "// note", "caf\xC3\xA9", "a\tb", "r#a",
      "(", ")", "(]", "{ ( }", "((((((((()))))))))",
  };
  for (const char* text : texts) {
    Template tmpl(text);
    ASSERT_TRUE(tmpl.error()) << text;
    EXPECT_EQ(tmpl.error()->messages[0].start, call_site()) << text;
    EXPECT_TRUE(tmpl.tokens().empty()) << text;
  }
}

}  // namespace
}  // namespace syntax
