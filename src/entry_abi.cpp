// The C boundary: checks and converts the bridge's flat records, and keeps
// every exception on this side of it.
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "entry.hpp"

namespace corvane {
namespace {

using syntax::Delimiter;
using syntax::Spacing;
using syntax::Span;
using syntax::Token;
using syntax::TokenKind;
using syntax::TokenStream;

// Everything the result points at, freed together by corvane_free.
struct ResultStorage {
  std::vector<CorvaneToken> tokens;
  std::string text;
  std::string fault;
};

Span span_from(const CorvaneSpan& s) { return Span{s.lo, s.hi, s.mixed_site != 0}; }

TokenStream read_stream(const CorvaneStream* in) {
  TokenStream out;
  if (in == nullptr || in->len == 0) return out;
  if (in->tokens == nullptr || (in->text == nullptr && in->text_len != 0))
    throw std::invalid_argument("null token or text array");
  out.reserve(in->len);
  std::vector<Delimiter> open;
  for (size_t i = 0; i < in->len; ++i) {
    const CorvaneToken& r = in->tokens[i];
    if (r.kind > static_cast<uint8_t>(TokenKind::Close) || r.delimiter > static_cast<uint8_t>(Delimiter::None) ||
        r.spacing > static_cast<uint8_t>(Spacing::Joint))
      throw std::invalid_argument("token record " + std::to_string(i) + " has an unknown kind, delimiter or spacing");
    if (r.text_offset > in->text_len || r.text_len > in->text_len - r.text_offset)
      throw std::invalid_argument("token record " + std::to_string(i) + " has its text out of range");
    Token t;
    t.kind = static_cast<TokenKind>(r.kind);
    t.delimiter = static_cast<Delimiter>(r.delimiter);
    t.spacing = static_cast<Spacing>(r.spacing);
    t.span = span_from(r.span);
    t.group_span = span_from(r.group_span);
    t.text.assign(in->text + r.text_offset, r.text_len);
    if (t.kind == TokenKind::Open) {
      open.push_back(t.delimiter);
    } else if (t.kind == TokenKind::Close) {
      if (open.empty() || open.back() != t.delimiter)
        throw std::invalid_argument("token record " + std::to_string(i) + " closes a group that is not open");
      open.pop_back();
    }
    out.push_back(std::move(t));
  }
  if (!open.empty()) throw std::invalid_argument("a group is not closed");
  return out;
}

void publish(ResultStorage* storage, CorvaneResult* result) {
  result->owner = storage;
  if (!storage->fault.empty()) {
    result->fault = storage->fault.data();
    result->fault_len = storage->fault.size();
    return;
  }
  result->output =
      CorvaneStream{storage->tokens.data(), storage->tokens.size(), storage->text.data(), storage->text.size()};
}

// Reports a failure instead of output. When memory ran out even the storage
// for the message may be out of reach, so a fixed text is the last resort.
const char kNoMemory[] = "out of memory";

void fail(CorvaneResult* result, ResultStorage* storage, const char* message) noexcept {
  *result = CorvaneResult{};
  if (storage != nullptr) {
    result->owner = storage;
    try {
      storage->tokens.clear();
      storage->text.clear();
      storage->fault = message[0] != '\0' ? message : "unknown failure";
      publish(storage, result);
      return;
    } catch (...) {
    }
  }
  result->fault = kNoMemory;
  result->fault_len = sizeof(kNoMemory) - 1;
}

}  // namespace

}  // namespace corvane

extern "C" void corvane_expand(const CorvaneStream* args, const CorvaneStream* item, CorvaneResult* result) noexcept {
  using namespace corvane;
  if (result == nullptr) return;
  *result = CorvaneResult{};
  ResultStorage* storage = nullptr;
  try {
    storage = new ResultStorage();
    TokenStream input = read_stream(item);
    TokenStream output = expand_attribute(read_stream(args), input);
    bool unchanged = input == output;
    if (!unchanged) write_records(output, copied_groups(input, output), storage->tokens, storage->text);
    publish(storage, result);
    result->item_unchanged = unchanged ? 1 : 0;
  } catch (const std::exception& e) {
    fail(result, storage, e.what());
  } catch (...) {
    fail(result, storage, "unknown exception");
  }
}

extern "C" void corvane_free(CorvaneResult* result) noexcept {
  if (result == nullptr) return;
  delete static_cast<corvane::ResultStorage*>(result->owner);
  *result = CorvaneResult{};
}
