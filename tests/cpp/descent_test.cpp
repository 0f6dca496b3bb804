// Every node kind, walked by the self walker: for each kind a case with
// `Self` written inside a node of that kind, and whether the walker finds it. A kind missing here fails the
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

// One case makes two claims: the parsed code has a node of `kind` with the word inside it, and the
// walker gives `has_self` for that code. The first claim gives a false row its meaning, since it
// shows that the word was there to be found and was passed over. A kind may have several rows when
// its answer depends on where the word stands, as ExprStruct does.
struct Row {
  NodeKind kind;
  // A block, or a trait method signature when it starts with `fn`.
  const char* code;
  // The answer expected for the walk over the whole block or signature, not for the one node.
  bool has_self;
};

// Undefined again right after the table, so the short name cannot touch later code.
#define K(kind) NodeKind::kind

// Many false rows fall into three groups: the word is the name of a lifetime or label, it lies
// inside a nested item, or it is itself the path of a trait bound, struct pattern or struct
// expression. In the last group one step further in changes the answer: `Self { x: 1 }` is false
// but `S { x: Self }` is true, and `dyn Self` is false but `dyn Into<Self>` is true.
const Row kRows[] = {
    // attributes and shared pieces
    {K(Attr), "{ #[Self] let x = 1; }", false},
    {K(AttrArgs), "{ #[a = Self] let x = 1; }", false},
    {K(TokenTree), "{ #[a(Self)] let x = 1; }", false},
    {K(Visibility), "{ pub(in Self) struct S; }", false},
    {K(Name), "{ macro_rules! Self { () => {} } }", false},
    {K(Lifetime), "{ let x: &'Self u8; }", false},
    {K(Label), "{ 'Self: loop {} }", false},
    {K(MacroCall), "{ m!(Self); }", true},
    // paths
    {K(Path), "{ let Self::A = v; }", true},
    {K(QSelf), "{ <Self>::f(); }", true},
    {K(PathSegment), "{ S::<Self>::f(); }", true},
    {K(GenericArgs), "{ f::<Self>(); }", true},
    {K(ParenArgs), "{ let x: Box<dyn Fn(Self)>; }", true},
    {K(LifetimeArg), "{ let x: S<'Self>; }", false},
    {K(TypeArg), "{ let x: Vec<Self>; }", true},
    {K(ConstArg), "{ let x: A<{ Self }>; }", true},
    {K(AssocTypeArg), "{ let x: dyn I<Item = Self>; }", true},
    {K(AssocConstArg), "{ let x: A<N = { Self }>; }", true},
    // generics and bounds
    {K(GenericParams), "{ let f: for<T: Into<Self>> fn(); }", true},
    {K(ForBinder), "{ let f: for<T: Into<Self>> fn(); }", true},
    {K(TypeParam), "{ let f: for<T: Into<Self>> fn(); }", true},
    {K(LifetimeParam), "{ let f: for<'Self> fn(); }", false},
    {K(ConstParam), "{ let f: for<const N: Self> fn(); }", true},
    {K(WhereClause), "fn f() where Self: Sized", true},
    {K(WhereClause), "{ fn g() where Self: Sized {} }", false},
    {K(WherePred), "fn f() where Vec<Self>: Sized", true},
    {K(TraitBound), "{ let x: impl Into<Self>; }", true},
    {K(TraitBound), "{ let x: dyn Self; }", false},
    {K(LifetimeBound), "{ let x: dyn A + 'Self; }", false},
    {K(UseBound), "{ let x: impl A + use<Self>; }", false},
    // signatures (HasSelf walks them; in a body they belong to nested items)
    {K(Signature), "fn f(x: Self)", true},
    {K(ParamList), "{ let f: fn(Self); }", true},
    {K(Param), "{ let f: fn(x: Self); }", true},
    {K(RetType), "{ let f: fn() -> Self; }", true},
    {K(SelfParam), "fn f(&self)", true},
    // items: skipped
    {K(Fn), "{ fn g() -> Self { Self } }", false},
    {K(Struct), "{ struct S(Self); }", false},
    {K(Union), "{ union U { a: Self } }", false},
    {K(Enum), "{ enum E { A(Self) } }", false},
    {K(Variant), "{ enum E { A(Self) } }", false},
    {K(NamedFields), "{ struct S { a: Self } }", false},
    {K(NamedField), "{ struct S { a: Self } }", false},
    {K(TupleFields), "{ struct S(Self); }", false},
    {K(TupleField), "{ struct S(Self); }", false},
    {K(Trait), "{ trait T { fn f() -> Self; } }", false},
    {K(TraitAlias), "{ trait A = Into<Self>; }", false},
    {K(Impl), "{ impl A { fn f() -> Self { Self } } }", false},
    {K(Mod), "{ mod m { fn f() -> Self { Self } } }", false},
    {K(Use), "{ use Self::A; }", false},
    {K(UseTree), "{ use Self::{A}; }", false},
    {K(Const), "{ const C: Self = Self; }", false},
    {K(Static), "{ static S: Self = Self; }", false},
    {K(TypeAlias), "{ type A = Self; }", false},
    {K(ExternCrate), "{ extern crate self as b; }", false},
    {K(ExternBlock), "{ extern \"C\" { fn f() -> Self; } }", false},
    {K(MacroItem), "{ macro_rules! m { () => { Self } } }", false},
    {K(Verbatim), "{ unsafe extern crate Self; }", false},
    // types
    {K(TypePath), "{ let x: Self; }", true},
    {K(TypeRef), "{ let x: &Self; }", true},
    {K(TypePtr), "{ let x: *const Self; }", true},
    {K(TypeSlice), "{ let x: &[Self]; }", true},
    {K(TypeArray), "{ let x: [Self; 1]; }", true},
    {K(TypeTuple), "{ let x: (Self,); }", true},
    {K(TypeParen), "{ let x: (Self); }", true},
    {K(TypeFnPtr), "{ let f: fn(Self); }", true},
    {K(TypeImplTrait), "{ let x: impl Into<Self>; }", true},
    {K(TypeDynTrait), "{ let x: dyn Into<Self>; }", true},
    {K(TypeMacro), "{ let x: m!(Self); }", true},
    {K(TypeGroup), "{ let x: $(Self); }", true},
    // patterns
    {K(PatIdent), "{ let x @ Self::A = v; }", true},
    {K(PatRange), "{ match v { Self::A..=Self::B => {} } }", true},
    {K(PatRef), "{ let &Self::A = v; }", true},
    {K(PatTuple), "{ let (Self::A,) = v; }", true},
    {K(PatParen), "{ let (Self::A) = v; }", true},
    {K(PatSlice), "{ let [Self::A] = v; }", true},
    {K(PatPath), "{ let Self::A = v; }", true},
    {K(PatTupleStruct), "{ let Self(a) = v; }", false},
    {K(PatTupleStruct), "{ let S(Self::A) = v; }", true},
    {K(PatStruct), "{ let Self { a } = v; }", false},
    {K(PatField), "{ let S { a: Self::A } = v; }", true},
    {K(PatOr), "{ let Self::A | Self::B = v; }", true},
    {K(PatMacro), "{ let m!(Self) = v; }", true},
    {K(PatConst), "{ let const { Self } = v; }", true},
    {K(PatGroup), "{ let $(Self::A) = v; }", true},
    {K(PatVerbatim), "{ let box Self::A = v; }", false},
    // statements and blocks
    {K(Block), "{ { Self } }", true},
    {K(LetStmt), "{ let x = Self; }", true},
    {K(ExprStmt), "{ Self; }", true},
    {K(MacroStmt), "{ m!(Self); }", true},
    // expressions
    {K(ExprPath), "{ Self }", true},
    {K(ExprArray), "{ [Self] }", true},
    {K(ExprRepeat), "{ [Self; 2] }", true},
    {K(ExprTuple), "{ (Self,) }", true},
    {K(ExprParen), "{ (Self) }", true},
    {K(ExprBlock), "{ 'a: { Self } }", true},
    {K(ExprUnsafe), "{ unsafe { Self } }", true},
    {K(ExprAsync), "{ async move { Self } }", true},
    {K(ExprConst), "{ const { Self } }", true},
    {K(ExprCall), "{ f(Self) }", true},
    {K(ExprMethodCall), "{ x.f(Self) }", true},
    {K(ExprField), "{ Self.x }", true},
    {K(ExprAwait), "{ Self.await }", true},
    {K(ExprIndex), "{ x[Self] }", true},
    {K(ExprTry), "{ Self? }", true},
    {K(ExprUnary), "{ -Self }", true},
    {K(ExprRef), "{ &mut Self }", true},
    {K(ExprCast), "{ x as Self }", true},
    {K(ExprBinary), "{ x + Self }", true},
    {K(ExprAssign), "{ x = Self }", true},
    {K(ExprCompoundAssign), "{ x += Self }", true},
    {K(ExprRange), "{ x..Self }", true},
    {K(ExprLet), "{ if let x = Self {} }", true},
    {K(ExprIf), "{ if Self {} }", true},
    {K(ExprWhile), "{ while Self {} }", true},
    {K(ExprLoop), "{ loop { Self } }", true},
    {K(ExprFor), "{ for x in Self {} }", true},
    {K(ExprMatch), "{ match Self {} }", true},
    {K(MatchArm), "{ match x { _ => Self } }", true},
    {K(ExprClosure), "{ || Self }", true},
    {K(ClosureParam), "{ |x: Self| x }", true},
    {K(ExprBreak), "{ loop { break Self } }", true},
    {K(ExprContinue), "{ loop { continue 'Self } }", false},
    {K(ExprReturn), "{ return Self }", true},
    {K(ExprYield), "{ yield Self }", true},
    {K(ExprBecome), "{ become f(Self) }", true},
    {K(ExprStruct), "{ Self { x: 1 } }", false},
    {K(ExprStruct), "{ S { x: Self } }", true},
    {K(FieldValue), "{ S { x: Self } }", true},
    {K(ExprMacro), "{ m!(Self) + 1 }", true},
    {K(ExprGroup), "{ $(Self) }", true},
    {K(ExprVerbatim), "{ try { Self } }", false},
};
#undef K

