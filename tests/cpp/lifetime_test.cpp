/*
 * Parses small Rust snippets, runs CollectLifetimes or AddLifetimeToImplTrait over them, and
 * compares the edited tree, printed with spaces between tokens, with the expected text. Where a
 * table leaves an expected printout empty, the walk must change nothing. Both walkers edit the
 * tree in place, so a printout needed for comparison is taken before the walk. CollectLifetimes
 * also numbers and records as it goes, so each snippet gets a walker of its own. The last test
 * holds both walkers to the type kinds listed in nodes.def.
 */
#include "lifetime.hpp"

#include <set>

#include "test_support.hpp"

namespace corvane {
namespace {

using corvane_test::Parsed;
using syntax::Node;
using syntax::NodeKind;
using syntax::TokenStream;

// Joins the names with single spaces and puts the apostrophe back, which lifetime_name leaves out:
// life0 and life1 give `'life0 'life1`. An empty list gives an empty string, which is what the
// tables write for no lifetimes.
std::string names(const syntax::Vec<Node>& lifetimes) {
  std::string out;
  for (const Node& l : lifetimes) out += (out.empty() ? "'" : " '") + std::string(syntax::lifetime_name(l));
  return out;
}

// The parameter list of `fn f(<params>) {}` walked as a signature rewrite
// walks it: the receiver through the receiver entry, typed parameters
// through their types; patterns are not walked.
struct Collected {
  // Kept with the result because the spans test reads the rewritten nodes and the source map after
  // collect has returned.
  Parsed fn;
  CollectLifetimes walker;
  std::string params;  // the list as printed after the walk, without parentheses
};

// The list must be valid Rust and hold at least one parameter: the signature is dereferenced at
// once, and the trimming at the end counts on text between the parentheses.
Collected collect(const std::string& params) {
  Collected c{corvane_test::parse_item("fn f(" + params + ") {}"), {}, {}};
  // Points into the tree owned by c.fn, so the walker's edits show up when the same list is
  // printed below.
  Node* list = syntax::sig_params(*syntax::fn_signature(c.fn.node));
  // One walker serves the whole list, so numbering runs on from the receiver into the parameters:
  // `&self, x: &u8` gets 'life0 and then 'life1.
  for (Node* p : syntax::params(*list)) c.walker.visit(p->is(NodeKind::SelfParam) ? *p : *syntax::param_type(*p));
  c.params = corvane_test::glued(syntax::print(*list));
  // Cuts the leading `( ` and the trailing ` )`, four characters in all: `( & self )` has ten, and
  // the six from index 2 are `& self`.
  c.params = c.params.substr(2, c.params.size() - 4);
  return c;
}

TEST(CollectLifetimes, NamesElidedAndRecordsNamedLifetimes) {
  // In the second row `'a` is written out, so it stays and is recorded as named, while `'_` is
  // replaced by 'life0 and recorded as elided.
  const struct {
    const char* written;
    const char* walked;  // printed; "" when unchanged
    const char* elided;
    // Lifetimes written in the source, in walk order with repeats kept, so two uses of `'a` are
    // listed twice. `'static` counts too.
    const char* named;
  } cases[] = {
      {"&self, x: &u8", "& 'life0 self , x : & 'life1 u8", "'life0 'life1", ""},
      {"&'a self, s: &'_ str", "& 'a self , s : & 'life0 str", "'life0", "'a"},
      {"&mut self", "& 'life0 mut self", "'life0", ""},
      {"&'_ mut self", "& 'life0 mut self", "'life0", ""},
      {"self: Pin<&mut Self>", "self : Pin < & 'life0 mut Self >", "'life0", ""},
      {"self: &Self", "self : & 'life0 Self", "'life0", ""},
      {"self, x: Box<u8>", "", "", ""},
      {"mut self: Box<Self>", "", "", ""},
      {"x: &'static str, y: &'a T, z: &'a U", "", "", "'static 'a 'a"},
      // Outer first, then left to right.
      {"x: &&u8", "x : & 'life0 & 'life1 u8", "'life0 'life1", ""},
      {"x: &Foo<'_, &u8>", "x : & 'life0 Foo < 'life1 , & 'life2 u8 >", "'life0 'life1 'life2", ""},
      // A trait object's `'_` is elided like a reference's.
      {"x: Box<dyn Trait + '_>", "x : Box < dyn Trait + 'life0 >", "'life0", ""},
      {"x: Box<dyn Trait<'_>>", "x : Box < dyn Trait < 'life0 > >", "'life0", ""},
      {"x: impl Iterator<Item = &u8> + '_", "x : impl Iterator < Item = & 'life0 u8 > + '_", "'life0", ""},
      {"x: <&u8 as Tr<'_>>::Out", "x : < & 'life0 u8 as Tr < 'life1 > > :: Out", "'life0 'life1", ""},
      {"x: ([&u8; 2], *const &u8, &[&'a u8])", "x : ( [ & 'life0 u8 ; 2 ] , * const & 'life1 u8 , & 'life2 [ & 'a u8 ] )", "'life0 'life1 'life2", "'a"},
      {"x: $(&u8)", "x : & 'life0 u8", "'life0", ""},
      {"x: S<T: Tr<'_>>", "x : S < T : Tr < 'life0 > >", "'life0", ""},
      // Bounds, binders and capture lists are not lifetime slots.
      {"x: impl Sized + use<'a>", "", "", ""},
      {"x: dyn for<'b> Tr<&'b u8> + 'a", "", "", "'b"},
      // A macro's tokens are not types; a constant cannot name a method lifetime.
      {"x: m!(&u8)", "", "", ""},
      {"x: [u8; size_of::<&u8>()], y: Foo<{ size_of::<&'a u8>() }>", "", "", ""},
      // Elided lifetimes of function pointers and `Fn` sugar are their own
      // (higher-ranked); naming them would tie them to one outer lifetime.
      {"f: fn(&u8) -> &u8", "", "", ""},
      {"f: fn(&'a u8, Foo<'_>) -> &'_ u8", "", "", "'a"},
      {"f: &(dyn Fn(&u8) -> u32 + Sync)", "f : & 'life0 ( dyn Fn ( & u8 ) -> u32 + Sync )", "'life0", ""},
      {"f: impl Fn(&u8) + Send, g: Box<dyn FnMut(&'a u8) -> Foo<'_>>", "", "", "'a"},
      {"f: fn(&u8), x: &u8", "f : fn ( & u8 ) , x : & 'life0 u8", "'life0", ""},
      {"f: Box<dyn Fn(&u8) -> &u8 + '_>, x: Foo<'_>",
       "f : Box < dyn Fn ( & u8 ) -> & u8 + 'life0 > , x : Foo < 'life1 >", "'life0 'life1", ""},
  };
  for (const auto& c : cases) {
    Collected got = collect(c.written);
    // The source goes through a lexer and the same gluing as the printed list, so the spacing used
    // in a row cannot cause a mismatch.
    std::string unchanged = corvane_test::glued(corvane_test::lex_with_invisible(c.written).tokens);
    EXPECT_EQ(got.params, *c.walked ? c.walked : unchanged) << c.written;
    EXPECT_EQ(names(got.walker.elided), c.elided) << c.written;
    EXPECT_EQ(names(got.walker.explicit_lifetimes), c.named) << c.written;
  }
}

TEST(CollectLifetimes, CreatedLifetimesTakeTheSpanOfWhatTheyReplaceOrFollow) {
  Collected got = collect("&self,\n x: &'_ u8, y: Foo<'_>");
  Node& list = *syntax::sig_params(*syntax::fn_signature(got.fn.node));
  std::vector<std::string> at;
  // Gathers token spans from Lifetime nodes alone and descends through every other node to reach
  // them.
  struct Spans : syntax::Walker {
    std::vector<syntax::Span> seen;
    void visit_node(Node& n) override {
      if (!n.is(syntax::NodeKind::Lifetime)) return descend(n);
      // A lifetime is two tokens, the apostrophe and the name, so three lifetimes give the six
      // spans expected below.
      for (auto& e : n.children) seen.push_back(e.token().span);
    }
  } spans;
  spans.visit(list);
  for (syntax::Span s : spans.seen) at.push_back(got.fn.lexed.map.range_text(s));
  // `&` at 1:6; `'_` at 2:6-2:8 and 2:19-2:21: both tokens of a created
  // lifetime carry the same span.
  EXPECT_EQ(at, (std::vector<std::string>{"1:6-1:7", "1:6-1:7", "2:6-2:8", "2:6-2:8", "2:20-2:22", "2:20-2:22"}));
  // The nodes recorded in elided are checked as well as those in the tree.
  for (const Node& l : got.walker.elided) EXPECT_EQ(l.children[0].token().span, l.children[1].token().span);
}

TEST(CollectLifetimes, NumberingIsPerWalkerAndSkipsTakenNames) {
  // Each call builds a new walker, so the second list starts again at 'life0 although the first
  // has used that name.
  EXPECT_EQ(collect("x: &u8, y: &u8").params, "x : & 'life0 u8 , y : & 'life1 u8");
  EXPECT_EQ(collect("y: &u8").params, "y : & 'life0 u8");

  NameSet taken;
  for (const char* name : {"life0", "life2", "a"}) taken.insert(name);
  CollectLifetimes walker(&taken);
  corvane_test::Parsed type = corvane_test::parse_type("(&u8, &u8, &'_ u8)");
  walker.visit(type.node);
  // life0 is taken, so the first reference gets life1; life2 is taken, so the next gets life3, and
  // then life4 follows. The taken `a` has no effect on the numbering.
  EXPECT_EQ(names(walker.elided), "'life1 'life3 'life4");
}

TEST(FutureLifetimeName, SkipsTakenNames) {
  NameSet taken;
  // A null set means the same as an empty one: the plain name is free. Once it is taken, numbers
  // are tried from 1, so with `corvane` and `corvane1` in the set the result is `corvane2`.
  EXPECT_EQ(future_lifetime_name(nullptr), "corvane");
  EXPECT_EQ(future_lifetime_name(&taken), "corvane");
  taken.insert("corvane");
  taken.insert("corvane1");
  EXPECT_EQ(future_lifetime_name(&taken), "corvane2");
}

// ---- AddLifetimeToImplTrait ---------------------------------------------------

TEST(AddLifetimeToImplTrait, BoundsEveryImplTraitAndParenthesisesWhereNeeded) {
  // After `&`, `*const`, `*mut` or `->`, the added `+` would be ambiguous in Rust, hence the
  // parentheses there. Between angle brackets, in tuples and in argument lists none are needed,
  // and a type already in parentheses does not get a second pair.
  const struct {
    const char* written;
    // Empty when the walk must leave the type untouched.
    const char* rewritten;
  } cases[] = {
      {"impl Display", "impl 'corvane + Display"},
      {"impl Display + Send", "impl 'corvane + Display + Send"},
      {"&impl Display", "& ( impl 'corvane + Display )"},
      {"&'life0 mut impl Display", "& 'life0 mut ( impl 'corvane + Display )"},
      {"&(impl Display)", "& ( impl 'corvane + Display )"},
      {"&&impl Display", "& & ( impl 'corvane + Display )"},
      {"*const impl Display", "* const ( impl 'corvane + Display )"},
      {"*mut impl A", "* mut ( impl 'corvane + A )"},
      {"fn() -> impl Display", "fn ( ) -> ( impl 'corvane + Display )"},
      {"fn(impl A)", "fn ( impl 'corvane + A )"},
      {"Box<impl Display>", "Box < impl 'corvane + Display >"},
      {"Vec<&impl Display>", "Vec < & ( impl 'corvane + Display ) >"},
      {"impl Iterator<Item = impl Display>", "impl 'corvane + Iterator < Item = impl 'corvane + Display >"},
      {"(impl A, [impl B; 2], [impl C])", "( impl 'corvane + A , [ impl 'corvane + B ; 2 ] , [ impl 'corvane + C ] )"},
      {"<impl A as B>::C", "< impl 'corvane + A as B > :: C"},
      {"impl Fn(impl A) -> B", "impl 'corvane + Fn ( impl 'corvane + A ) -> B"},
      {"dyn Tr<impl A>", "dyn Tr < impl 'corvane + A >"},
      {"$(impl A)", "impl 'corvane + A"},
      // Nothing inside an expression is a parameter type.
      {"[u8; { fn g(_: impl A) {} 1 }]", ""},
      {"Foo<{ g::<impl A>() }, N = { impl_a() }>", ""},
      {"m!(impl A)", ""},
  };
  for (const auto& c : cases) {
    Parsed p = corvane_test::parse_type(c.written);
    TokenStream before = syntax::print(p.node);
    AddLifetimeToImplTrait walker;
    walker.visit(p.node);
    if (*c.rewritten) {
      EXPECT_EQ(p.text(), c.rewritten) << c.written;
      continue;
    }
    TokenStream after = syntax::print(p.node);
    // Must hold before the loop, which indexes both streams by the same i.
    ASSERT_EQ(after.size(), before.size()) << c.written;
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].text, before[i].text) << c.written;
      // Spans are compared too, so a token replaced by another with the same text would still be
      // noticed.
      EXPECT_EQ(after[i].span, before[i].span) << c.written;
    }
  }
}

