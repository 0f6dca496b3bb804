// Internal faults: a broken invariant of the core ends the expansion, and the
// bridge reports the message as a failed expansion.
//
// The core is compiled without exception handling, which makes its code much
// cheaper to compile; only the entry's guard is compiled with it. A fault is
// therefore raised through this one function, defined in the guard, and
// unwinds through the core's frames without running their destructors: what
// the failed expansion held is not reclaimed, which is the price of a fault
// that should never happen. For the same reason the core calls nothing that
// the standard library would turn into an abort without exception handling
// (checked accesses such as `std::get` on a variant).
#pragma once

namespace corvane {

// Throws the fault with (a copy of) `message`.
[[noreturn]] void raise_fault(const char* message);

}  // namespace corvane
