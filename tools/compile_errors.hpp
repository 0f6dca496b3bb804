// Reading the attribute's output back: compile-error invocations and the
// messages they carry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "token.hpp"

namespace tools {

struct ReportedError {
  syntax::Span at;  // where the compiler reports it: the invocation's first token
  std::string message;
};

// True when `out` is one or more `::core::compile_error! { "…" }` and
// nothing else; their messages are appended to `errors` then.
bool read_compile_errors(const syntax::TokenStream& out, std::vector<ReportedError>& errors);

// The value of a Rust string literal's source text (quotes included), or
// false when it is not a plain string literal with known escapes.
bool string_literal_value(std::string_view literal, std::string& value);

}  // namespace tools
