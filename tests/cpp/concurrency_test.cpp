// The entry is called by the compiler on whatever thread it likes, and by an
// IDE from several at once: calls must not share state, and the same input
// must give the same bytes every time. The C entry is driven here exactly as
// the Rust bridge drives it, from many threads at once, and every answer is
// compared byte for byte with the one a single thread got first.
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "src/entry.hpp"
#include "test_support.hpp"
#include "testing/abi_support.hpp"

namespace {

using corvane_test::FlatStream;
using syntax::Token;
using syntax::TokenStream;

// Inputs of the kinds the compiler passes: rewritten items, refused
// arguments, refused items, leftovers, invisible groups.
struct Call {
  const char* args;
  const char* item;
  bool rewritten;  // the answer is a rewritten item, not compile errors
};

const Call kCalls[] = {
    {"", "trait Store { async fn get(&self, key: &str) -> u8; fn plain(&self); }", true},
    {"",
     "impl Store for Zeros { async fn get(&self, _key: &str) -> u8 { let x = self.base(); x + 1 } "
     "fn plain(&self) {} }",
     true},
    {"?Send",
     "pub trait Local<T: Clone>: Sized where T: 'static { "
     "async fn take(self, items: Vec<&T>, f: impl Fn(&T) -> bool) -> usize { items.len() } }",
     true},
    {"",
     "#[doc = \"x\"] unsafe impl<'a, T> Convert<'a> for &'a [T] where T: Copy { "
     "async fn each(&mut self, (a, b): (u8, u8), _: &mut Vec<T>) { let _ = (a, b, self); } "
     "async fn bare(&self) -> Result<(), ()>; type Out = T; const N: usize = 3; }",
     true},
    {"",
     "trait Defaults { async fn d(&self) -> Self where Self: Sized { "
     "match 1 { 1 => loop { break; }, _ => {} } todo!() } }",
     true},
    {"", "trait Inv { async fn f($(&self), x: $(u8)) -> $(u8); }", true},
    {"foo", "trait Ignored { async fn f(&self); }", false},
    {"?Send Sync", "struct NotParsed;", false},
    {"", "struct S;", false},
    {"", "impl S { async fn inherent(&self) {} }", false},
    {"", "trait T {} extra tokens", false},
    {"", "trait T { fn f(&self) { let x = (1, 2 3); } }", false},
    {"", "trait T { async fn f(&self) -> [u8; 4 5]; }", false},
};

struct Prepared {
  FlatStream args;
  FlatStream item;
};

std::vector<Prepared> prepare() {
  std::vector<Prepared> out;
  for (const Call& c : kCalls) {
    // Span handles of the arguments and the item must not collide, as in the
    // bridge's single table: the item's are shifted past the arguments'.
    TokenStream args = corvane_test::lex_with_invisible(c.args).tokens;
    TokenStream item = corvane_test::lex_with_invisible(c.item).tokens;
    const uint32_t shift = static_cast<uint32_t>(args.size()) + 1;
    for (Token& t : item) {
      t.span.lo += shift, t.span.hi += shift;
      t.group_span.lo += shift, t.group_span.hi += shift;
    }
    out.push_back(Prepared{FlatStream(args), FlatStream(item)});
  }
  return out;
}

// Everything the bridge reads from a result, as bytes: the records, the text
// arena, the unchanged flag and the fault.
std::string expand_to_bytes(const Prepared& p) {
  CorvaneResult result = corvane_test::expand_flat(p.args, p.item);
  std::string bytes;
  if (result.fault != nullptr) {
    bytes = "fault:" + std::string(result.fault, result.fault_len);
  } else {
    bytes.assign(reinterpret_cast<const char*>(result.output.tokens), result.output.len * sizeof(CorvaneToken));
    bytes += '|';
    bytes.append(result.output.text, result.output.text_len);
    bytes += result.item_unchanged ? "|same" : "|changed";
  }
  corvane_free(&result);
  return bytes;
}

TEST(Concurrency, ManyThreadsGiveTheSingleThreadedBytes) {
  const std::vector<Prepared> calls = prepare();
  std::vector<std::string> expected;
  for (const Prepared& p : calls) expected.push_back(expand_to_bytes(p));
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(kCalls[i].item);
    EXPECT_EQ(expected[i].rfind("fault:", 0), std::string::npos) << expected[i];
    const bool rewritten =
        expected[i].find("compile_error") == std::string::npos && expected[i].find("Pin") != std::string::npos;
    EXPECT_EQ(rewritten, kCalls[i].rewritten);
  }

  // Each thread starts at another call, so that different items are being
  // expanded at the same moment, and keeps its own heap churn so addresses
  // differ from the reference run.
  constexpr unsigned kThreads = 12;
  constexpr unsigned kRounds = 8;
  std::atomic<unsigned> mismatches{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
      std::vector<std::string> churn;
      for (unsigned round = 0; round < kRounds; ++round) {
        for (size_t k = 0; k < calls.size(); ++k) {
          const size_t i = (k + t * 5 + round) % calls.size();
          churn.emplace_back(17 * (t + 1) + k, 'x');
          if (expand_to_bytes(calls[i]) != expected[i]) mismatches.fetch_add(1);
        }
      }
    });
  }
  go.store(true, std::memory_order_release);
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(mismatches.load(), 0u);
}

}  // namespace
