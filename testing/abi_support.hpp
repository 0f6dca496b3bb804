// The C entry driven as the Rust bridge drives it: a token stream flattened
// into the bridge's records and text arena, and one call with arguments and
// item. The fuzzers use it too, so it needs nothing but the core.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/entry.hpp"

namespace corvane_test {

struct FlatStream {
  syntax::Vec<CorvaneToken> tokens;
  std::string text;

  explicit FlatStream(const syntax::TokenStream& s) {
    for (const syntax::Token& t : s) {
      CorvaneToken r{};
      r.kind = static_cast<uint8_t>(t.kind);
      r.delimiter = static_cast<uint8_t>(t.delimiter);
      r.spacing = static_cast<uint8_t>(t.spacing);
      r.text_offset = static_cast<uint32_t>(text.size());
      r.text_len = static_cast<uint32_t>(t.text.size());
      r.span = CorvaneSpan{t.span.lo, t.span.hi, 0};
      r.group_span = CorvaneSpan{t.group_span.lo, t.group_span.hi, 0};
      text += t.text;
      tokens.push_back(r);
    }
  }
  CorvaneStream raw() const { return CorvaneStream{tokens.data(), tokens.size(), text.data(), text.size()}; }
};

// The caller frees the result with corvane_free.
inline CorvaneResult expand_flat(const FlatStream& args, const FlatStream& item) {
  CorvaneStream raw_args = args.raw(), raw_item = item.raw();
  CorvaneResult result;
  corvane_expand(&raw_args, &raw_item, &result);
  return result;
}

}  // namespace corvane_test