TEST(AddLifetimeToImplTrait, AddedTokensPointAtTheImplOrTheSigil) {
  const struct {
    const char* written;
    const char* spans;  // of every token the walk added, in print order
  } cases[] = {
      // 'corvane (two tokens) and `+` at `impl`.
      {"impl A", "1:1 1:1 1:1"},
      // Parentheses at the `&`, at the `*`, at the `-` of `->`.
      {"Vec<&impl A>", "1:5 1:6 1:6 1:6 1:5"},
      {"*const impl A", "1:1 1:8 1:8 1:8 1:1"},
      {"fn() ->\n impl A", "1:6 2:2 2:2 2:2 1:6"},
  };
  for (const auto& c : cases) {
    Parsed p = corvane_test::parse_type(c.written);
    std::vector<size_t> original;
    // The start positions of the source tokens, in order, are enough to tell them from added ones
    // in the second printout.
    for (const syntax::Token& t : syntax::print(p.node)) original.push_back(t.span.lo);
    AddLifetimeToImplTrait walker;
    walker.visit(p.node);
    std::string added;
    size_t next = 0;
    for (const syntax::Token& t : syntax::print(p.node)) {
      // An added token repeats the position of a source token already passed, so it never equals
      // the next one awaited. For `impl A`, `impl` matches, the three tokens placed at 1:1 do not
      // match the start of `A`, and then `A` does.
      if (next < original.size() && t.span.lo == original[next]) {
        ++next;
        continue;
      }
      added += (added.empty() ? "" : " ") + p.at(t.span);
    }
    EXPECT_EQ(added, c.spans) << c.written;
  }
}

