/*
 * Checks the type parser: Rust type text is parsed with Rule::Type, must print back to its own
 * tokens, and is then compared with an expected tree dump. Expressions in array lengths and const
 * arguments appear in the dumps as bare ExprVerbatim nodes, so the round trip alone vouches for
 * their content. Further tables cover generic argument lists on their own and the exact error for
 * bad input. Nesting is tried at the depth limit, one level past it and far beyond it.
 */
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace corvane_test {
namespace {

using syntax::NodeKind;

// Returns the dump, or a message if the parse fails or the tokens don't come back. The round trip
// has to use the full tree, before without_exprs takes the expressions out.
std::string type_shape(const char* source) {
  Parsed p = parse_as(source, Rule::Type);
  if (!round_trips(p)) return "round trip failed: " + p.error;
  return syntax::dump(without_exprs(p.node));
}

TEST(ParseType, Shapes) {
  struct Case {
    const char* source;
    const char* dump;
  };
  // A trailing comma alone separates the TypeTuple `(u8,)` from the TypeParen `(u8)`. A bound list
  // without `dyn` still becomes a TypeDynTrait, and the `(Tr)` that opens `(Tr) + 'a` is read as a
  // parenthesised bound, not as a type. In `dyn for<'a> Fn(&'a u8) -> u8 + Send` the return type
  // stops before the `+`, which makes `Send` a second bound of the `dyn`.
  const Case cases[] = {
      {"(u8)", "(TypeParen ( (TypePath u8) ))"},
      {"(u8,)", "(TypeTuple ( (TypePath u8) , ))"},
      {"()", "(TypeTuple ( ))"},
      {"(u8, T)", "(TypeTuple ( (TypePath u8) , (TypePath T) ))"},
      {"&&u8", "(TypeRef & (TypeRef & (TypePath u8)))"},
      {"&'a mut T", "(TypeRef & (Lifetime 'a) mut (TypePath T))"},
      {"*const *mut T", "(TypePtr * const (TypePtr * mut (TypePath T)))"},
      {"[T]", "(TypeSlice [ (TypePath T) ])"},
      {"[T; 3]", "(TypeArray [ (TypePath T) ; (ExprVerbatim) ])"},
      {"!", "(TypeNever !)"},
      {"_", "(TypeInfer _)"},
      {"for<'a> unsafe extern \"C\" fn(&'a u8, ...) -> u8",
       "(TypeFnPtr (ForBinder for (GenericParams < (LifetimeParam (Lifetime 'a)) >)) unsafe (Abi extern \"C\") fn "
       "(ParamList ( (Param (TypeRef & (Lifetime 'a) (TypePath u8))) , (Param . . .) )) "
       "(RetType - > (TypePath u8)))"},
      {"fn(x: u8, _: T)",
       "(TypeFnPtr fn (ParamList ( (Param (PatIdent x) : (TypePath u8)) , (Param (PatWild _) : "
       "(TypePath T)) )))"},
      {"impl Tr + Send + 'a + use<'a, T>",
       "(TypeImplTrait impl (TraitBound (Path Tr)) + (TraitBound (Path Send)) + "
       "(LifetimeBound (Lifetime 'a)) + (UseBound use < (Lifetime 'a) , T >))"},
      {"dyn for<'a> Fn(&'a u8) -> u8 + Send",
       "(TypeDynTrait dyn (TraitBound (ForBinder for (GenericParams < (LifetimeParam (Lifetime 'a)) >)) (Path "
       "(PathSegment Fn (ParenArgs ( (TypeRef & (Lifetime 'a) (TypePath u8)) ) (RetType - > "
       "(TypePath u8)))))) + (TraitBound (Path Send)))"},
      {"Tr + Send", "(TypeDynTrait (TraitBound (Path Tr)) + (TraitBound (Path Send)))"},
      {"(Tr) + 'a",
       "(TypeDynTrait (TraitBound ( (TraitBound (Path Tr)) )) + (LifetimeBound (Lifetime 'a)))"},
      {"<T as Tr<u8>>::A",
       "(TypePath (QSelf < (TypePath T) as (Path (PathSegment Tr (GenericArgs < (TypeArg "
       "(TypePath u8)) >))) >) : : A)"},
      {"<T>::A", "(TypePath (QSelf < (TypePath T) >) : : A)"},
      {"::a::Vec::<u8>",
       "(TypePath : : a : : (PathSegment Vec : : (GenericArgs < (TypeArg (TypePath "
       "u8)) >)))"},
      {"Self::A", "(TypePath Self : : A)"},
      {"m!(u8)", "(TypeMacro (MacroCall (Path m) ! (TokenTree ( u8 ))))"},
      {"a::m![]", "(TypeMacro (MacroCall (Path a : : m) ! (TokenTree [ ])))"},
      {"$(u8)", "(TypeGroup \u27e6 (TypePath u8) \u27e7)"},
      {"Vec<<T as Tr>::A>",
       "(TypePath (PathSegment Vec (GenericArgs < (TypeArg (TypePath (QSelf < (TypePath "
       "T) as (Path Tr) >) : : A)) >)))"},
  };
  for (const Case& c : cases) EXPECT_EQ(type_shape(c.source), c.dump) << c.source;
}

TEST(ParseType, GenericArguments) {
  struct Case {
    const char* source;
    const char* dump;  // the GenericArgs node
  };
  // Syntax decides the kind of an argument: `3`, `-1`, `{ N }` and `true` are ConstArg, but a
  // plain `N` is a TypeArg, as it looks like any other type path. After a name, `= u8` gives an
  // AssocTypeArg and `= 3` an AssocConstArg. An invisible group is judged by its content, so
  // `$(3)` is a constant and `$(u8)` a type.
  const Case cases[] = {
      {"A<'a, T, 3, -1, { N }, N, true>",
       "(GenericArgs < (LifetimeArg (Lifetime 'a)) , (TypeArg (TypePath T)) , (ConstArg "
       "(ExprVerbatim)) , (ConstArg (ExprVerbatim)) , (ConstArg (ExprVerbatim)) , (TypeArg (TypePath "
       "N)) , (ConstArg (ExprVerbatim)) >)"},
      {"A<Item = u8, Item: Send + 'a, G<'a> = &'a u8, N = 3>",
       "(GenericArgs < (AssocTypeArg Item = (TypePath u8)) , (AssocTypeArg Item : (TraitBound "
       "(Path Send)) + (LifetimeBound (Lifetime 'a))) , (AssocTypeArg G (GenericArgs < (LifetimeArg "
       "(Lifetime 'a)) >) = (TypeRef & (Lifetime 'a) (TypePath u8))) , (AssocConstArg N = "
       "(ExprVerbatim)) >)"},
      {"A<B<C>::D, E<F> + Send>",
       "(GenericArgs < (TypeArg (TypePath (PathSegment B (GenericArgs < (TypeArg (TypePath "
       "C)) >)) : : D)) , (TypeArg (TypeDynTrait (TraitBound (Path (PathSegment E (GenericArgs < "
       "(TypeArg (TypePath F)) >)))) + (TraitBound (Path Send)))) >)"},
      {"A<$(3), $(u8)>",
       "(GenericArgs < (ConstArg (ExprVerbatim)) , (TypeArg (TypeGroup \u27e6 (TypePath u8) "
       "\u27e7)) >)"},
      {"HashMap<K, V,>",
       "(GenericArgs < (TypeArg (TypePath K)) , (TypeArg (TypePath V)) , >)"},
      {"A<>", "(GenericArgs < >)"},
  };
  for (const Case& c : cases) {
    Parsed p = parse_as(c.source, Rule::Type);
    ASSERT_TRUE(round_trips(p)) << c.source;
    // The list compared is that of `A` itself; the lists of inner types, as in `B<C>::D`, appear
    // nested inside it.
    EXPECT_EQ(dump_first(p.node, NodeKind::GenericArgs), c.dump) << c.source;
  }
  // `>>` and `>=` arrive as joint puncts and close one list each.
  EXPECT_TRUE(round_trips(parse_as("Vec<Vec<u8>>", Rule::Type)));
  // In `A<T>=` the `>` must close the parameters and leave the `=` to the alias. A type alias is
  // an item, hence Rule::File.
  EXPECT_TRUE(round_trips(parse_as("type A<T>= Vec<Vec<T>>;", Rule::File)));
}

TEST(ParseType, Errors) {
  struct Case {
    const char* source;
    const char* error;
  };
  // A referenced type takes a single bound, so in `&dyn A + Send` parsing ends after `A` and the
  // leftover `+` is reported at 1:8; the return type in `fn() -> u8 + Send` ends the same way.
  // `impl 'a` expects an empty message because a lone lifetime bound parses.
  const Case cases[] = {
      {"*u8", "1:2: expected `const` or `mut`"},
      {"dyn", "0:0: unexpected end of input, expected trait bound"},
      {"impl 'a", ""},
      {"Vec<u8", "0:0: unexpected end of input, expected `>`"},
      {"(u8 u16)", "1:5: unexpected token, expected `)`"},
      {"&'a", "0:0: unexpected end of input, expected type"},
      {"<T as>::X", "1:6: expected identifier"},
      {"&dyn A + Send", "1:8: unexpected token"},
      {"&impl A + B", "1:9: unexpected token"},
      {"fn() -> u8 + Send", "1:12: unexpected token"},
      {"A<B C>", "1:5: expected `>`"},
      {"", "0:0: unexpected end of input, expected type"},
      {"=", "1:1: expected type"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_as(c.source, Rule::Type).error, c.error) << c.source;
}

// At the nesting limit a type parses, is walked and destroyed on a thread
// with a fixed stack; one level more is an error value.
TEST(ParseType, NestingLimitOnAFixedStack) {
  struct Case {
    const char* open;  // one nesting level around `u8`
    const char* close;
    int levels;  // how many levels take exactly the whole limit
  };
  // A type counts one level, so does a path; `u8` at the bottom is both.
  const int limit = syntax::kMaxDepth;
  // For the simple wrappers, limit - 2 of them plus the type and path of `u8` make the limit. For
  // `Vec<` the sum is 2 + (limit - 4) + 2. For `<` each wrapper takes two levels: if the limit
  // were 128, 63 wrappers would take 126 and `u8` the last two.
  const Case cases[] = {
      {"&", "", limit - 2},
      {"(", ")", limit - 2},
      {"[", "]", limit - 2},
      {"*const ", "", limit - 2},
      {"fn(", ")", limit - 2},
      {"$(", ")", limit - 2},
      {"Vec<", ">", limit - 4},  // the outer type and path, then one argument list per level
      {"<", " as Tr>::A", limit / 2 - 1},  // a type and a path per level
  };
  for (const Case& c : cases) {
    // Prefix forms such as `&` have an empty close, so repeating it adds nothing after `u8`.
    auto source = [&](int n) { return repeat(c.open, n) + "u8" + repeat(c.close, n); };
    DepthCheck check{Rule::Type, source(c.levels), source(c.levels + 1)};
    check_depth(check);
    EXPECT_TRUE(check.at_limit_ok) << c.open;
    // The two checks pin the count from both sides: counting too many levels fails the one above,
    // counting too few fails this one.
    EXPECT_EQ(check.past_limit_error, "nesting too deep") << c.open;
  }
}

TEST(ParseType, HundredThousandParenthesesFailFast) {
  std::string source = repeat("(", 100000) + "u8" + repeat(")", 100000);
  Parsed p = parse_as(source, Rule::Type);
  // Each parenthesis takes one level and one column, so the one at column kMaxDepth still fits and
  // the next is refused. The position shows that parsing stopped there and did not go through the
  // rest of the input first.
  EXPECT_EQ(p.error, "1:" + std::to_string(syntax::kMaxDepth + 1) + ": nesting too deep");
}

}  // namespace
}  // namespace corvane_test
