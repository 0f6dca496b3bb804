// Error values: what every parse step returns on failure.
#pragma once

#include <string>

#include "token.hpp"
#include "vec.hpp"

namespace syntax {

struct ErrorMessage {
  std::string text;
  Span start;
  Span end;
};

// An ordered, non-empty list of messages.
struct Error {
  Vec<ErrorMessage> messages;

  static Error at(Span span, std::string text) { return Error{{ErrorMessage{std::move(text), span, span}}}; }
  static Error over(Span start, Span end, std::string text) {
    return Error{{ErrorMessage{std::move(text), start, end}}};
  }
  void combine(Error other) {
    for (auto& m : other.messages) messages.push_back(std::move(m));
  }
  const std::string& first_text() const { return messages.front().text; }
};

// Renders each message, in order, as `::core::compile_error! { "text" }`:
// the seven tokens before the braces carry the message's start span, the
// brace group and its string literal the end span.
TokenStream render_compile_errors(const Error& error);

// The text as a Rust string literal token text (quotes included), escaping
// `"`, `\`, control characters; non-ASCII characters are kept as UTF-8.
std::string string_literal(const std::string& text);

}  // namespace syntax
