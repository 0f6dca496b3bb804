#include <gtest/gtest.h>

#include "test_support.hpp"

namespace corvane_test {
namespace {

using syntax::NodeKind;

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
  const Case cases[] = {
      {"(u8)", "(TypeParen ( (TypePath (PathSegment u8)) ))"},
      {"(u8,)", "(TypeTuple ( (TypePath (PathSegment u8)) , ))"},
      {"()", "(TypeTuple ( ))"},
      {"(u8, T)", "(TypeTuple ( (TypePath (PathSegment u8)) , (TypePath (PathSegment T)) ))"},
      {"&&u8", "(TypeRef & (TypeRef & (TypePath (PathSegment u8))))"},
      {"&'a mut T", "(TypeRef & (Lifetime 'a) mut (TypePath (PathSegment T)))"},
      {"*const *mut T", "(TypePtr * const (TypePtr * mut (TypePath (PathSegment T))))"},
      {"[T]", "(TypeSlice [ (TypePath (PathSegment T)) ])"},
      {"[T; 3]", "(TypeArray [ (TypePath (PathSegment T)) ; (ExprVerbatim) ])"},
      {"!", "(TypeNever !)"},
      {"_", "(TypeInfer _)"},
      {"for<'a> unsafe extern \"C\" fn(&'a u8, ...) -> u8",
       "(TypeFnPtr (ForBinder for (GenericParams < (LifetimeParam (Lifetime 'a)) >)) unsafe (Abi extern \"C\") fn "
       "(ParamList ( (Param (TypeRef & (Lifetime 'a) (TypePath (PathSegment u8)))) , (Param . . .) )) "
       "(RetType - > (TypePath (PathSegment u8))))"},
      {"fn(x: u8, _: T)",
       "(TypeFnPtr fn (ParamList ( (Param (PatIdent x) : (TypePath (PathSegment u8))) , (Param (PatWild _) : "
       "(TypePath (PathSegment T))) )))"},
      {"impl Tr + Send + 'a + use<'a, T>",
       "(TypeImplTrait impl (TraitBound (Path (PathSegment Tr))) + (TraitBound (Path (PathSegment Send))) + "
       "(LifetimeBound (Lifetime 'a)) + (UseBound use < (Lifetime 'a) , T >))"},
      {"dyn for<'a> Fn(&'a u8) -> u8 + Send",
       "(TypeDynTrait dyn (TraitBound (ForBinder for (GenericParams < (LifetimeParam (Lifetime 'a)) >)) (Path "
       "(PathSegment Fn (ParenArgs ( (TypeRef & (Lifetime 'a) (TypePath (PathSegment u8))) ) (RetType - > "
       "(TypePath (PathSegment u8))))))) + (TraitBound (Path (PathSegment Send))))"},
      {"Tr + Send", "(TypeDynTrait (TraitBound (Path (PathSegment Tr))) + (TraitBound (Path (PathSegment Send))))"},
      {"(Tr) + 'a",
       "(TypeDynTrait (TraitBound ( (TraitBound (Path (PathSegment Tr))) )) + (LifetimeBound (Lifetime 'a)))"},
      {"<T as Tr<u8>>::A",
       "(TypePath (QSelf < (TypePath (PathSegment T)) as (Path (PathSegment Tr (GenericArgs < (TypeArg "
       "(TypePath (PathSegment u8))) >))) >) : : (PathSegment A))"},
      {"<T>::A", "(TypePath (QSelf < (TypePath (PathSegment T)) >) : : (PathSegment A))"},
      {"::a::Vec::<u8>",
       "(TypePath : : (PathSegment a) : : (PathSegment Vec : : (GenericArgs < (TypeArg (TypePath "
       "(PathSegment u8))) >)))"},
      {"Self::A", "(TypePath (PathSegment Self) : : (PathSegment A))"},
      {"m!(u8)", "(TypeMacro (MacroCall (Path (PathSegment m)) ! (TokenTree ( u8 ))))"},
      {"a::m![]", "(TypeMacro (MacroCall (Path (PathSegment a) : : (PathSegment m)) ! (TokenTree [ ])))"},
      {"$(u8)", "(TypeGroup \u27e6 (TypePath (PathSegment u8)) \u27e7)"},
      {"Vec<<T as Tr>::A>",
       "(TypePath (PathSegment Vec (GenericArgs < (TypeArg (TypePath (QSelf < (TypePath "
       "(PathSegment T)) as (Path (PathSegment Tr)) >) : : (PathSegment A))) >)))"},
  };
  for (const Case& c : cases) EXPECT_EQ(type_shape(c.source), c.dump) << c.source;
}

TEST(ParseType, GenericArguments) {
  struct Case {
    const char* source;
    const char* dump;  // the GenericArgs node
  };
  const Case cases[] = {
      {"A<'a, T, 3, -1, { N }, N, true>",
       "(GenericArgs < (LifetimeArg (Lifetime 'a)) , (TypeArg (TypePath (PathSegment T))) , (ConstArg "
       "(ExprVerbatim)) , (ConstArg (ExprVerbatim)) , (ConstArg (ExprVerbatim)) , (TypeArg (TypePath "
       "(PathSegment N))) , (ConstArg (ExprVerbatim)) >)"},
      {"A<Item = u8, Item: Send + 'a, G<'a> = &'a u8, N = 3>",
       "(GenericArgs < (AssocTypeArg Item = (TypePath (PathSegment u8))) , (AssocTypeArg Item : (TraitBound "
       "(Path (PathSegment Send))) + (LifetimeBound (Lifetime 'a))) , (AssocTypeArg G (GenericArgs < (LifetimeArg "
       "(Lifetime 'a)) >) = (TypeRef & (Lifetime 'a) (TypePath (PathSegment u8)))) , (AssocConstArg N = "
       "(ExprVerbatim)) >)"},
      {"A<B<C>::D, E<F> + Send>",
       "(GenericArgs < (TypeArg (TypePath (PathSegment B (GenericArgs < (TypeArg (TypePath (PathSegment "
       "C))) >)) : : (PathSegment D))) , (TypeArg (TypeDynTrait (TraitBound (Path (PathSegment E (GenericArgs < "
       "(TypeArg (TypePath (PathSegment F))) >)))) + (TraitBound (Path (PathSegment Send))))) >)"},
      {"A<$(3), $(u8)>",
       "(GenericArgs < (ConstArg (ExprVerbatim)) , (TypeArg (TypeGroup \u27e6 (TypePath (PathSegment u8)) "
       "\u27e7)) >)"},
      {"HashMap<K, V,>",
       "(GenericArgs < (TypeArg (TypePath (PathSegment K))) , (TypeArg (TypePath (PathSegment V))) , >)"},
      {"A<>", "(GenericArgs < >)"},
  };
  for (const Case& c : cases) {
    Parsed p = parse_as(c.source, Rule::Type);
    ASSERT_TRUE(round_trips(p)) << c.source;
    EXPECT_EQ(dump_first(p.node, NodeKind::GenericArgs), c.dump) << c.source;
  }
  // `>>` and `>=` arrive as joint puncts and close one list each.
  EXPECT_TRUE(round_trips(parse_as("Vec<Vec<u8>>", Rule::Type)));
  EXPECT_TRUE(round_trips(parse_as("type A<T>= Vec<Vec<T>>;", Rule::File)));
}

TEST(ParseType, Errors) {
  struct Case {
    const char* source;
    const char* error;
  };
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
    auto source = [&](int n) { return repeat(c.open, n) + "u8" + repeat(c.close, n); };
    DepthCheck check{Rule::Type, source(c.levels), source(c.levels + 1)};
    check_depth(check);
    EXPECT_TRUE(check.at_limit_ok) << c.open;
    EXPECT_EQ(check.past_limit_error, "nesting too deep") << c.open;
  }
}

TEST(ParseType, HundredThousandParenthesesFailFast) {
  std::string source = repeat("(", 100000) + "u8" + repeat(")", 100000);
  Parsed p = parse_as(source, Rule::Type);
  EXPECT_EQ(p.error, "1:" + std::to_string(syntax::kMaxDepth + 1) + ": nesting too deep");
}

}  // namespace
}  // namespace corvane_test
