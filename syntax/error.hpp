// Error values: what every parse step returns on failure.
#pragma once

#include <string_view>

#include "text.hpp"
#include "token.hpp"
#include "vec.hpp"

namespace syntax {

struct ErrorMessage {
  Text text;
  Span start;
  Span end;
};

// An ordered, non-empty list of messages.
struct Error {
  Vec<ErrorMessage> messages;

  static Error at(Span span, std::string_view text) { return Error{{ErrorMessage{Text(text), span, span}}}; }
  static Error over(Span start, Span end, std::string_view text) {
    return Error{{ErrorMessage{Text(text), start, end}}};
  }
  void combine(Error other) {
    for (auto& m : other.messages) messages.push_back(std::move(m));
  }
  const Text& first_text() const { return messages.front().text; }
};

// Appends `text` to a message being built.
inline void append_text(Vec<char>& out, std::string_view text) {
  if (!text.empty()) std::memcpy(out.extend(text.size()), text.data(), text.size());
}

// Renders each message, in order, as `::core::compile_error! { "text" }`:
// the seven tokens before the braces carry the message's start span, the
// brace group and its string literal the end span.
TokenStream render_compile_errors(const Error& error);

// The text as a Rust string literal token text (quotes included), escaping
// `"`, `\`, control characters; non-ASCII characters are kept as UTF-8.
Text string_literal(std::string_view text);

}  // namespace syntax
