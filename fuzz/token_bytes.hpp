// A byte form of an attribute call (argument tokens and item tokens), for
// fuzzing the entry with token trees the host could hand over: every byte
// string decodes to balanced streams of well-formed tokens, and the encoder
// turns real items into seeds the fuzzer can start from.
//
// Each token is one byte `tag << 5 | low`:
//   tag 0, 1   identifier from a fixed vocabulary (index tag * 32 + low)
//   tag 2, 3   punctuation `kPuncts[low]`, alone (2) or joint (3)
//   tag 4      literal `kLiterals[low]`
//   tag 5      opening delimiter `low & 3` (parenthesis, brace, bracket, none)
//   tag 6      closing the innermost open group (ignored when none is open)
//   tag 7      low 0: what came before is the arguments, what follows the item
//              (only the first one counts); low 1: an identifier spelt out by
//              the next byte (its length, 1 to 32) and that many bytes;
//              other values are skipped.
// Groups still open at the end are closed. Spans are handed out as the
// bridge does: a fresh handle per token, for a group one each for the opening
// delimiter, the whole group and the closing delimiter; 0 is the call site.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "token.hpp"

namespace fuzz {

struct Call {
  syntax::TokenStream args;
  syntax::TokenStream item;
  uint32_t handles = 1;  // handles in use, the call site included
};

Call decode(const uint8_t* data, size_t size);

// The byte form of a call; identifiers, punctuation and literals outside
// the tables become the nearest entry.
std::string encode(const syntax::TokenStream& args, const syntax::TokenStream& item);

}  // namespace fuzz
