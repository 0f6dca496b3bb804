// Running out of memory anywhere in an expansion ends it with a fault, and
// leaves the thread as it was: no arena of the failed expansion still current,
// no block shared between two texts, and the next expansion as good as ever.
// The allocation to fail is chosen by a countdown in this binary's operator
// new, which otherwise just takes memory from malloc (and counts what it
// gave, for the tests of what a thread keeps).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "syntax/arena.hpp"
#include "syntax/text.hpp"
#include "test_support.hpp"
#include "testing/abi_support.hpp"

namespace {

// How many allocations on this thread succeed before one fails; -1: none fails.
thread_local long t_allocations_before_failure = -1;

std::atomic<long> g_live_allocations{0};

void* allocate(std::size_t bytes) {
  if (t_allocations_before_failure >= 0 && t_allocations_before_failure-- == 0) throw std::bad_alloc();
  if (void* room = std::malloc(bytes == 0 ? 1 : bytes)) {
    ++g_live_allocations;
    return room;
  }
  throw std::bad_alloc();
}

void deallocate(void* room) noexcept {
  if (room != nullptr) --g_live_allocations;
  std::free(room);
}

void* allocate_or_null(std::size_t bytes) noexcept {
  try {
    return allocate(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t bytes) { return allocate(bytes); }
void* operator new[](std::size_t bytes) { return allocate(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return allocate_or_null(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return allocate_or_null(bytes); }
void operator delete(void* room) noexcept { deallocate(room); }
void operator delete[](void* room) noexcept { deallocate(room); }
void operator delete(void* room, std::size_t) noexcept { deallocate(room); }
void operator delete[](void* room, std::size_t) noexcept { deallocate(room); }
void operator delete(void* room, const std::nothrow_t&) noexcept { deallocate(room); }
void operator delete[](void* room, const std::nothrow_t&) noexcept { deallocate(room); }

long corvane_test::live_allocations() { return g_live_allocations.load(); }

namespace {

using corvane_test::FlatStream;

TEST(OutOfMemory, ATextWhoseCopyFailsKeepsItsOwnText) {
  syntax::Text target("a text too long to be kept inside");
  const syntax::Text source("another text too long to be kept inside");
  t_allocations_before_failure = 0;
  EXPECT_THROW(target = source, std::bad_alloc);
  t_allocations_before_failure = -1;
  EXPECT_EQ(target.view(), "a text too long to be kept inside");
  EXPECT_EQ(source.view(), "another text too long to be kept inside");
}

// Every allocation of an expansion in turn is made to fail, until the
// expansion needs no more than were allowed and succeeds.
TEST(OutOfMemory, EachFailedAllocationEndsTheExpansionAndPutsBackTheArena) {
  const std::string item =
      "impl AVeryLongTraitNameIndeed for Something { async fn a_method_with_a_long_name(&self, "
      "an_argument_name: &str) -> u8 { let _ = \"a string literal longer than a token\"; 1 } fn broken(&self) { let x = (1, 2 3); } }";
  FlatStream args(syntax::TokenStream{}), in(syntax::lex(item).tokens);
  // The first call also makes the process-lifetime templates it needs.
  CorvaneResult whole = corvane_test::expand_flat(args, in);
  ASSERT_EQ(whole.fault, nullptr);
  const std::string expected(whole.output.text, whole.output.text_len);
  corvane_free(&whole);
  syntax::Arena outer;
  syntax::ArenaScope in_outer(&outer);
  for (long allowed = 0;; ++allowed) {
    SCOPED_TRACE(allowed);
    t_allocations_before_failure = allowed;
    CorvaneResult result = corvane_test::expand_flat(args, in);
    bool failed = t_allocations_before_failure < 0;
    t_allocations_before_failure = -1;
    EXPECT_EQ(syntax::current_arena(), &outer);
    if (!failed) {
      ASSERT_EQ(result.fault, nullptr);
      EXPECT_EQ(std::string(result.output.text, result.output.text_len), expected);
      corvane_free(&result);
      break;
    }
    EXPECT_NE(result.fault, nullptr);
    corvane_free(&result);
  }
}

}  // namespace
