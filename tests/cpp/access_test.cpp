/*
 * Checks the accessors that pick named parts out of parsed items, signatures, types and paths.
 * Each test parses a small Rust text, asks for parts of the tree and compares their printed form,
 * their node kind or their absence. The nodes handed back belong to the parsed tree, so `p` has to
 * outlive them. The last test also edits a tree in place and reads it again.
 */
#include "syntax/access.hpp"

#include "test_support.hpp"

namespace syntax {
namespace {

using corvane_test::parse_item;
using corvane_test::parse_type;

std::string text_of(const Node* n) { return n ? to_text(print(*n)) : "<none>"; }
std::string text_of(const Token* t) { return t ? std::string(t->text.view()) : "<none>"; }

TEST(Access, TraitAndSignatureParts) {
  auto p = parse_item(
      "#[a] pub trait Tr<'a, T>: Send + 'a where T: Copy {\n"
      "  type X;\n"
      "  async fn get<'b, U: Clone>(&'a mut self, (x, y): (u8, u8), z: &'b U) -> u8 where U: Send;\n"
      "}");
  Node& trait = p.node;
  EXPECT_EQ(text_of(item_name(trait)), "Tr");
  EXPECT_EQ(text_of(item_generics(trait)), "< 'a , T >");
  EXPECT_EQ(text_of(item_where(trait)), "where T : Copy");
  syntax::Vec<Node*> supers = trait_supertraits(trait);
  // An assertion rather than an expectation, because the indexing below would run out of range on
  // a shorter list.
  ASSERT_EQ(supers.size(), 2u);
  EXPECT_EQ(text_of(trait_bound_path(*supers[0])), "Send");
  // A lifetime among the supertraits is listed with the trait bounds but has a kind of its own,
  // with no trait path to ask for.
  EXPECT_TRUE(supers[1]->is(NodeKind::LifetimeBound));
  ASSERT_EQ(item_members(trait).size(), 2u);

  Node& sig = *corvane_test::first_signature(trait);
  EXPECT_EQ(text_of(sig_async(sig)), "async");
  EXPECT_EQ(text_of(sig_ident(sig)), "get");
  // The trait and its method both have a where clause; the signature must give its own, not `T :
  // Copy`.
  EXPECT_EQ(text_of(sig_where(sig)), "where U : Send");
  EXPECT_EQ(text_of(ret_type(*sig_ret(sig))), "u8");
  Node& gp = *sig_generics(sig);
  EXPECT_EQ(text_of(generics_lt(gp)), "<");
  EXPECT_EQ(text_of(generics_gt(gp)), ">");
  syntax::Vec<Node*> gps = generic_params(gp);
  ASSERT_EQ(gps.size(), 2u);
  // The name comes without its apostrophe, unlike the printed lifetime `'a` below.
  EXPECT_EQ(lifetime_name(*lifetime_param_lifetime(*gps[0])), "b");
  EXPECT_EQ(text_of(type_param_ident(*gps[1])), "U");
  EXPECT_EQ(text_of(param_colon(*gps[1])), ":");
  EXPECT_EQ(param_bounds(*gps[1]).size(), 1u);

  Node& list = *sig_params(sig);
  syntax::Vec<Node*> ps = params(list);
  ASSERT_EQ(ps.size(), 3u);
  Node* self = receiver(list);
  // Compares pointers: the receiver is the very node that `params` lists first, which is why three
  // parameters are counted and the typed ones start at index 1.
  ASSERT_EQ(self, ps[0]);
  EXPECT_EQ(text_of(self_amp(*self)), "&");
  EXPECT_EQ(text_of(self_lifetime(*self)), "'a");
  EXPECT_EQ(text_of(self_mut(*self)), "mut");
  // `&'a mut self` is the short form with no written type, so the accessor gives null.
  EXPECT_EQ(self_type(*self), nullptr);
  EXPECT_EQ(text_of(param_pat(*ps[1])), "( x , y )");
  EXPECT_EQ(text_of(param_type(*ps[2])), "& 'b U");
}

TEST(Access, ImplTypesAndPaths) {
  auto p = parse_item("impl<'a> ::m::Tr<'a, u8> for S<'a> { type F = impl Send; fn f() {} }");
  EXPECT_EQ(text_of(impl_trait_type(p.node)), ":: m :: Tr < 'a , u8 >");
  EXPECT_EQ(text_of(impl_self_type(p.node)), "S < 'a >");
  syntax::Vec<Node*> members = item_members(p.node);
  ASSERT_EQ(members.size(), 2u);
  EXPECT_TRUE(type_alias_type(*members[0])->is(NodeKind::TypeImplTrait));
  EXPECT_NE(fn_block(*members[1]), nullptr);

  Node& path = *node_path(*impl_trait_type(p.node));
  // The leading `::` is reported apart from the segments, so `::m::Tr<'a, u8>` has two segments,
  // not three.
  EXPECT_TRUE(path_leading_colon(path));
  syntax::Vec<const syntax::Element*> segs = path_segments(path);
  ASSERT_EQ(segs.size(), 2u);
  EXPECT_EQ(text_of(segment_ident(*segs[0])), "m");
  // A segment written without angle brackets has null here, not an empty list.
  EXPECT_EQ(segment_generic_args(*segs[0]), nullptr);
  EXPECT_EQ(text_of(segment_ident(*segs[1])), "Tr");
  syntax::Vec<Node*> args = generic_args(*segment_generic_args(*segs[1]));
  ASSERT_EQ(args.size(), 2u);
  EXPECT_TRUE(args[0]->is(NodeKind::LifetimeArg));
  EXPECT_TRUE(args[1]->is(NodeKind::TypeArg));
}

// Only a lone plain segment counts: a leading `::`, a second segment, even an empty `<>`, or the
// raw form `r#Self` makes the answer false.
TEST(Access, PathIsIdent) {
  const struct {
    const char* type;
    bool is_self;
  } cases[] = {{"Self", true}, {"::Self", false}, {"Self<>", false}, {"Self::X", false}, {"r#Self", false}};
  for (const auto& c : cases) {
    auto p = parse_type(c.type);
    EXPECT_EQ(path_is_ident(*node_path(p.node), "Self"), c.is_self) << c.type;
  }
}

// The first call fills an empty slot between `&` and `mut`; the second must replace `'life0`, not
// add another lifetime beside it.
TEST(Access, ReferenceLifetimeSlot) {
  auto p = parse_type("&mut u8");
  set_ref_lifetime(p.node, make_lifetime("life0", call_site()));
  EXPECT_EQ(p.text(), "& 'life0 mut u8");
  set_ref_lifetime(p.node, make_lifetime("a", call_site()));
  EXPECT_EQ(p.text(), "& 'a mut u8");
  // The parts after the slot must still be found once a lifetime stands before them.
  EXPECT_EQ(text_of(ref_mut(p.node)), "mut");
  EXPECT_EQ(text_of(inner_type(p.node)), "u8");
}

}  // namespace
}  // namespace syntax