// The helper looks only at the node in the slot itself: `(impl A)` is a TypeParen on the outside,
// so the impl within it is not wrapped again.
TEST(AddLifetimeToImplTrait, ParenthesizeLeavesOtherTypesAlone) {
  for (const char* written : {"(impl A)", "u8", "dyn A"}) {
    Parsed p = corvane_test::parse_type(written);
    std::string before = p.text();
    // The slot holds a copy of the node, and the helper puts its result in the slot, so the result
    // is read from there and not from p.
    syntax::Element slot(syntax::Node(p.node));
    parenthesize_impl_trait(slot, syntax::call_site());
    EXPECT_EQ(corvane_test::glued(syntax::print(*slot.node())), before);
  }
  Parsed p = corvane_test::parse_type("impl A + B");
  syntax::Element slot(syntax::Node(p.node));
  parenthesize_impl_trait(slot, syntax::Span{7, 7, false});
  EXPECT_EQ(corvane_test::glued(syntax::print(*slot.node())), "( impl A + B )");
  EXPECT_TRUE(slot.node()->is(NodeKind::TypeParen));
  // The parentheses are the macro's own, placed at the given token.
  EXPECT_EQ(slot.node()->children.front().token().span, (syntax::Span{7, 7, false, true}));
  EXPECT_EQ(slot.node()->children.back().token().span, (syntax::Span{7, 7, false, true}));
}


