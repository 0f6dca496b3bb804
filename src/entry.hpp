// The attribute's entry: arguments and item tokens in, one token stream out;
// and the C boundary through which the Rust bridge calls it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../syntax/token.hpp"

namespace corvane {

// Parses the arguments, then the item, rewrites the item and prints it. Any
// failure on the way is rendered as compile errors, which are then the whole
// output. Never throws on malformed input; only resource exhaustion or a
// broken internal invariant escapes as an exception.
syntax::TokenStream expand_attribute(const syntax::TokenStream& args, const syntax::TokenStream& item);

}  // namespace corvane

// The flat token form shared with the Rust bridge (src/lib.rs mirrors these
// records field for field). Spans are handles into the bridge's span table:
// on input lo == hi and mixed_site == 0; on output the bridge resolves each
// span from `lo` and, when mixed_site is set, re-resolves it at the mixed site.
extern "C" {

struct CorvaneSpan {
  uint32_t lo;
  uint32_t hi;
  uint32_t mixed_site;
};

// kind: 0 ident, 1 punct, 2 literal, 3 open, 4 close (syntax::TokenKind), and
// on output only 5 source: a run of consecutive tokens given as source text,
// which the host lexes into tokens that all carry the call-site span (the
// core writes a run only of tokens that carry it and that lex back exactly,
// spacing included; every group in a run lies wholly inside it).
// delimiter: 0 parenthesis, 1 brace, 2 bracket, 3 none. spacing: 0 alone, 1 joint.
// Text is [text_offset, text_offset + text_len) of the stream's arena.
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

void corvane_expand(const CorvaneStream* args, const CorvaneStream* item, CorvaneResult* result) noexcept;
void corvane_free(CorvaneResult* result) noexcept;
}

namespace corvane {

// One flag per output token, set on every Open of a group that is an exact
// copy of the input group it names by its group span, outermost first (a
// copied group's insides are not looked at again). Comparisons stop at the
// first difference; a fixed budget keeps the work linear even when many nested
// groups each differ only deep inside, at the cost of rebuilding the rest.
std::vector<uint8_t> copied_groups(const syntax::TokenStream& in, const syntax::TokenStream& out);

// The output as records: a copied group (by `copied`, from copied_groups) as
// its Open record alone, runs of call-site tokens as source records, every
// other token as a record of its own.
void write_records(const syntax::TokenStream& out, const std::vector<uint8_t>& copied,
                   std::vector<CorvaneToken>& records, std::string& text);

}  // namespace corvane
