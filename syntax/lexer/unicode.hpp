// Unicode character classes the lexer needs (tables in unicode_tables.cpp).
#pragma once

namespace syntax {

// For code points at or above 0x80; ASCII is decided by the caller.
bool is_xid_start_nonascii(char32_t c);
bool is_xid_continue_nonascii(char32_t c);
// Characters Rust's `char::escape_debug` writes as `\u{…}`: not printable, or
// extending the previous grapheme.
bool is_debug_escaped_nonascii(char32_t c);

// Identifier classes of the ASCII characters, one table lookup each: the
// lexer asks them of nearly every byte of an identifier. Every byte has an
// entry, none past ASCII a class, so that a run of ASCII identifier bytes is
// found without a test for ASCII.
inline constexpr unsigned char kAsciiIdentStart = 1;
inline constexpr unsigned char kAsciiIdentContinue = 2;
struct AsciiIdentClasses {
  unsigned char of[256];
};
inline constexpr AsciiIdentClasses kAsciiIdentClasses = [] {
  AsciiIdentClasses t{};
  for (int c = 0; c < 128; ++c) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    bool digit = c >= '0' && c <= '9';
    t.of[c] = static_cast<unsigned char>((letter ? kAsciiIdentStart : 0) | (letter || digit ? kAsciiIdentContinue : 0));
  }
  return t;
}();

inline bool is_ident_start(char32_t c) {
  if (c < 0x80) return (kAsciiIdentClasses.of[c] & kAsciiIdentStart) != 0;
  return is_xid_start_nonascii(c);
}

inline bool is_ident_continue(char32_t c) {
  if (c < 0x80) return (kAsciiIdentClasses.of[c] & kAsciiIdentContinue) != 0;
  return is_xid_continue_nonascii(c);
}

}  // namespace syntax
