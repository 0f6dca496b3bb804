// The C boundary: checks and converts the bridge's flat records. The guard
// (entry_guard.cpp) catches whatever the expansion throws.
#include "../syntax/error.hpp"
#include "../syntax/vec.hpp"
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
  syntax::Vec<CorvaneToken> tokens;
  syntax::Vec<char> text;
  syntax::Vec<char> fault;
};

inline Span span_from(const CorvaneSpan& s) {
  return Span{s.lo, s.hi, s.hygiene == kHygieneMixedSite, s.hygiene == kHygieneCallSite};
}

void set_text(syntax::Vec<char>& to, std::initializer_list<std::string_view> pieces) {
  to.clear();
  for (std::string_view piece : pieces) syntax::append_text(to, piece);
}

// The stream the records stand for, and what the parser asks of each of
// its tokens (`info`, worked out in the same pass), or false with what is
// wrong in `fault`.
bool read_stream(const CorvaneStream* in, TokenStream& out, syntax::Vec<syntax::TokenBuffer::Info>& info,
                 syntax::Vec<char>& fault) {
  if (in == nullptr || in->len == 0) return true;
  if (in->tokens == nullptr || (in->text == nullptr && in->text_len != 0)) {
    set_text(fault, {"null token or text array"});
    return false;
  }
  out.reserve(in->len);
  info.reserve(in->len);
  syntax::Vec<uint32_t> open;  // the groups not closed yet, by their Open's index
  for (size_t i = 0; i < in->len; ++i) {
    const CorvaneToken& r = in->tokens[i];
    const char* wrong = nullptr;
    if (r.kind > static_cast<uint8_t>(TokenKind::Close) || r.delimiter > static_cast<uint8_t>(Delimiter::None) ||
        r.spacing > static_cast<uint8_t>(Spacing::Joint))
      wrong = " has an unknown kind, delimiter or spacing";
    else if (r.text_offset > in->text_len || r.text_len > in->text_len - r.text_offset)
      wrong = " has its text out of range";
    else if (r.kind == static_cast<uint8_t>(TokenKind::Close) &&
             (open.empty() || out[open.back()].delimiter != static_cast<Delimiter>(r.delimiter)))
      wrong = " closes a group that is not open";
    if (wrong != nullptr) {
      set_text(fault, {"token record ", syntax::Decimal(i), wrong});
      return false;
    }
    const auto kind = static_cast<TokenKind>(r.kind);
    // A token moves as its bytes: it is made in place here and its bytes go
    // into the stream, which from then on owns what it holds. (An emplace
    // is a call per token in the build's -Og, with a move and a destruction.)
    alignas(Token) unsigned char made[sizeof(Token)];
    new (made) Token{kind, static_cast<Delimiter>(r.delimiter), static_cast<Spacing>(r.spacing), span_from(r.span),
                     span_from(r.group_span), syntax::Text(std::string_view(in->text + r.text_offset, r.text_len))};
    // What the buffer's own constructor would work out, in the same pass.
    syntax::TokenBuffer::push_info(info, open, out.push_bytes(made));
  }
  if (!open.empty()) {
    set_text(fault, {"a group is not closed"});
    return false;
  }
  return true;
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

}  // namespace

void expand_records(const CorvaneStream* args, const CorvaneStream* item, CorvaneResult* result, uint32_t host,
                    syntax::Arena& arena) {
  auto* storage = new ResultStorage();
  result->owner = storage;
  TokenStream args_tokens, input;
  syntax::Vec<syntax::TokenBuffer::Info> args_info, input_info;
  if (!read_stream(args, args_tokens, args_info, storage->fault) ||
      !read_stream(item, input, input_info, storage->fault)) {
    publish(storage, result);
    return;
  }
  // The expansion's trees and long token texts come from the arena. The
  // records are written from the rewritten tree's own tokens, so the tree
  // (freed here, before the caller frees the arena) and the arena go after;
  // the item's own tokens go before, once compared with the output.
  Expansion output;
  bool unchanged = false;
  TokenFlags copied(0);
  {
    const syntax::TokenBuffer buffer(std::move(input), std::move(input_info));
    {
      syntax::ArenaScope in_arena(&arena);
      expand_attribute(args_tokens, buffer, host == kCorvaneHostEditor ? Host::Editor : Host::Compiler, output);
    }
    unchanged = same_tokens(buffer.tokens(), output.tokens());
    if (!unchanged) copied = copied_groups(buffer, output.tokens(), output.opens());
  }
  if (!unchanged) write_records(output.tokens(), copied, storage->tokens, storage->text);
  publish(storage, result);
  result->item_unchanged = unchanged ? 1 : 0;
}

void report_fault(CorvaneResult* result, const char* message) {
  auto* storage = static_cast<ResultStorage*>(result->owner);
  *result = CorvaneResult{};
  result->owner = storage;
  if (storage == nullptr) return report_out_of_memory(result);
  storage->tokens.clear();
  storage->text.clear();
  set_text(storage->fault, {message[0] != '\0' ? message : "unknown failure"});
  publish(storage, result);
}

// When memory ran out even the storage for the message may be out of reach.
void report_out_of_memory(CorvaneResult* result) noexcept {
  static const char kNoMemory[] = "out of memory";
  void* owner = result->owner;
  *result = CorvaneResult{};
  result->owner = owner;
  result->fault = kNoMemory;
  result->fault_len = sizeof(kNoMemory) - 1;
}

}  // namespace corvane

extern "C" void corvane_free(CorvaneResult* result) noexcept {
  if (result == nullptr) return;
  delete static_cast<corvane::ResultStorage*>(result->owner);
  *result = CorvaneResult{};
}
