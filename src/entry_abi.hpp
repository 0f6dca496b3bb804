// The C boundary through which the Rust bridge calls the core. This header
// stays free of the standard library's heavier headers: the source that
// catches every exception includes it and is compiled on its own.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The flat token form shared with the Rust bridge (src/lib.rs mirrors these
// records field for field). Spans are handles into the bridge's span table:
// on input lo == hi and hygiene == 0; on output the bridge resolves each span
// from `lo` and, by `hygiene`, keeps it (0), or re-resolves it at the mixed
// site (1) or at the call site (2), located where `lo` is.
extern "C" {

enum : uint32_t { kHygieneAsGiven = 0, kHygieneMixedSite = 1, kHygieneCallSite = 2 };

struct CorvaneSpan {
  uint32_t lo;
  uint32_t hi;
  uint32_t hygiene;
};

// kind: 0 ident, 1 punct, 2 literal, 3 open, 4 close (syntax::TokenKind), and
// on output only 5 source: a run of consecutive tokens given as source text,
// which the host lexes into tokens that all carry the call-site span (the
// core writes a run only of tokens that carry it and that lex back exactly,
// spacing included; every group in a run lies wholly inside it).
// delimiter: 0 parenthesis, 1 brace, 2 bracket, 3 none. spacing: 0 alone, 1 joint.
// Text is [text_offset, text_offset + text_len) of the stream's arena; on
// output, identifiers with the same text name the same place of it.
// `copied` is set by the core on an output Open record whose group is an exact
// copy of the item's input group with the same group_span: the record stands
// for the whole group (its contents and its Close are not sent) and the bridge
// hands back the host's own group. The host keeps what a macro_rules!
// substitution meant (an expression's precedence, say) only in its own
// groups, so a rebuilt one would change the meaning of the code.
struct CorvaneToken {
  uint8_t kind;
  uint8_t delimiter;
  uint8_t spacing;
  uint8_t copied;
  uint32_t text_offset;
  uint32_t text_len;
  CorvaneSpan span;
  CorvaneSpan group_span;
};

struct CorvaneStream {
  const CorvaneToken* tokens;
  size_t len;
  const char* text;
  size_t text_len;
};

// Either `output` or, when `fault` is non-null, the message of an internal
// failure (no output then). Both stay valid until corvane_free.
// `item_unchanged` is set when the output is exactly the item's input, which
// the bridge then returns as the host gave it; `output` is empty then.
struct CorvaneResult {
  CorvaneStream output;
  uint32_t item_unchanged;
  const char* fault;
  size_t fault_len;
  void* owner;
};

// host: who calls the attribute. kCorvaneHostCompiler calls it only on items
// that parse; kCorvaneHostEditor (an editor's proc-macro server) also on
// half-typed ones, whose syntax errors it shows itself.
enum : uint32_t { kCorvaneHostCompiler = 0, kCorvaneHostEditor = 1 };

void corvane_expand(const CorvaneStream* args, const CorvaneStream* item, CorvaneResult* result,
                    uint32_t host = kCorvaneHostCompiler) noexcept;
void corvane_free(CorvaneResult* result) noexcept;
}

// The records' layout, pinned with the same figures as src/lib.rs pins its
// mirrors: a field changed on one side only fails to compile on that side.
constexpr size_t kCorvanePtr = sizeof(void*);
static_assert(sizeof(CorvaneSpan) == 12 && offsetof(CorvaneSpan, hi) == 4 && offsetof(CorvaneSpan, hygiene) == 8);
static_assert(sizeof(CorvaneToken) == 36 && offsetof(CorvaneToken, delimiter) == 1 &&
              offsetof(CorvaneToken, spacing) == 2 && offsetof(CorvaneToken, copied) == 3 &&
              offsetof(CorvaneToken, text_offset) == 4 && offsetof(CorvaneToken, text_len) == 8 &&
              offsetof(CorvaneToken, span) == 12 && offsetof(CorvaneToken, group_span) == 24);
static_assert(sizeof(CorvaneStream) == 4 * kCorvanePtr && offsetof(CorvaneStream, len) == kCorvanePtr &&
              offsetof(CorvaneStream, text) == 2 * kCorvanePtr && offsetof(CorvaneStream, text_len) == 3 * kCorvanePtr);
static_assert(sizeof(CorvaneResult) == 8 * kCorvanePtr && offsetof(CorvaneResult, item_unchanged) == 4 * kCorvanePtr &&
              offsetof(CorvaneResult, fault) == 5 * kCorvanePtr && offsetof(CorvaneResult, fault_len) == 6 * kCorvanePtr &&
              offsetof(CorvaneResult, owner) == 7 * kCorvanePtr);

namespace syntax {
class Arena;
}  // namespace syntax

namespace corvane {

// The expansion behind corvane_expand, outside its catch: it fills `result`
// (cleared by the caller) and may throw when memory runs out or an internal
// invariant breaks. What the result owns is in result->owner from the start,
// so that a fault can be reported in it and freed with it. The trees and long
// token texts of the expansion are made in `arena`, which the caller frees.
void expand_records(const CorvaneStream* args, const CorvaneStream* item, CorvaneResult* result, uint32_t host,
                    syntax::Arena& arena);

// Replaces what the result holds with the fault `message`; throws only when
// memory runs out.
void report_fault(CorvaneResult* result, const char* message);

// The last resort when even the message cannot be stored: a fixed text.
void report_out_of_memory(CorvaneResult* result) noexcept;

}  // namespace corvane
