// Unicode character classes the lexer needs (tables in unicode_tables.cpp).
#pragma once

namespace syntax {

// For code points at or above 0x80; ASCII is decided by the caller.
bool is_xid_start_nonascii(char32_t c);
bool is_xid_continue_nonascii(char32_t c);
// Characters Rust's `char::escape_debug` writes as `\u{…}`: not printable, or
// extending the previous grapheme.
bool is_debug_escaped_nonascii(char32_t c);

inline bool is_ident_start(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  return is_xid_start_nonascii(c);
}

inline bool is_ident_continue(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  return is_xid_continue_nonascii(c);
}

}  // namespace syntax
