// The expansion's arena: what is made in it, what must not be, and a tree
// made and changed in it against the same work on the heap. The sanitizers
// catch a tree or text that outlives its arena.
#include "syntax/arena.hpp"

#include <optional>

#include "src/entry.hpp"
#include "syntax/template.hpp"
#include "test_support.hpp"

namespace {

using syntax::Arena;
using syntax::ArenaScope;
using namespace corvane_test;

// Long names and a long literal, whose texts do not fit in their tokens.
constexpr std::string_view kTrait =
    "trait AVeryLongTraitNameIndeed { async fn a_method_with_a_long_name(&self, an_argument_name: &str) -> u8 "
    "{ let _ = \"a string literal longer than a token\"; self.a_method_with_a_long_name(an_argument_name).await } }";

syntax::TokenStream expand(std::string_view source) {
  return corvane::expand_attribute({}, syntax::lex(source).tokens, corvane::Host::Compiler);
}

TEST(Arena, ScopesNestAndPutBackTheArenaBefore) {
  Arena outer, inner;
  EXPECT_EQ(syntax::current_arena(), nullptr);
  {
    ArenaScope a(&outer);
    {
      ArenaScope b(&inner);
      EXPECT_EQ(syntax::current_arena(), &inner);
      ArenaScope heap(nullptr);
      EXPECT_EQ(syntax::current_arena(), nullptr);
    }
    EXPECT_EQ(syntax::current_arena(), &outer);
  }
  EXPECT_EQ(syntax::current_arena(), nullptr);
}

TEST(Arena, ReleasedRoomIsTakenAgainBySameSize) {
  Arena arena;
  void* small = arena.allocate(56);
  arena.release(small, 56);
  EXPECT_EQ(arena.allocate(56), small);
  EXPECT_NE(arena.allocate(56), small);
  // Large room is a block of its own, freed when released or with the arena.
  void* large = arena.allocate(100000);
  arena.release(large, 100000);
  arena.allocate(200000);
}

TEST(Arena, AnExpansionInAnArenaIsTheSameAsOnTheHeap) {
  syntax::TokenStream on_heap = expand(kTrait);
  Arena arena;
  ArenaScope in_arena(&arena);
  syntax::TokenStream in_the_arena = expand(kTrait);
  EXPECT_EQ(in_the_arena, on_heap);
  // Deep nesting and a long chain, freed with the arena without a walk.
  std::string deep = "trait T { async fn f(&self) -> u8 { " + repeat("(", 200) + "1" + repeat(")", 200) + " + " +
                     repeat("1 + ", 3000) + "1 } }";
  EXPECT_FALSE(expand(deep).empty());
}

TEST(Arena, WhatOutlivesTheExpansionIsNotMadeInIt) {
  syntax::Node copy;
  std::optional<syntax::Template> reached_first_inside;
  {
    Arena arena;
    ArenaScope in_arena(&arena);
    Parsed parsed = parse_item(kTrait);
    reached_first_inside.emplace("let a_long_generated_name = value");
    ArenaScope on_heap(nullptr);
    copy = parsed.node;
  }
  EXPECT_EQ(reached_first_inside->tokens()[1].text, "a_long_generated_name");
  EXPECT_EQ(syntax::to_text(syntax::print(copy)).substr(0, 34), "trait AVeryLongTraitNameIndeed { a");
}

}  // namespace