// ---- descent over the kinds a parameter type can hold --------------------------

// `#` stands for `&u8` (CollectLifetimes) or `impl A` (AddLifetimeToImplTrait).
struct TypeRow {
  // The kind this row stands for. It must occur in the parsed type with the marker somewhere
  // beneath it.
  NodeKind kind;
  const char* type;
  bool named;    // the `&u8` gets a lifetime
  bool bounded;  // the `impl A` gets `'corvane`
};

// Function pointers and `Fn` sugar are where the two walkers differ: an elided lifetime there is
// left alone, but an `impl A` is still bounded. Macro tokens and constants are skipped by both.
// TypeArray has two rows because its element is walked and its length is not.
const TypeRow kTypeRows[] = {
    {NodeKind::TypePath, "Vec<#>", true, true},
    {NodeKind::TypeRef, "&'a #", true, true},
    {NodeKind::TypePtr, "*const #", true, true},
    {NodeKind::TypeSlice, "[#]", true, true},
    {NodeKind::TypeArray, "[#; 2]", true, true},
    {NodeKind::TypeArray, "[u8; size_of::<#>()]", false, false},
    {NodeKind::TypeTuple, "(u8, #)", true, true},
    {NodeKind::TypeParen, "(#)", true, true},
    {NodeKind::TypeFnPtr, "fn(x: #)", false, true},
    {NodeKind::TypeFnPtr, "fn() -> #", false, true},
    {NodeKind::TypeImplTrait, "impl Into<#>", true, true},
    {NodeKind::TypeDynTrait, "dyn Into<#>", true, true},
    {NodeKind::TypeMacro, "m!(#)", false, false},
    {NodeKind::TypeGroup, "$(#)", true, true},
    {NodeKind::QSelf, "<# as T>::X", true, true},
    {NodeKind::ParenArgs, "dyn Fn(#)", false, true},
    {NodeKind::AssocTypeArg, "dyn I<Item = #>", true, true},
    {NodeKind::ConstArg, "A<{ size_of::<#>() }>", false, false},
    {NodeKind::AssocConstArg, "A<N = { size_of::<#>() }>", false, false},
    {NodeKind::ForBinder, "dyn for<T: Into<#>> Tr", true, true},
};

