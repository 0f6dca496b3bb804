// The C entry's guard: the one source compiled with exception handling, so
// that nothing thrown inside the core (a fault, running out of memory) ever
// crosses the C boundary.
#include <exception>

#include "../syntax/arena.hpp"
#include "entry_abi.hpp"
#include "fault.hpp"

namespace corvane {
namespace {

class Fault : public std::exception {
 public:
  // The message is copied into the exception, so that raising a fault needs
  // no memory of its own; a longer one is cut short.
  explicit Fault(const char* message) noexcept {
    size_t n = 0;
    for (; message[n] != '\0' && n + 1 < sizeof text_; ++n) text_[n] = message[n];
    text_[n] = '\0';
  }
  const char* what() const noexcept override { return text_; }

 private:
  char text_[1024];
};

void report(CorvaneResult* result, const char* message) noexcept {
  try {
    report_fault(result, message);
  } catch (...) {
    report_out_of_memory(result);
  }
}

}  // namespace

void raise_fault(const char* message) { throw Fault(message); }

}  // namespace corvane

extern "C" void corvane_expand(const CorvaneStream* args, const CorvaneStream* item, CorvaneResult* result,
                               uint32_t host) noexcept {
  if (result == nullptr) return;
  *result = CorvaneResult{};
  try {
    // The expansion's arena is owned here, and the arena current before is
    // put back here: with GCC, what unwinds through the core runs none of its
    // destructors, and an arena left current after its end would give the
    // next expansion on this thread room in a dead object.
    syntax::Arena arena;
    syntax::ArenaScope put_back(syntax::current_arena());
    corvane::expand_records(args, item, result, host, arena);
  } catch (const std::exception& e) {
    corvane::report(result, e.what());
  } catch (...) {
    corvane::report(result, "unknown exception");
  }
}
