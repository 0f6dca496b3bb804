/*
 * Checks what a Context takes from a parsed trait or impl, and the two collectors that read a
 * whole item: one for associated types written as `impl Trait`, one for lifetime names. A Context
 * refers to what it was built from instead of owning all of it, so each test keeps the parse and
 * the set of associated types in locals beside it.
 */
#include "context.hpp"

#include "test_support.hpp"

namespace corvane {
namespace {

using syntax::Node;

syntax::Vec<Node> lifetimes(std::initializer_list<const char*> names) {
  syntax::Vec<Node> out;
  for (const char* n : names) out.push_back(syntax::make_lifetime(n, syntax::call_site()));
  return out;
}

// What is printed is the declared parameter, bounds included, and not the lifetime that was asked
// for: asking for `b` gives `'b : 'a`.
std::string yielded(const Context& c, std::initializer_list<const char*> used) {
  std::string out;
  for (const Node* param : c.lifetimes(lifetimes(used))) {
    if (!out.empty()) out += ' ';
    out += corvane_test::glued(syntax::print(*param));
  }
  return out;
}

TEST(Context, LifetimesFollowTheDeclaredOrderOnceEach) {
  corvane_test::Parsed impl = corvane_test::parse_item("impl<'a, 'b: 'a, T> Tr<'a> for S<'b> {}");
  ImplTraitAssocTypes none;
  Context c = Context::for_impl(impl.node, none);
  EXPECT_FALSE(c.is_trait());
  // The repeated `b` comes out once, and `c` is dropped because the impl does not declare it.
  EXPECT_EQ(yielded(c, {"b", "b", "c"}), "'b : 'a");
  EXPECT_EQ(yielded(c, {"T", "static"}), "");

  corvane_test::Parsed trait = corvane_test::parse_item("trait Tr<'a, T, const N: usize, 'b> where T: Copy {}");
  Context t = Context::for_trait(trait.node);
  EXPECT_TRUE(t.is_trait());
  // The names are asked for as b, a and come back as a, b, the order in which the trait declares
  // them.
  EXPECT_EQ(yielded(t, {"b", "a"}), "'a 'b");
  EXPECT_EQ(corvane_test::glued(syntax::print(*t.where_clause)), "where T : Copy");

  corvane_test::Parsed plain = corvane_test::parse_item("trait Tr: Send + 'static {}");
  Context p = Context::for_trait(plain.node);
  // Without a parameter list the pointer is null, and asking for lifetimes must still work and
  // give nothing.
  EXPECT_EQ(p.generics, nullptr);
  EXPECT_EQ(yielded(p, {"a"}), "");
  EXPECT_EQ(p.supertraits.size(), 2u);
}

TEST(Context, ImplTraitAssociatedTypes) {
  corvane_test::Parsed impl = corvane_test::parse_item(
      "impl Tr for S {\n"
      "  async fn f(&self) {}\n"
      "  type Fut = impl Future<Output = u8>;\n"
      "  type Boxed = Box<dyn Future<Output = u8>>;\n"
      "  type Nested = Box<impl Future<Output = u8>>;\n"
      "  type Paren = (impl Send);\n"
      "  type Two = impl Send + Sync;\n"
      "  const C: u8 = 1;\n"
      "}");
  ImplTraitAssocTypes set = collect_impl_trait_assoc_types(impl.node);
  // Only a type that is itself `impl ...` counts. Inside a `Box` or parentheses it does not, and
  // the match is case sensitive, so `fut` is not `Fut`.
  for (const char* name : {"Fut", "Two"}) EXPECT_TRUE(set.contains(name)) << name;
  for (const char* name : {"Boxed", "Nested", "Paren", "C", "f", "fut"}) EXPECT_FALSE(set.contains(name)) << name;
  Context c = Context::for_impl(impl.node, set);
  // The context keeps the address of the set, so the set must outlive it.
  EXPECT_EQ(c.associated_type_impl_traits, &set);
  EXPECT_TRUE(c.supertraits.empty());
}

TEST(Context, LifetimeNamesOfTheWholeItem) {
  corvane_test::Parsed impl = corvane_test::parse_item(
      "impl<'a> Tr<'a> for S where 'a: 'static {\n"
      "  async fn f<'b>(&'c self) -> &'d u8 { 'e: loop { m!('g, 'h'); } }\n"
      "  type T = for<'k> fn(&'k u8);\n"
      "}");
  // The names come from the printed tokens, without the apostrophe, so labels, `for` binders and
  // lifetimes that are used but not declared count too.
  NameSet names = collect_lifetime_names(syntax::print(impl.node));
  for (const char* name : {"a", "static", "b", "c", "d", "e", "g", "k"}) EXPECT_TRUE(names.contains(name)) << name;
  for (const char* name : {"h", "f", "Tr", "S", "u8", "m"}) EXPECT_FALSE(names.contains(name)) << name;
}

}  // namespace
}  // namespace corvane
