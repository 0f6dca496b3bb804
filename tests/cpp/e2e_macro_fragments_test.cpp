// Items that macro_rules! builds from fragments: the host hands the
// fragments over in invisible groups (`$( … )` here), and the expansion must
// come out as it does for the same item written out by hand.
#include <gtest/gtest.h>

#include <string>

#include "entry.hpp"
#include "test_support.hpp"

namespace corvane {
namespace {

// The output's token texts, one space apart, leaving out invisible groups'
// delimiters (and so the spacing next to them).
std::string expanded(const char* source) {
  syntax::TokenStream item = corvane_test::lex_with_invisible(source).tokens;
  std::string text;
  for (const syntax::Token& t : expand_attribute({}, item)) {
    if ((t.is_open() || t.is_close()) && t.delimiter == syntax::Delimiter::None) continue;
    syntax::TokenStream one{t};
    text += syntax::to_text(one) + " ";
  }
  return text;
}

struct FragmentCase {
  const char* with_fragments;
  const char* written_out;
};

TEST(MacroFragments, ExpandLikeTheItemWrittenOut) {
  const FragmentCase cases[] = {
      // `$b:block` as a method body, in a trait and in an impl
      {"trait T { async fn go(&self, y: u32) -> u32 $({ y + self.k() }) fn k(&self) -> u32; }",
       "trait T { async fn go(&self, y: u32) -> u32 { y + self.k() } fn k(&self) -> u32; }"},
      {"impl T for S { async fn go(&self) $({ self.0 += 1; }) async fn h() -> Self::Fut $({ make() }) "
       "type Fut = impl Sized; }",
       "impl T for S { async fn go(&self) { self.0 += 1; } async fn h() -> Self::Fut { make() } "
       "type Fut = impl Sized; }"},
      // `$l:lifetime` opening a generic parameter list after `impl`, and on a receiver
      {"impl<$('z)> Frag<$('z)> for F<$('z)> { async fn f(&$('z) self) {} }",
       "impl<'z> Frag<'z> for F<'z> { async fn f(&'z self) {} }"},
      {"trait Frag<$('z)> { async fn f(&$('z) self, x: &$('z) str); }",
       "trait Frag<'z> { async fn f(&'z self, x: &'z str); }"},
  };
  for (const FragmentCase& c : cases) {
    SCOPED_TRACE(c.with_fragments);
    std::string written_out = expanded(c.written_out);
    ASSERT_EQ(written_out.find("compile_error"), std::string::npos) << written_out;
    EXPECT_EQ(expanded(c.with_fragments), written_out);
  }
}

}  // namespace
}  // namespace corvane