// Replaces the first `#`, so `Vec<#>` with `&u8` becomes `Vec<&u8>`. The type must contain one, or
// replace throws std::out_of_range.
std::string with_marker(const char* type, const char* marker) {
  std::string out = type;
  size_t at = out.find('#');
  return out.replace(at, 1, marker);
}

// Searches depth first for a node of this kind whose printed text contains the marker. The marker
// has to be in glued form, `& u8` and not `&u8`.
bool kind_holds(const Node& root, NodeKind kind, std::string_view marker) {
  if (root.kind == kind && corvane_test::glued(syntax::print(root)).find(marker) != std::string::npos) return true;
  for (const auto& e : root.children)
    if (e.node() && kind_holds(*e.node(), kind, marker)) return true;
  return false;
}

TEST(TypeDescent, EveryTypeKindIsWalked) {
  // Seeded with kinds that have no row: `!` and `_` have no type inside them to descend into.
  std::set<NodeKind> covered = {NodeKind::TypeNever, NodeKind::TypeInfer,
                                NodeKind::TypeVerbatim /* not in a parsed tree */};
  for (const TypeRow& row : kTypeRows) {
    covered.insert(row.kind);
    std::string kind(syntax::kind_name(row.kind));
    Parsed lifetimes = corvane_test::parse_type(with_marker(row.type, "&u8"));
    // Without this check a row could count its kind as covered while its type parsed to something
    // else.
    EXPECT_TRUE(kind_holds(lifetimes.node, row.kind, "& u8")) << kind << ": " << row.type;
    CollectLifetimes collect;
    collect.visit(lifetimes.node);
    // A named reference prints as `& 'life0 u8`, so `& u8` disappearing is the sign that the walk
    // reached it.
    EXPECT_EQ(lifetimes.text().find("& u8") == std::string::npos, row.named) << kind << ": " << row.type;

    Parsed impls = corvane_test::parse_type(with_marker(row.type, "impl A"));
    AddLifetimeToImplTrait add;
    add.visit(impls.node);
    EXPECT_EQ(impls.text().find("impl 'corvane + A") != std::string::npos, row.bounded) << kind << ": " << row.type;
  }
// Expands once per entry of nodes.def and demands coverage for those in the Type category, so a
// type kind added there fails here until it gets a row in kTypeRows or a place in the seed set.
#define CORVANE_NODE(kind, category)                                          \
  if (syntax::Category::category == syntax::Category::Type) {                 \
    EXPECT_TRUE(covered.count(NodeKind::kind)) << #kind " has no descent case"; \
  }
#include "syntax/nodes.def"
#undef CORVANE_NODE
}

}  // namespace
}  // namespace corvane