// Kinds that hold no word a walker could find (a literal, `_`, `!`, `..`,
// an ABI string, `;`), or that a parsed body or signature never contains.
const NodeKind kWordless[] = {
    NodeKind::Abi,      NodeKind::ExprLit,   NodeKind::ExprInfer, NodeKind::EmptyStmt,
    NodeKind::PatWild,  NodeKind::PatRest,   NodeKind::PatLit,    NodeKind::TypeNever,
    NodeKind::TypeInfer, NodeKind::File,     NodeKind::TypeVerbatim,
};

// Looks at the first two characters only. A block row starts with `{`, so the two forms cannot be
// confused, but a signature row has to begin with `fn` itself: one that began with `async fn`
// would be parsed as a block.
bool is_signature(const char* code) { return std::string_view(code).substr(0, 2) == "fn"; }

// A node of `kind` below `root` (or `root` itself) whose tokens hold `word`
// as an identifier.
bool kind_holds(const Node& root, NodeKind kind, std::string_view word) {
  if (root.kind == kind) {
    // Printing a node gives the tokens of everything below it, so the word may lie at any depth:
    // in `{ let x: Vec<Self>; }` the LetStmt holds it as well as the TypeArg. When the word is not
    // here the search still goes on into the children, because a node of the same kind may be
    // nested further down.
    for (const syntax::Token& t : syntax::print(root))
      if (t.is_ident(word) || (t.is_literal() && t.text.find(word) != std::string::npos)) return true;
  }
  // A child is either a token or a node, and node() is null for a token, so it is tested before
  // the recursive call.
  for (const auto& e : root.children)
    if (e.node() && kind_holds(*e.node(), kind, word)) return true;
  return false;
}

