// Writing code points: as UTF-8, and as Rust's `\u{…}` escape.
#pragma once

#include <string>

namespace syntax {

// Appends the UTF-8 encoding of the code point `c`.
void append_utf8(std::string& out, char32_t c);
// Appends `\u{…}` for `c`: lowercase hex digits, without leading zeros.
void append_unicode_escape(std::string& out, char32_t c);

}  // namespace syntax
