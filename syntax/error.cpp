#include "error.hpp"

#include "utf8.hpp"

namespace syntax {

TokenStream render_compile_errors(const Error& error) {
  TokenStream out;
  out.reserve(error.messages.size() * 10);
  for (const ErrorMessage& m : error.messages) {
    append_path_sep(out, m.start);
    out.push_back(make_ident("core", m.start));
    append_path_sep(out, m.start);
    out.push_back(make_ident("compile_error", m.start));
    out.push_back(make_punct('!', Spacing::Alone, m.start));
    out.push_back(make_open(Delimiter::Brace, m.end));
    out.push_back(make_literal(string_literal(m.text), m.end));
    out.push_back(make_close(Delimiter::Brace, m.end));
  }
  return out;
}

namespace {

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when the bytes
// there are not well-formed UTF-8 (overlong forms and surrogates included).
size_t decode_utf8(std::string_view s, size_t i, uint32_t& c) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xe ? 3 : (b >> 3) == 0x1e ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  c = len == 1 ? b : len == 2 ? (b & 0x1fu) : len == 3 ? (b & 0x0fu) : (b & 0x07u);
  for (size_t k = 1; k < len; ++k) {
    unsigned char cont = static_cast<unsigned char>(s[i + k]);
    if ((cont >> 6) != 0x2) return 0;
    c = (c << 6) | (cont & 0x3fu);
  }
  static constexpr uint32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kMinForLength[len] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return 0;
  return len;
}

// Characters that reorder text on screen; rustc refuses them unescaped in
// literals, so they are written as escapes (the value stays the same).
bool is_bidi_control(uint32_t c) { return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069); }

}  // namespace

Text string_literal(std::string_view text) {
  Vec<char> out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (size_t i = 0; i < text.size();) {
    uint32_t c = 0;
    size_t len = decode_utf8(text, i, c);
    if (len == 0) {
      // Not UTF-8: the byte cannot appear in a Rust string, so it becomes the
      // replacement character rather than an unreadable literal.
      append_unicode_escape(out, 0xfffd);
      ++i;
      continue;
    }
    switch (c) {
      case '"': append_text(out, "\\\""); break;
      case '\\': append_text(out, "\\\\"); break;
      case '\n': append_text(out, "\\n"); break;
      case '\r': append_text(out, "\\r"); break;
      case '\t': append_text(out, "\\t"); break;
      case '\0': append_text(out, "\\0"); break;
      default:
        if (c < 0x20 || c == 0x7f || is_bidi_control(c)) {
          append_unicode_escape(out, c);
        } else {
          append_text(out, text.substr(i, len));
        }
    }
    i += len;
  }
  out.push_back('"');
  return Text(std::string_view(out.data(), out.size()));
}

}  // namespace syntax
