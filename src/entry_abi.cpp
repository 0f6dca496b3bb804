// The C boundary: checks and converts the bridge's flat records, and keeps
// every exception on this side of it.
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "entry.hpp"

namespace corvane {
namespace {

using syntax::Delimiter;
using syntax::Span;
using syntax::Spacing;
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
CorvaneSpan span_to(const Span& s) { return CorvaneSpan{s.lo, s.hi, s.mixed_site ? 1u : 0u}; }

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

void write_stream(const TokenStream& tokens, ResultStorage& storage) {
  storage.tokens.reserve(tokens.size());
  for (const Token& t : tokens) {
    if (storage.text.size() + t.text.size() > UINT32_MAX) throw std::length_error("output text over 4 GiB");
    CorvaneToken r{};
    r.kind = static_cast<uint8_t>(t.kind);
    r.delimiter = static_cast<uint8_t>(t.delimiter);
    r.spacing = static_cast<uint8_t>(t.spacing);
    r.text_offset = static_cast<uint32_t>(storage.text.size());
    r.text_len = static_cast<uint32_t>(t.text.size());
    r.span = span_to(t.span);
    r.group_span = span_to(t.group_span);
    storage.text += t.text;
    storage.tokens.push_back(r);
  }
}

bool same_token(const Token& a, const Token& b) {
  return a.kind == b.kind && a.delimiter == b.delimiter && a.spacing == b.spacing && a.span == b.span &&
         a.group_span == b.group_span && a.text == b.text;
}

bool same_stream(const TokenStream& a, const TokenStream& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!same_token(a[i], b[i])) return false;
  return true;
}

void publish(ResultStorage* storage, CorvaneResult* result) {
  result->owner = storage;
  if (!storage->fault.empty()) {
    result->fault = storage->fault.data();
    result->fault_len = storage->fault.size();
    return;
  }
  result->output = CorvaneStream{storage->tokens.data(), storage->tokens.size(), storage->text.data(),
                                 storage->text.size()};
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

void mark_copied_groups(const TokenStream& in, const TokenStream& out, std::vector<CorvaneToken>& records) {
  std::vector<std::pair<uint32_t, size_t>> input_open;  // (group-span handle, index of the input Open)
  std::vector<size_t> input_close(in.size(), 0);
  std::vector<size_t> open_stack;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i].kind == TokenKind::Close) {
      input_close[open_stack.back()] = i;
      open_stack.pop_back();
    }
    if (in[i].kind != TokenKind::Open) continue;
    open_stack.push_back(i);
    input_open.emplace_back(in[i].group_span.lo, i);
  }
  std::sort(input_open.begin(), input_open.end());
  size_t budget = 4 * (in.size() + out.size()) + 4096;
  for (size_t i = 0; i < out.size(); ++i) {
    const Token& t = out[i];
    if (t.kind != TokenKind::Open) continue;
    auto found = std::lower_bound(input_open.begin(), input_open.end(), std::make_pair(t.group_span.lo, size_t{0}));
    if (found == input_open.end() || found->first != t.group_span.lo) continue;
    size_t a = found->second;
    size_t a_end = input_close[a];
    size_t b_end = i + (a_end - a);
    if (b_end >= out.size()) continue;
    size_t k = 0;
    while (k <= a_end - a && budget > 0 && same_token(in[a + k], out[i + k])) ++k, --budget;
    if (k <= a_end - a) continue;
    records[i].copied = 1;
    i = b_end;
  }
}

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
    write_stream(output, *storage);
    mark_copied_groups(input, output, storage->tokens);
    publish(storage, result);
    result->item_unchanged = same_stream(input, output) ? 1 : 0;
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