corvane_test::Parsed parse_row(const std::string& code, Node*& walked) {
  // A signature cannot be parsed alone, so `fn f(&self)` becomes `trait X { fn f(&self); }`, a
  // method without a body. A block is parsed as it stands.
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
    // Both walkers below take a reference, so a row in which no signature was found must stop
    // here.
    ASSERT_NE(walked, nullptr) << row.code;
    // The lower-case spelling is accepted too, for rows such as `fn f(&self)` and `extern crate
    // self as b`, where `Self` is not written at all. The search starts from the whole parse, so
    // it also sees the nodes around the walked one.
    EXPECT_TRUE(kind_holds(p.node, row.kind, "Self") || kind_holds(p.node, row.kind, "self"))
        << kind << ": no such node around the word in " << row.code;
    bool found = is_signature(row.code) ? has_self_in_sig(*walked) : has_self_in_block(*walked);
    EXPECT_EQ(found, row.has_self) << kind << ": " << row.code;
  }
}

TEST(Descent, EveryKindHasACase) {
  // A set, because a kind may have several rows. It starts with the kinds that need no row, and
  // the table adds the rest.
  std::set<NodeKind> covered(std::begin(kWordless), std::end(kWordless));
  for (const Row& row : kRows) covered.insert(row.kind);
// The list of kinds is included with this macro in force, so each entry turns into one expectation
// that names its kind. A new entry there fails here until it gets a row in kRows or a place in
// kWordless.
#define CORVANE_NODE(kind, category) \
  EXPECT_TRUE(covered.count(NodeKind::kind)) << #kind " has no descent case";
#include "syntax/nodes.def"
#undef CORVANE_NODE
}

// ---- depth -------------------------------------------------------------------

