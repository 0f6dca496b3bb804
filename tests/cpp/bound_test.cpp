/*
 * Checks which written forms of a supertrait has_bound accepts as Send or Sync, and how an
 * InferredBound is named, matched against an identifier and printed. Each table row is parsed as a
 * whole trait, and both bounds are asked of the same supertrait list.
 */
#include "bound.hpp"

#include "test_support.hpp"

namespace corvane {
namespace {

// The list holds pointers, not copies of the bounds, so the caller keeps the parsed trait in a
// local for as long as it uses the list.
syntax::Vec<const syntax::Node*> supertraits_of(corvane_test::Parsed& trait) {
  syntax::Vec<const syntax::Node*> out;
  for (syntax::Node* b : syntax::trait_supertraits(trait.node)) out.push_back(b);
  return out;
}

TEST(InferredBound, HasBound) {
  const struct {
    const char* supertraits;  // written after `trait A`
    bool send;
    bool sync;
  } cases[] = {
      {": Send", true, false},
      {": 'static + Send + Clone", true, false},
      {": core::marker::Sync", false, true},
      {": ::std::marker::Sync + std::marker::Send", true, true},
      {": core::marker::Send<>", true, false},
      {": marker::Sync", false, false},
      {": alloc::marker::Sync", false, false},
      {": a::std::marker::Sync", false, false},
      {": Send<>", false, false},
      {": ::Send", false, false},
      {": (Send) + ?Sync", true, true},
      {": for<'a> Sync", false, true},
      {": r#Send + SYNC + send", false, false},
      {"", false, false},
  };
  // An empty row gives `trait A {}`, whose list is empty, so both answers are false.
  for (const auto& c : cases) {
    corvane_test::Parsed p = corvane_test::parse_item(std::string("trait A") + c.supertraits + " {}");
    syntax::Vec<const syntax::Node*> supers = supertraits_of(p);
    EXPECT_EQ(has_bound(supers, InferredBound::Send), c.send) << c.supertraits;
    EXPECT_EQ(has_bound(supers, InferredBound::Sync), c.sync) << c.supertraits;
  }
}

TEST(InferredBound, NamesAndPrinting) {
  EXPECT_EQ(as_str(InferredBound::Send), "Send");
  EXPECT_EQ(as_str(InferredBound::Sync), "Sync");
  EXPECT_TRUE(ident_is(syntax::make_ident("Sync", syntax::call_site()), InferredBound::Sync));
  EXPECT_FALSE(ident_is(syntax::make_ident("Sync", syntax::call_site()), InferredBound::Send));
  for (InferredBound b : {InferredBound::Send, InferredBound::Sync}) {
    syntax::Node printed;
    print(b, printed);
    syntax::TokenStream out = syntax::print(printed);
    EXPECT_EQ(corvane_test::glued(out), ":: core :: marker :: " + std::string(as_str(b)));
    // Each `::` is two punctuation tokens, so three of them and three names make nine. The first
    // colon is Joint to its partner and the second is Alone.
    ASSERT_EQ(out.size(), 9u);
    EXPECT_EQ(out[0].spacing, syntax::Spacing::Joint);
    EXPECT_EQ(out[1].spacing, syntax::Spacing::Alone);
    for (const syntax::Token& t : out) EXPECT_EQ(t.span, syntax::call_site());
  }
}

}  // namespace
}  // namespace corvane
