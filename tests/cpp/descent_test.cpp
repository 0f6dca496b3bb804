// Every node kind, walked by the two self walkers: for each kind a case with
// `Self` (for HasSelf) and `self` (for ReplaceSelf) written inside a node of
// that kind, and whether the walker finds it. A kind missing here fails the
// coverage test, so a kind added to the tree cannot be forgotten.

#include <memory>
#include <set>

#include "test_support.hpp"
#include "lifetime.hpp"
#include "receiver.hpp"

namespace corvane {
namespace {

using syntax::Node;
using syntax::NodeKind;

enum class Renamed { Yes, No, NotInABody };

struct Row {
  NodeKind kind;
  // A block, or a trait method signature when it starts with `fn`.
  const char* code;
  bool has_self;
  Renamed renamed;
  // The code ReplaceSelf walks; by default `code` with `Self` written `self`.
  const char* replace_code = nullptr;
};

#define K(kind) NodeKind::kind
constexpr Renamed Y = Renamed::Yes;
constexpr Renamed N = Renamed::No;
constexpr Renamed S = Renamed::NotInABody;

const Row kRows[] = {
    // attributes and shared pieces
    {K(Attr), "{ #[Self] let x = 1; }", false, Y},
    {K(AttrArgs), "{ #[a = Self] let x = 1; }", false, Y},
    {K(TokenTree), "{ #[a(Self)] let x = 1; }", false, N},
    {K(Visibility), "{ pub(in Self) struct S; }", false, N},
    {K(Name), "{ macro_rules! Self { () => {} } }", false, N},
    {K(Lifetime), "{ let x: &'Self u8; }", false, Y},
    {K(Label), "{ 'Self: loop {} }", false, Y},
    {K(MacroCall), "{ m!(Self); }", true, Y},
    // paths
    {K(Path), "{ Self; }", true, Y},
    {K(QSelf), "{ <Self>::f(); }", true, Y},
    {K(PathSegment), "{ Self::f(); }", true, N},
    {K(GenericArgs), "{ f::<Self>(); }", true, Y},
    {K(ParenArgs), "{ let x: Box<dyn Fn(Self)>; }", true, Y},
    {K(LifetimeArg), "{ let x: S<'Self>; }", false, Y},
    {K(TypeArg), "{ let x: Vec<Self>; }", true, Y},
    {K(ConstArg), "{ let x: A<{ Self }>; }", true, Y},
    {K(AssocTypeArg), "{ let x: dyn I<Item = Self>; }", true, Y},
    {K(AssocConstArg), "{ let x: A<N = { Self }>; }", true, Y},
    // generics and bounds
    {K(GenericParams), "{ let f: for<T: Into<Self>> fn(); }", true, Y},
    {K(ForBinder), "{ let f: for<T: Into<Self>> fn(); }", true, Y},
    {K(TypeParam), "{ let f: for<T: Into<Self>> fn(); }", true, Y},
    {K(LifetimeParam), "{ let f: for<'Self> fn(); }", false, Y},
    {K(ConstParam), "{ let f: for<const N: Self> fn(); }", true, Y},
    {K(WhereClause), "fn f() where Self: Sized", true, S},
    {K(WhereClause), "{ fn g() where Self: Sized {} }", false, N},
    {K(WherePred), "fn f() where Vec<Self>: Sized", true, S},
    {K(TraitBound), "{ let x: impl Into<Self>; }", true, Y},
    {K(TraitBound), "{ let x: dyn Self; }", false, Y},
    {K(LifetimeBound), "{ let x: dyn A + 'Self; }", false, Y},
    {K(UseBound), "{ let x: impl A + use<Self>; }", false, Y},
    // signatures (HasSelf walks them; in a body they belong to nested items)
    {K(Signature), "fn f(x: Self)", true, S},
    {K(ParamList), "{ let f: fn(Self); }", true, Y},
    {K(Param), "{ let f: fn(x: Self); }", true, Y},
    {K(RetType), "{ let f: fn() -> Self; }", true, Y},
    {K(SelfParam), "fn f(&self)", true, S},
    // items: skipped by both walkers, a `macro_rules!` definition's tokens aside
    {K(Fn), "{ fn g() -> Self { Self } }", false, N},
    {K(Struct), "{ struct S(Self); }", false, N},
    {K(Union), "{ union U { a: Self } }", false, N},
    {K(Enum), "{ enum E { A(Self) } }", false, N},
    {K(Variant), "{ enum E { A(Self) } }", false, N},
    {K(NamedFields), "{ struct S { a: Self } }", false, N},
    {K(NamedField), "{ struct S { a: Self } }", false, N},
    {K(TupleFields), "{ struct S(Self); }", false, N},
    {K(TupleField), "{ struct S(Self); }", false, N},
    {K(Trait), "{ trait T { fn f() -> Self; } }", false, N},
    {K(TraitAlias), "{ trait A = Into<Self>; }", false, N},
    {K(Impl), "{ impl A { fn f() -> Self { Self } } }", false, N},
    {K(Mod), "{ mod m { fn f() -> Self { Self } } }", false, N},
    {K(Use), "{ use Self::A; }", false, N},
    {K(UseTree), "{ use Self::{A}; }", false, N},
    {K(Const), "{ const C: Self = Self; }", false, N},
    {K(Static), "{ static S: Self = Self; }", false, N},
    {K(TypeAlias), "{ type A = Self; }", false, N},
    {K(ExternCrate), "{ extern crate self as b; }", false, N},
    {K(ExternBlock), "{ extern \"C\" { fn f() -> Self; } }", false, N},
    {K(MacroItem), "{ macro_rules! m { () => { Self } } }", false, Y},
    {K(Verbatim), "{ unsafe extern crate Self; }", false, N},
    // types
    {K(TypePath), "{ let x: Self; }", true, Y},
    {K(TypeRef), "{ let x: &Self; }", true, Y},
    {K(TypePtr), "{ let x: *const Self; }", true, Y},
    {K(TypeSlice), "{ let x: &[Self]; }", true, Y},
    {K(TypeArray), "{ let x: [Self; 1]; }", true, Y},
    {K(TypeTuple), "{ let x: (Self,); }", true, Y},
    {K(TypeParen), "{ let x: (Self); }", true, Y},
    {K(TypeFnPtr), "{ let f: fn(Self); }", true, Y},
    {K(TypeImplTrait), "{ let x: impl Into<Self>; }", true, Y},
    {K(TypeDynTrait), "{ let x: dyn Into<Self>; }", true, Y},
    {K(TypeMacro), "{ let x: m!(Self); }", true, Y},
    {K(TypeGroup), "{ let x: $(Self); }", true, Y},
    // patterns (`self` is not a pattern path, so ReplaceSelf gets forms it renames)
    {K(PatIdent), "{ let x @ Self::A = v; }", true, Y, "{ let x @ self = v; }"},
    {K(PatRange), "{ match v { Self::A..=Self::B => {} } }", true, Y, "{ match v { self..=1 => {} } }"},
    {K(PatRef), "{ let &Self::A = v; }", true, Y, "{ let &self = v; }"},
    {K(PatTuple), "{ let (Self::A,) = v; }", true, Y, "{ let (self,) = v; }"},
    {K(PatParen), "{ let (Self::A) = v; }", true, Y, "{ let (self) = v; }"},
    {K(PatSlice), "{ let [Self::A] = v; }", true, Y, "{ let [self] = v; }"},
    {K(PatPath), "{ let Self::A = v; }", true, Y, "{ let <self>::A = v; }"},
    {K(PatTupleStruct), "{ let Self(a) = v; }", false, Y},
    {K(PatTupleStruct), "{ let S(Self::A) = v; }", true, Y, "{ let S(self) = v; }"},
    {K(PatStruct), "{ let Self { a } = v; }", false, Y},
    {K(PatField), "{ let S { a: Self::A } = v; }", true, Y, "{ let S { a: self } = v; }"},
    {K(PatOr), "{ let Self::A | Self::B = v; }", true, Y, "{ let self | b = v; }"},
    {K(PatMacro), "{ let m!(Self) = v; }", true, Y},
    {K(PatConst), "{ let const { Self } = v; }", true, Y},
    {K(PatGroup), "{ let $(Self::A) = v; }", true, Y, "{ let $(self) = v; }"},
    {K(PatVerbatim), "{ let box Self::A = v; }", false, N, "{ let box self = v; }"},
    // statements and blocks
    {K(Block), "{ { Self } }", true, Y},
    {K(LetStmt), "{ let x = Self; }", true, Y},
    {K(ExprStmt), "{ Self; }", true, Y},
    {K(MacroStmt), "{ m!(Self); }", true, Y},
    // expressions
    {K(ExprPath), "{ Self }", true, Y},
    {K(ExprArray), "{ [Self] }", true, Y},
    {K(ExprRepeat), "{ [Self; 2] }", true, Y},
    {K(ExprTuple), "{ (Self,) }", true, Y},
    {K(ExprParen), "{ (Self) }", true, Y},
    {K(ExprBlock), "{ 'a: { Self } }", true, Y},
    {K(ExprUnsafe), "{ unsafe { Self } }", true, Y},
    {K(ExprAsync), "{ async move { Self } }", true, Y},
    {K(ExprConst), "{ const { Self } }", true, Y},
    {K(ExprCall), "{ f(Self) }", true, Y},
    {K(ExprMethodCall), "{ x.f(Self) }", true, Y},
    {K(ExprField), "{ Self.x }", true, Y},
    {K(ExprAwait), "{ Self.await }", true, Y},
    {K(ExprIndex), "{ x[Self] }", true, Y},
    {K(ExprTry), "{ Self? }", true, Y},
    {K(ExprUnary), "{ -Self }", true, Y},
    {K(ExprRef), "{ &mut Self }", true, Y},
    {K(ExprCast), "{ x as Self }", true, Y},
    {K(ExprBinary), "{ x + Self }", true, Y},
    {K(ExprAssign), "{ x = Self }", true, Y},
    {K(ExprCompoundAssign), "{ x += Self }", true, Y},
    {K(ExprRange), "{ x..Self }", true, Y},
    {K(ExprLet), "{ if let x = Self {} }", true, Y},
    {K(ExprIf), "{ if Self {} }", true, Y},
    {K(ExprWhile), "{ while Self {} }", true, Y},
    {K(ExprLoop), "{ loop { Self } }", true, Y},
    {K(ExprFor), "{ for x in Self {} }", true, Y},
    {K(ExprMatch), "{ match Self {} }", true, Y},
    {K(MatchArm), "{ match x { _ => Self } }", true, Y},
    {K(ExprClosure), "{ || Self }", true, Y},
    {K(ClosureParam), "{ |x: Self| x }", true, Y},
    {K(ExprBreak), "{ loop { break Self } }", true, Y},
    {K(ExprContinue), "{ loop { continue 'Self } }", false, Y},
    {K(ExprReturn), "{ return Self }", true, Y},
    {K(ExprYield), "{ yield Self }", true, Y},
    {K(ExprBecome), "{ become f(Self) }", true, Y},
    {K(ExprStruct), "{ Self { x: 1 } }", false, Y},
    {K(ExprStruct), "{ S { x: Self } }", true, Y},
    {K(FieldValue), "{ S { x: Self } }", true, Y},
    {K(ExprMacro), "{ m!(Self) + 1 }", true, Y},
    {K(ExprGroup), "{ $(Self) }", true, Y},
    {K(ExprVerbatim), "{ try { Self } }", false, N},
};
#undef K

// Kinds that hold no word a walker could find (a literal, `_`, `!`, `..`,
// an ABI string, `;`), or that a parsed body or signature never contains.
const NodeKind kWordless[] = {
    NodeKind::Abi,      NodeKind::ExprLit,   NodeKind::ExprInfer, NodeKind::EmptyStmt,
    NodeKind::PatWild,  NodeKind::PatRest,   NodeKind::PatLit,    NodeKind::TypeNever,
    NodeKind::TypeInfer, NodeKind::File,     NodeKind::TypeVerbatim,
};

bool is_signature(const char* code) { return std::string_view(code).substr(0, 2) == "fn"; }

std::string with_lower_self(std::string code) {
  for (size_t at = code.find("Self"); at != std::string::npos; at = code.find("Self", at)) code[at] = 's';
  return code;
}

// A node of `kind` below `root` (or `root` itself) whose tokens hold `word`
// as an identifier.
bool kind_holds(const Node& root, NodeKind kind, std::string_view word) {
  if (root.kind == kind) {
    for (const syntax::Token& t : syntax::print(root))
      if (t.is_ident(word) || (t.is_literal() && t.text.find(word) != std::string::npos)) return true;
  }
  for (const auto& e : root.children)
    if (e.node && kind_holds(*e.node, kind, word)) return true;
  return false;
}

corvane_test::Parsed parse_row(const std::string& code, Node*& walked) {
  corvane_test::Parsed p = is_signature(code.c_str()) ? corvane_test::parse_item("trait X { " + code + "; }")
                                                      : corvane_test::parse_block(code);
  walked = is_signature(code.c_str()) ? corvane_test::first_signature(p.node) : &p.node;
  return p;
}

TEST(Descent, HasSelfOverEveryKind) {
  for (const Row& row : kRows) {
    std::string kind(syntax::kind_name(row.kind));
    Node* walked = nullptr;
    corvane_test::Parsed p = parse_row(row.code, walked);
    ASSERT_NE(walked, nullptr) << row.code;
    EXPECT_TRUE(kind_holds(p.node, row.kind, "Self") || kind_holds(p.node, row.kind, "self"))
        << kind << ": no such node around the word in " << row.code;
    bool found = is_signature(row.code) ? has_self_in_sig(*walked) : has_self_in_block(*walked);
    EXPECT_EQ(found, row.has_self) << kind << ": " << row.code;
  }
}

TEST(Descent, ReplaceSelfOverEveryKind) {
  for (const Row& row : kRows) {
    if (row.renamed == Renamed::NotInABody) continue;
    std::string kind(syntax::kind_name(row.kind));
    std::string code = row.replace_code ? row.replace_code : with_lower_self(row.code);
    Node* walked = nullptr;
    corvane_test::Parsed p = parse_row(code, walked);
    EXPECT_TRUE(kind_holds(p.node, row.kind, "self")) << kind << ": no such node around `self` in " << code;
    std::string before = p.text();
    ReplaceSelf walker;
    walker.visit(*walked);
    std::string after = p.text();
    if (row.renamed == Renamed::Yes) {
      EXPECT_NE(after.find("__self"), std::string::npos) << kind << ": " << code;
    } else {
      EXPECT_EQ(after, before) << kind << ": " << code;
    }
  }
}

TEST(Descent, EveryKindHasACase) {
  std::set<NodeKind> covered(std::begin(kWordless), std::end(kWordless));
  for (const Row& row : kRows) covered.insert(row.kind);
#define CORVANE_NODE(kind, category) \
  EXPECT_TRUE(covered.count(NodeKind::kind)) << #kind " has no descent case";
#include "syntax/nodes.def"
#undef CORVANE_NODE
}

// ---- depth -------------------------------------------------------------------

namespace deep {

using corvane_test::repeat;

struct Shape {
  const char* name;
  std::string (*make)(int n, const char* word);  // a block with `word` at the bottom
};

const Shape kShapes[] = {
    {"references", [](int n, const char* w) { return "{ let x: " + repeat("&", n) + w + "; }"; }},
    {"fn pointers", [](int n, const char* w) { return "{ let x: " + repeat("fn() -> ", n) + w + "; }"; }},
    {"generic arguments", [](int n, const char* w) { return "{ let x: " + repeat("Vec<", n) + w + repeat(">", n) + "; }"; }},
    {"bindings", [](int n, const char* w) { return "{ let x: " + repeat("A<B = ", n) + w + repeat(">", n) + "; }"; }},
    {"qualified", [](int n, const char* w) { return "{ let x: " + repeat("<", n) + w + repeat(" as T>::X", n) + "; }"; }},
    {"parens", [](int n, const char* w) { return "{ " + repeat("(", n) + w + repeat(")", n) + " }"; }},
    {"blocks", [](int n, const char* w) { return "{ " + repeat("{", n) + w + repeat("}", n) + " }"; }},
    {"closures", [](int n, const char* w) { return "{ " + repeat("|| ", n) + w + " }"; }},
};

bool parses(const Shape& s, int n) {
  syntax::LexResult lexed = syntax::lex(s.make(n, "Self"));
  syntax::TokenBuffer buffer(std::move(lexed.tokens));
  syntax::Parser p(syntax::Cursor::top(buffer));
  p.parse_block();
  return syntax::finish_complete_parse(p.state);
}

// The deepest `n` the parser accepts for the shape (it stops somewhere below
// 2 * kMaxDepth, since a level of these shapes counts once or more).
int deepest(const Shape& s) {
  int lo = 1, hi = 2 * syntax::kMaxDepth;  // parses(lo), !parses(hi)
  EXPECT_TRUE(parses(s, lo) && !parses(s, hi)) << s.name;
  while (hi - lo > 1) {
    int mid = (lo + hi) / 2;
    (parses(s, mid) ? lo : hi) = mid;
  }
  return lo;
}

}  // namespace deep

TEST(Descent, TreesAtTheParserLimitAreWalkedToTheBottom) {
  if (corvane_test::kFramesAreCapped) GTEST_SKIP() << "walks deeper than ThreadSanitizer records";
  for (const deep::Shape& s : deep::kShapes) {
    corvane_test::run_with_stack(corvane_test::kLimitStack, [&s] {
      int n = deep::deepest(s);
      EXPECT_GE(n, syntax::kMaxDepth / 4) << s.name;
      corvane_test::Parsed with_type = corvane_test::parse_block(s.make(n, "Self"));
      EXPECT_TRUE(has_self_in_block(with_type.node)) << s.name;
      corvane_test::Parsed with_value = corvane_test::parse_block(s.make(n, "self"));
      ReplaceSelf replace;
      replace.visit(with_value.node);
      EXPECT_NE(with_value.text().find("__self"), std::string::npos) << s.name;
    });
  }
}

namespace deep {

// `& & … & Self`, built without recursion.
Node reference_chain(int n) {
  Node cur(NodeKind::TypePath);
  Node path(NodeKind::Path);
  Node seg(NodeKind::PathSegment);
  seg.push(syntax::make_ident("Self", syntax::call_site()));
  path.push(std::move(seg));
  cur.push(std::move(path));
  for (int i = 0; i < n; ++i) {
    Node ref(NodeKind::TypeRef);
    ref.push(syntax::make_punct('&', syntax::Spacing::Alone, syntax::call_site()));
    ref.push(std::move(cur));
    cur = std::move(ref);
  }
  return cur;
}

// Runs `f` on a thread whose stack is far smaller than an unbounded walk
// of the chain would need.
void on_fixed_stack(void (*f)(Node&), Node& tree) {
  corvane_test::run_with_stack(corvane_test::kLimitStack, [&] { f(tree); });
}

}  // namespace deep

TEST(Descent, DeeperTreesStopAtTheWalkLimitWithoutFailing) {
  if (corvane_test::kFramesAreCapped) GTEST_SKIP() << "walks deeper than ThreadSanitizer records";
  Node chain = deep::reference_chain(200000);
  deep::on_fixed_stack([](Node& t) { EXPECT_FALSE(has_self_in_sig(t)); }, chain);
  deep::on_fixed_stack([](Node& t) { ReplaceSelf().visit(t); }, chain);
  deep::on_fixed_stack(
      [](Node& t) {
        CollectLifetimes walker;
        walker.visit(t);
        EXPECT_GT(walker.elided.size(), size_t{syntax::kMaxDepth});
        EXPECT_LE(walker.elided.size(), size_t{syntax::kMaxWalkDepth} + 1);
      },
      chain);
  deep::on_fixed_stack([](Node& t) { AddLifetimeToImplTrait().visit(t); }, chain);
  // Copied and freed without recursion, on a small stack.
  corvane_test::run_with_stack(corvane_test::kSmallStack, [&] {
    Node copy = chain;
    EXPECT_EQ(syntax::print(copy).size(), syntax::print(chain).size());
  });
}

}  // namespace
}  // namespace corvane