namespace deep {

using corvane_test::repeat;

// A way of nesting code to any depth. For "references" and n = 3, make gives `{ let x: &&&Self;
// }`. It is a plain function pointer, so the lambdas in the table cannot capture anything.
struct Shape {
  const char* name;
  std::string (*make)(int n, const char* word);  // a block with `word` at the bottom
};

// References, fn pointers and closures only add text before the word, while the other shapes also
// close each level after it. For "qualified", n = 2 gives `{ let x: <<Self as T>::X as T>::X; }`.
// "blocks" has one brace pair more than n, the outer one.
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

// Drives the parser directly because a refusal is an ordinary answer here, not a test failure. The
// buffer is a local declared before the parser, since the parser's cursor reads from it until the
// end. Reading a block is not enough for true: finish_complete_parse also refuses leftover tokens.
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
  // The loop never tries the two ends itself, so they are checked here. If either is wrong the
  // test is marked as failed, but the search still runs and returns a number that means nothing.
  EXPECT_TRUE(parses(s, lo) && !parses(s, hi)) << s.name;
  // Each round moves one end to the middle and keeps lo accepted and hi refused, until they are
  // neighbours. With a limit of 5 and ends 1 and 8, the middle 4 parses, 6 does not and 5 does,
  // which leaves lo = 5 and hi = 6. This relies on every depth below an accepted one being
  // accepted too.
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
    // The search for the limit, the parse, the walk and the freeing of the tree all happen on this
    // thread, so each of them has to fit in its stack at the greatest depth the parser allows.
    corvane_test::run_with_stack(corvane_test::kLimitStack, [&s] {
      int n = deep::deepest(s);
      // Guards the test itself: if a shape were refused early for some other reason, the walk
      // below would be shallow and prove little. The quarter leaves room for shapes in which one
      // level counts more than once towards the limit.
      EXPECT_GE(n, syntax::kMaxDepth / 4) << s.name;
      corvane_test::Parsed with_type = corvane_test::parse_block(s.make(n, "Self"));
      // The word is at the very bottom, so true means that the walk went through every level.
      EXPECT_TRUE(has_self_in_block(with_type.node)) << s.name;
    });
  }
}

namespace deep {

// `& & … & Self`, built without recursion.
Node reference_chain(int n) {
  // Built from the inside out: first the type `Self`, as a path with one segment, then one
  // reference around it per round. With n = 2 the result is `& & Self`, and with n = 0 just
  // `Self`.
  Node cur(NodeKind::TypePath);
  Node path(NodeKind::Path);
  Node seg(NodeKind::PathSegment);
  seg.push(syntax::make_ident("Self", syntax::call_site()));
  path.push(std::move(seg));
  cur.push(std::move(path));
  for (int i = 0; i < n; ++i) {
    Node ref(NodeKind::TypeRef);
    ref.push(syntax::make_punct('&', syntax::Spacing::Alone, syntax::call_site()));
    // Moved, not copied: copying the growing chain in each round would make the work quadratic in
    // n. The emptied `cur` is given the new outer node straight away.
    ref.push(std::move(cur));
    cur = std::move(ref);
  }
  return cur;
}

// Runs `f` on a thread whose stack is far smaller than an unbounded walk
// of the chain would need.
void on_fixed_stack(void (*f)(Node&), Node& tree) {
  // The tree is passed by reference, so the thread works on the caller's chain and makes no copy
  // of its own.
  corvane_test::run_with_stack(corvane_test::kLimitStack, [&] { f(tree); });
}

}  // namespace deep

TEST(Descent, DeeperTreesStopAtTheWalkLimitWithoutFailing) {
  if (corvane_test::kFramesAreCapped) GTEST_SKIP() << "walks deeper than ThreadSanitizer records";
  Node chain = deep::reference_chain(200000);
  // The chain does end in `Self`, so false shows that the walk gave up before the bottom. A walk
  // without a limit would answer true or run out of stack.
  deep::on_fixed_stack([](Node& t) { EXPECT_FALSE(has_self_in_sig(t)); }, chain);
  deep::on_fixed_stack(
      [](Node& t) {
        CollectLifetimes walker;
        walker.visit(t);
        // Each `&` in the chain has no lifetime and adds an entry to `elided`, so its size tells
        // how many levels were visited. It must exceed the parser's limit, so that a tree that was
        // parsed is not cut short, and stay within the walk limit plus one, far from going through
        // the whole chain.
        EXPECT_GT(walker.elided.size(), size_t{syntax::kMaxDepth});
        EXPECT_LE(walker.elided.size(), size_t{syntax::kMaxWalkDepth} + 1);
      },
      chain);
  // Nothing is asserted about the result: the visit only has to return without running out of
  // stack.
  deep::on_fixed_stack([](Node& t) { AddLifetimeToImplTrait().visit(t); }, chain);
  // Copied and freed without recursion, on a small stack.
  corvane_test::run_with_stack(corvane_test::kSmallStack, [&] {
    // The copy is a local of the thread's function, so it is also destroyed on the small stack,
    // and both prints run there too. Any of these steps would overflow it if it used a frame per
    // level. Each print should give 200001 tokens, the 200000 `&` and the final `Self`.
    Node copy = chain;
    EXPECT_EQ(syntax::print(copy).size(), syntax::print(chain).size());
  });
}

}  // namespace
}  // namespace corvane
