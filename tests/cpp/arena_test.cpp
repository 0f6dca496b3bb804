// The expansion's arena: what is made in it, what must not be, and a tree
// made and changed in it against the same work on the heap. The sanitizers
// catch a tree or text that outlives its arena. Then the large room a thread
// recycles: which room comes back, how much is kept, and when it goes.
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

// A child pushed again from its node's full array is read before the array
// moves: the room it leaves goes to the arena's list at once, whose link is
// written over the old slot's first bytes.
TEST(Arena, AChildPushedAgainFromAFullArrayIsCopiedWhole) {
  Arena arena;
  ArenaScope in_arena(&arena);
  syntax::Node node(syntax::NodeKind::TokenTree);
  node.push(syntax::make_ident("short", syntax::Span{7, 9}));
  node.push(syntax::make_punct(',', syntax::Spacing::Alone, syntax::Span{11, 12}));
  ASSERT_EQ(node.children.size(), node.children.capacity());
  node.push(node.children[0].token());
  ASSERT_EQ(node.children.size(), 3u);
  EXPECT_EQ(node.children[2].token(), node.children[0].token());
}

// Token counts at the edges of the recycled sizes: just over 32 KB, either
// side of 64 KB, the largest, and one past it (its own size, not kept).
TEST(RecycledRoom, AnArrayUsesAllItsRoomAndGivesItBackForItsSize) {
  constexpr size_t kToken = sizeof(syntax::Token);
  constexpr size_t kLargest = syntax::kLargestRecycled / kToken;
  struct Case {
    size_t tokens;
    bool kept;
  };
  for (Case c : {Case{32 * 1024 / kToken + 1, true}, Case{64 * 1024 / kToken, true},
                 Case{64 * 1024 / kToken + 1, true}, Case{kLargest, true}, Case{kLargest + 1, false}}) {
    SCOPED_TRACE(c.tokens);
    const size_t room = syntax::room_size(c.tokens * kToken);
    void* data = nullptr;
    {
      syntax::TokenStream tokens;
      tokens.reserve(c.tokens);
      EXPECT_EQ(tokens.capacity(), room / kToken);
      tokens.resize(tokens.capacity());
      data = tokens.data();
    }
    if (!c.kept || !syntax::kKeepsFreedRoom) continue;
    // Had the room gone back to the heap, this request would take it.
    void* other = ::operator new(room);
    size_t bytes = room;
    void* again = syntax::take_room(bytes);
    EXPECT_EQ(again, data);
    EXPECT_EQ(bytes, room);
    syntax::give_room(again, room);
    ::operator delete(other);
  }
}

TEST(RecycledRoom, AnEndedArenasBlocksGoToTheNextArena) {
  if (!syntax::kKeepsFreedRoom) GTEST_SKIP() << "no freed room is kept under AddressSanitizer";
  void* first = nullptr;
  {
    Arena arena;
    first = arena.allocate(64);
  }
  void* other = ::operator new(syntax::kSmallestRecycled);
  Arena next;
  EXPECT_EQ(next.allocate(64), first);
  ::operator delete(other);
}

// A thread keeps a few MB of what it frees, and frees them when it ends.
TEST(RecycledRoom, AThreadKeepsAFewMegabytesUntilItEnds) {
  constexpr size_t kMegabyte = 1 << 20;
  const long before = corvane_test::live_allocations();
  long kept = -1;
  run_with_stack(kHostStack, [&kept] {
    const long start = corvane_test::live_allocations();
    {
      syntax::Vec<syntax::Vec<char>> rooms;
      rooms.reserve(40);
      for (int i = 0; i < 40; ++i) rooms.emplace_back().reserve(kMegabyte);
    }
    kept = corvane_test::live_allocations() - start;
  });
  // 8 MB, in rooms of 1 MB.
  EXPECT_EQ(kept, syntax::kKeepsFreedRoom ? 8 : 0);
  EXPECT_EQ(corvane_test::live_allocations(), before);
}

}  // namespace
