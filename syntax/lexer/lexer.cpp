/*
 * Turns Rust source text into a flat token stream in one forward pass, and span handles back into
 * lines and columns. lex() reduces CRLF to LF, runs a Lexer over the result and then gives that
 * same text to the SourceMap, because the recorded offsets count its bytes. run() skips the
 * preamble and calls step() until the text ends or an error is set; step() picks a scanner by the
 * first character, and the scanner must move pos_ forward or call fail(), or the loop would not
 * end. lex_tokens() takes the same path without a map, giving all tokens one fixed span.
 */
#include "lexer.hpp"

#include <cstring>

#include "unicode.hpp"
#include "../utf8.hpp"

namespace syntax {

namespace {

// Both markers lie above 0x1FFFFF, the largest value decode() can put together from four bytes, so
// neither can be mistaken for a decoded character.
constexpr char32_t kEnd = 0xFFFFFFFF;      // past the end of the text
constexpr char32_t kInvalid = 0xFFFFFFFE;  // a byte that starts no UTF-8 sequence

// The code point starting at byte `i` and its length in bytes.
char32_t decode(std::string_view s, size_t i, size_t& len) {
  // Stays 1 on every failure, so a caller that steps over a bad byte by `len` still advances.
  len = 1;
  if (i >= s.size()) return kEnd;
  unsigned char b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return b;
  size_t n;
  char32_t c;
  if ((b & 0xE0) == 0xC0) {
    n = 2;
    c = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3;
    c = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4;
    c = b & 0x07;
  } else {
    return kInvalid;
  }
  // A sequence cut off by the end of the text is invalid as a whole; the check also keeps the loop
  // below inside the text.
  if (i + n > s.size()) return kInvalid;
  for (size_t k = 1; k < n; ++k) {
    unsigned char x = static_cast<unsigned char>(s[i + k]);
    if ((x & 0xC0) != 0x80) return kInvalid;
    // Each continuation byte adds six bits: 0xC3 0xA9 starts with c = 0x03 and ends as (0x03 << 6)
    // | 0x29 = 0xE9.
    c = (c << 6) | (x & 0x3F);
  }
  len = n;
  return c;
}

// The six ASCII members are repeated in step() and skip_ascii_whitespace(), which handle them
// without decoding; the three lists have to agree. A no-break space (0xA0) is not in the set.
bool is_whitespace(char32_t c) {
  switch (c) {
    case ' ': case '\t': case '\n': case '\r': case 0x0B: case 0x0C:
    case 0x85: case 0x200E: case 0x200F: case 0x2028: case 0x2029:
      return true;
    default:
      return false;
  }
}

// The apostrophe is left out because quote() handles it. `/` is in, so callers have to rule out a
// comment first, as step() and punct() do.
bool is_punct_char(char c) {
  switch (c) {
    case '=': case '<': case '>': case '!': case '~': case '+': case '-': case '*': case '/': case '%':
    case '^': case '&': case '|': case '@': case '.': case ',': case ';': case ':': case '#': case '$':
    case '?':
      return true;
    default:
      return false;
  }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The doc text as the string literal the compiler makes of a doc comment:
// every character through `char::escape_debug`.
std::string doc_literal(std::string_view text) {
  // Both quote characters are escaped, so `it's` becomes `"it\'s"` with the outer quotes included.
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  const char* chars = text.data();
  for (size_t i = 0; i < text.size();) {
    // A run of printable ASCII that needs no escape goes in whole.
    size_t plain = i;
    while (plain < text.size() && chars[plain] >= 0x20 && chars[plain] < 0x7F && chars[plain] != '\\' &&
           chars[plain] != '\'' && chars[plain] != '"')
      ++plain;
    if (plain > i) {
      out.append(chars + i, plain - i);
      i = plain;
      continue;
    }
    size_t len;
    char32_t c = decode(text, i, len);
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\\': out += "\\\\"; break;
      case '\'': out += "\\'"; break;
      case '"': out += "\\\""; break;
      case 0: out += "\\0"; break;
      default:
        // An invalid byte has length 1, so a run of bad bytes gives one replacement character for
        // each byte.
        if (c == kInvalid) {
          append_unicode_escape(out, 0xFFFD);
        } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && is_debug_escaped_nonascii(c))) {
          append_unicode_escape(out, c);
        } else {
          append_utf8(out, c);
        }
    }
    i += len;
  }
  out += '"';
  return out;
}

// Whether a character literal's contents (between the quotes) are one
// character or one escape.
bool is_single_char(std::string_view body) {
  // Expects the contents as char_literal() cuts them out. That scan takes a backslash together
  // with the byte after it, so a body starting with a backslash has at least two bytes and body[1]
  // can be read.
  if (body.empty()) return false;
  if (body[0] != '\\') {
    size_t len;
    char32_t c = decode(body, 0, len);
    // The length test is what rejects a second character: in `ab` the first decodes with len 1
    // while the body has 2 bytes.
    return c != kInvalid && len == body.size() && c != '\'' && c != '\n' && c != '\t' && c != '\r';
  }
  if (body.size() == 2) {
    switch (body[1]) {
      case 'n': case 'r': case 't': case '\\': case '0': case '\'': case '"': return true;
      default: return false;
    }
  }
  if (body[1] == 'x') return body.size() == 4 && is_hex_digit(body[2]) && is_hex_digit(body[3]);
  if (body[1] == 'u') {
    if (body.size() < 5 || body[2] != '{' || body.back() != '}') return false;
    size_t digits = 0;
    for (size_t i = 3; i + 1 < body.size(); ++i) {
      if (body[i] == '_') continue;
      if (!is_hex_digit(body[i])) return false;
      ++digits;
    }
    return digits >= 1 && digits <= 6;
  }
  return false;
}

// For error messages: anything outside printable ASCII is shown as an escape, so a control or
// invisible character can still be recognised in the text.
std::string display_char(char32_t c) {
  std::string out;
  if (c >= 0x20 && c < 0x7F) {
    out += static_cast<char>(c);
  } else {
    append_unicode_escape(out, c == kInvalid ? 0xFFFD : c);
  }
  return out;
}

// Good for one run: run() moves the tokens and the error out. It keeps only a view of the source,
// which must stay alive and unchanged until run() returns.
class Lexer {
 public:
  Lexer(std::string_view src, SourceMap* map, Span fixed) : src_(src), map_(map), fixed_(fixed) {}

  TokenStream run(Opt<Error>& error) {
    // Real code averages about one token per five bytes, dense code one per three.
    out_.reserve(src_.size() / 3 + 16);
    if (map_) map_->reserve(src_.size() / 3 + 16);
    skip_preamble();
    while (!error_ && pos_ < src_.size()) step();
    // Delimiters still open at the end are reported once, at the innermost one, the last pushed.
    if (!error_ && !open_.empty())
      error_ = Error::at(out_[open_.back()].span, "this file contains an unclosed delimiter");
    if (error_) {
      // The tokens read before the error are dropped, so a caller sees either a whole stream or an
      // error with an empty one.
      error = std::move(error_);
      out_.clear();
    }
    return std::move(out_);
  }

 private:
  std::string_view src_;
  size_t pos_ = 0;
  SourceMap* map_;  // null for templates: every token carries fixed_
  Span fixed_;
  TokenStream out_;
  Vec<size_t> open_;  // indices in out_ of the unclosed Open tokens
  Opt<Error> error_;

  // Reading past the end gives a zero byte, so the scanners can look one to three bytes ahead
  // without testing the size; none of the characters they look for is zero.
  char byte(size_t i) const { return i < src_.size() ? src_[i] : '\0'; }
  char32_t at(size_t i) const {
    size_t len;
    return decode(src_, i, len);
  }

  // Each call with a map registers a new range, even for the same bytes. Tokens that are to share
  // a handle must share the Span, as doc_comment() does. The handle serves as both first and last
  // token of the span.
  Span span(size_t lo, size_t hi) {
    if (!map_) return fixed_;
    uint32_t h = map_->add(static_cast<uint32_t>(lo), static_cast<uint32_t>(hi));
    return Span{h, h, false};
  }

  void fail(size_t lo, size_t hi, std::string text) {
    // Only the first error is kept. pos_ is left alone, since run() stops as soon as error_ is
    // set; the range is registered like a token's, so describe_error() can find its position.
    if (!error_) error_ = Error::at(span(lo, hi), std::move(text));
  }

  void push(TokenKind kind, size_t lo, size_t hi) {
    Token& t = out_.emplace_back();
    t.kind = kind;
    t.span = span(lo, hi);
    t.text = std::string_view(src_.data() + lo, hi - lo);
  }

  // ---- what precedes the first token ----

  void skip_preamble() {
    // The byte-order mark has to go first, because the shebang test looks at pos_ and would
    // otherwise see the mark. The front matter comes last, so it may follow a shebang line.
    if (src_.substr(0, 3) == "\xEF\xBB\xBF") {
      pos_ = 3;
    }
    if (src_.substr(pos_, 2) == "#!" && !shebang_is_attribute()) {
      size_t eol = src_.find('\n', pos_);
      // Stops on the line feed, not after it; the whitespace skipping that follows takes it.
      pos_ = eol == std::string_view::npos ? src_.size() : eol;
    }
    skip_frontmatter();
  }

  // `#!` followed by `[` starts an inner attribute, not a shebang line.
  // Whitespace and plain comments may come between; a doc comment is a token
  // of its own, so before it the `#!` is a shebang.
  bool shebang_is_attribute() const {
    // Works on a local position, so when the answer is yes the `#!` and everything after it are
    // still lexed as tokens. `#!/usr/bin/env` gives false at the `/`, while `#! [allow(x)]` gives
    // true at the `[`.
    size_t p = pos_ + 2;
    while (p < src_.size()) {
      size_t len;
      char32_t c = decode(src_, p, len);
      if (is_whitespace(c)) {
        p += len;
      } else if (src_.substr(p, 2) == "//") {
        if (is_doc_line_comment(p)) return false;
        size_t eol = src_.find('\n', p);
        p = eol == std::string_view::npos ? src_.size() : eol;
      } else if (src_.substr(p, 2) == "/*") {
        if (is_doc_block_comment(p)) return false;
        p = block_comment_end(p);
        if (p == std::string_view::npos) return false;
      } else {
        return c == '[';
      }
    }
    return false;
  }

  // A block fenced by lines of three or more dashes at the very start.
  void skip_frontmatter() {
    size_t p = pos_;
    while (p < src_.size() && (src_[p] == ' ' || src_[p] == '\t' || src_[p] == '\n' || src_[p] == '\r')) ++p;
    // pos_ has not moved yet, so text without a fence is left to the token loop, leading
    // whitespace included.
    if (src_.substr(p, 3) != "---") return;
    size_t dashes = 0;
    while (byte(p + dashes) == '-') ++dashes;
    std::string fence(dashes, '-');
    size_t line = src_.find('\n', p);
    while (line != std::string_view::npos) {
      size_t start = line + 1;
      // The closing line must start with exactly as many dashes as the opening one: `---` is not
      // closed by `----`, nor `----` by `---`. Whatever follows the dashes on that line is skipped
      // with it.
      if (src_.substr(start, dashes) == fence && byte(start + dashes) != '-') {
        size_t eol = src_.find('\n', start);
        pos_ = eol == std::string_view::npos ? src_.size() : eol;
        return;
      }
      line = src_.find('\n', start);
    }
    fail(p, p + dashes, "unclosed frontmatter");
  }

  // ---- the token loop ----

  void step() {
    size_t len = 1;
    unsigned char b = static_cast<unsigned char>(src_[pos_]);
    // ASCII skips decode(), leaving len at 1. kInvalid is above 0x80, so a bad byte ends up in the
    // branch below and is reported there.
    char32_t c = b < 0x80 ? b : decode(src_, pos_, len);
    if (c >= 0x80) {
      if (is_whitespace(c)) {
        pos_ += len;
      } else if (c != kInvalid && is_ident_start(c)) {
        ident_or_prefixed();
      } else {
        fail(pos_, pos_ + len, c == kInvalid ? "invalid UTF-8" : "unknown start of token: " + display_char(c));
      }
      return;
    }
    char ch = static_cast<char>(c);
    switch (ch) {
      case ' ': case '\t': case '\n': case '\r': case 0x0B: case 0x0C: return skip_ascii_whitespace();
      case '(': open(Delimiter::Parenthesis); return;
      case '[': open(Delimiter::Bracket); return;
      case '{': open(Delimiter::Brace); return;
      case ')': close(Delimiter::Parenthesis, ')'); return;
      case ']': close(Delimiter::Bracket, ']'); return;
      case '}': close(Delimiter::Brace, '}'); return;
      case '\'': quote(); return;
      case '"': quoted_string(pos_, 0); return;
      case '/':
        if (byte(pos_ + 1) == '/') return line_comment();
        if (byte(pos_ + 1) == '*') return block_comment();
        // A `/` that starts no comment leaves the switch and is taken by punct() below.
        break;
      default:
        break;
    }
    if (is_digit(ch)) return number();
    // String, byte and raw prefixes are letters, so `b"x"` or `r#"x"#` also goes this way and is
    // told apart in ident_or_prefixed().
    if (is_ident_start(c)) return ident_or_prefixed();
    if (is_punct_char(ch)) return punct();
    fail(pos_, pos_ + 1, "unknown start of token: " + display_char(c));
  }

  // Indentation and line ends come in runs: one step for the whole run.
  void skip_ascii_whitespace() {
    const char* chars = src_.data();
    size_t size = src_.size();
    size_t p = pos_ + 1;
    while (p < size && (chars[p] == ' ' || chars[p] == '\n' || chars[p] == '\t' || chars[p] == '\r' ||
                        chars[p] == 0x0B || chars[p] == 0x0C))
      ++p;
    pos_ = p;
  }

  // A punct is joint when the next character, with nothing in between, is
  // another punct (a comment in between counts as whitespace; an apostrophe
  // starts a lifetime or a character, never a punct).
  void punct() {
    char next = byte(pos_ + 1);
    bool joint = is_punct_char(next) && !(next == '/' && (byte(pos_ + 2) == '/' || byte(pos_ + 2) == '*'));
    Token& t = out_.emplace_back();
    t.spacing = joint ? Spacing::Joint : Spacing::Alone;
    t.span = span(pos_, pos_ + 1);
    t.text = std::string_view(src_.data() + pos_, 1);
    ++pos_;
  }

  void open(Delimiter d) {
    // Taken before the token is added, so the size is the index the token will have. An index
    // stays valid when out_ grows, which a pointer would not.
    open_.push_back(out_.size());
    Token& t = out_.emplace_back();
    t.kind = TokenKind::Open;
    t.delimiter = d;
    // The group span covers just the opening delimiter for now; close() replaces it once the end
    // is known.
    t.span = t.group_span = span(pos_, pos_ + 1);
    ++pos_;
  }

  void close(Delimiter d, char ch) {
    if (open_.empty()) return fail(pos_, pos_ + 1, std::string("unexpected closing delimiter: `") + ch + "`");
    Token& opener = out_[open_.back()];
    if (opener.delimiter != d) return fail(pos_, pos_ + 1, std::string("mismatched closing delimiter: `") + ch + "`");
    Span own = span(pos_, pos_ + 1);
    Span group = map_ ? join(opener.span, own) : fixed_;
    // Must be written before the Close token is added: emplace_back may move the tokens, and
    // `opener` would then refer to freed memory.
    opener.group_span = group;
    open_.pop_back();
    Token& t = out_.emplace_back();
    t.kind = TokenKind::Close;
    t.delimiter = d;
    t.span = own;
    t.group_span = group;
    ++pos_;
  }

  // ---- identifiers and prefixed literals ----

  // An identifier is nearly always ASCII: a run of ASCII characters is one
  // tight loop over the bytes, and only a character past ASCII is decoded.
  void eat_ident_continue() {
    const auto* bytes = reinterpret_cast<const unsigned char*>(src_.data());
    const size_t size = src_.size();
    size_t p = pos_;
    for (;;) {
      while (p < size && (kAsciiIdentClasses.of[bytes[p]] & kAsciiIdentContinue) != 0) ++p;
      // The table has no class for bytes past ASCII, so the inner loop also stops at the first
      // byte of a longer character. An ASCII byte here ends the identifier; any other is decoded,
      // and the run goes on if it fits.
      if (p == size || bytes[p] < 0x80) break;
      size_t len;
      char32_t c = decode(src_, p, len);
      if (c == kInvalid || !is_ident_continue(c)) break;
      p += len;
    }
    pos_ = p;
  }

  // A suffix belongs to the literal before it, so callers run this before push(): `1u8` is one
  // token, not a number and an identifier.
  void suffix() {
    if (is_ident_start(at(pos_))) eat_ident_continue();
  }

  void ident_or_prefixed() {
    size_t start = pos_;
    char first = src_[pos_];
    char c1 = byte(pos_ + 1);
    char c2 = byte(pos_ + 2);
    if (first == 'r') {
      // `r#name` is a raw identifier and `r#"` a raw string; the character after the `#` decides.
      // The token keeps its `r#`, since push() starts at `start`.
      if (c1 == '#' && is_ident_start(at(pos_ + 2))) {
        pos_ += 2;
        eat_ident_continue();
        return push(TokenKind::Ident, start, pos_);
      }
      if (c1 == '#' || c1 == '"') return raw_string(start, 1);
    } else if (first == 'b' || first == 'c') {
      // Only `b` goes with a character literal. For `c'x'` the `c` becomes an identifier and the
      // apostrophe is read in the next step.
      if (first == 'b' && c1 == '\'') return char_literal(start, 1);
      if (c1 == '"') return quoted_string(start, 1);
      if (c1 == 'r' && (c2 == '"' || c2 == '#')) return raw_string(start, 2);
    }
    eat_ident_continue();
    push(TokenKind::Ident, start, pos_);
  }

  void quoted_string(size_t start, size_t prefix) {
    size_t p = start + prefix + 1;
    for (;;) {
      if (p >= src_.size()) return fail(start, start + prefix + 1, "unterminated double quote string");
      char c = src_[p++];
      if (c == '"') break;
      // Only an escaped backslash or quote has to be stepped over to find the end: in `"a\"b"` the
      // middle quote is skipped, and in `"\\"` the second backslash is, so the last quote closes.
      // Other escapes are not checked here.
      if (c == '\\' && (byte(p) == '\\' || byte(p) == '"')) ++p;
    }
    if (!no_bare_cr(start + prefix + 1, p - 1, "bare CR not allowed in string, use \\r instead")) return;
    pos_ = p;
    suffix();
    push(TokenKind::Literal, start, pos_);
  }

  // A carriage return left after CRLF line ends became LF is an error in
  // literals and doc comments (it would not survive being written out and
  // read again).
  bool no_bare_cr(size_t from, size_t to, const char* message) {
    // lex() has already turned CRLF into LF, but lex_tokens() passes its text as it is, so there a
    // CRLF inside a literal or doc comment is an error too.
    size_t cr = src_.substr(from, to - from).find('\r');
    if (cr == std::string_view::npos) return true;
    fail(from + cr, from + cr + 1, message);
    return false;
  }

  void raw_string(size_t start, size_t prefix) {
    size_t p = start + prefix;
    size_t hashes = 0;
    while (byte(p) == '#') {
      ++hashes;
      ++p;
    }
    if (byte(p) != '"') return fail(start, p + 1, "found invalid character; only `#` is allowed in raw string delimitation");
    if (hashes > 255) return fail(start, p, "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols");
    // `"` and the hashes (GCC 12 at -O3 misreads `"\"" + std::string(n, '#')`
    // as an overlapping copy).
    std::string terminator(hashes + 1, '#');
    terminator[0] = '"';
    // A quote with fewer hashes is content: for `r##"a"#b"##` the search is for `"##` and passes
    // over `"#`. Backslashes mean nothing in a raw string, so a plain search is enough.
    size_t end = src_.find(terminator, p + 1);
    if (end == std::string_view::npos) return fail(start, p + 1, "unterminated raw string");
    if (!no_bare_cr(p + 1, end, "bare CR not allowed in raw string")) return;
    pos_ = end + terminator.size();
    suffix();
    push(TokenKind::Literal, start, pos_);
  }

  // ---- apostrophes: lifetimes, labels, characters ----

  void quote() {
    size_t start = pos_;
    size_t len1;
    char32_t c1 = decode(src_, start + 1, len1);
    char32_t c2 = at(start + 1 + len1);
    bool starts_with_digit = c1 >= '0' && c1 <= '9';
    // The character after the first one decides: `'a'` has an apostrophe there and is a character,
    // `'a` followed by anything else is a lifetime. A digit is let through to get its own error
    // below.
    bool can_be_lifetime = c2 != '\'' && c1 != kInvalid && c1 != kEnd && (is_ident_start(c1) || starts_with_digit);
    if (!can_be_lifetime) return char_literal(start, 0);
    if (c1 == 'r' && c2 == '#' && is_ident_start(at(start + 3))) {
      pos_ = start + 3;
    } else {
      pos_ = start + 1 + len1;
    }
    eat_ident_continue();
    // Here more than one character stood before the apostrophe, as in `'ab'`.
    if (byte(pos_) == '\'') return fail(start, pos_ + 1, "character literal may only contain one codepoint");
    if (starts_with_digit) return fail(start, pos_, "lifetimes cannot start with a number");
    // The apostrophe is added before the name so that handles follow source order. The name starts
    // right after it, so `'r#x` gives the identifier `r#x`.
    out_.push_back(make_punct('\'', Spacing::Joint, span(start, start + 1)));
    push(TokenKind::Ident, start + 1, pos_);
  }

  // A character or byte literal; `prefix` is 1 for `b'…'`.
  void char_literal(size_t start, size_t prefix) {
    size_t body = start + prefix + 1;
    size_t p = body;
    size_t len1;
    char32_t c1 = decode(src_, p, len1);
    bool terminated = false;
    // One character directly followed by an apostrophe is settled here, before the scan below
    // could stop at it: `'/'` would otherwise look unterminated. `'''` also passes and is then
    // refused by is_single_char().
    if (c1 != '\\' && c1 != kEnd && at(p + len1) == '\'') {
      p += len1 + 1;
      terminated = true;
    } else {
      while (p < src_.size()) {
        char c = src_[p];
        if (c == '\'') {
          ++p;
          terminated = true;
          break;
        }
        // A slash or a line end most likely means the closing apostrophe was forgotten, so the
        // scan stops there and does not run on to an apostrophe far below.
        if (c == '/' || (c == '\n' && byte(p + 1) != '\'')) break;
        // A backslash takes the next byte along, so the middle apostrophe of `'\''` does not end
        // the literal.
        p += (c == '\\' && p + 1 < src_.size()) ? 2 : 1;
      }
    }
    if (!terminated)
      return fail(start, start + prefix + 1, prefix ? "unterminated byte constant" : "unterminated character literal");
    std::string_view contents = src_.substr(body, p - 1 - body);
    if (contents.empty()) return fail(start, p, "empty character literal");
    if (!is_single_char(contents)) return fail(start, p, "character literal may only contain one codepoint");
    pos_ = p;
    suffix();
    push(TokenKind::Literal, start, pos_);
  }

  // ---- numbers ----

  bool eat_digits(bool hex) {
    // Underscores are consumed but are not digits: `0x_` gives false and fails in number(),
    // `1_000` gives true.
    bool any = false;
    while (pos_ < src_.size()) {
      char c = src_[pos_];
      if (c == '_') {
        ++pos_;
      } else if (hex ? is_hex_digit(c) : is_digit(c)) {
        any = true;
        ++pos_;
      } else {
        break;
      }
    }
    return any;
  }

  bool exponent() {
    ++pos_;  // `e` or `E`
    if (byte(pos_) == '+' || byte(pos_) == '-') ++pos_;
    return eat_digits(false);
  }

  void number() {
    size_t start = pos_;
    char first = src_[pos_++];
    bool ok = true;
    if (first == '0') {
      char c = byte(pos_);
      if (c == 'b' || c == 'o' || c == 'x') {
        ++pos_;
        // With hex set, `e` counts as a digit, so `0x1e5` is read whole here and no exponent is
        // looked for in it.
        ok = eat_digits(c == 'x');
      } else if (is_digit(c) || c == '_') {
        eat_digits(false);
      }
    } else {
      eat_digits(false);
    }
    if (!ok) return fail(start, pos_, "no valid digits found for number");
    char c = byte(pos_);
    if (c == '.') {
      char32_t after = at(pos_ + 1);
      // The dot belongs to the number only if no second dot or identifier follows: `1..2` and
      // `1.foo` leave it as a punct, while `1.` and `1.5` take it.
      if (after != '.' && !is_ident_start(after)) {
        ++pos_;
        if (is_digit(byte(pos_))) {
          eat_digits(false);
          if (byte(pos_) == 'e' || byte(pos_) == 'E') ok = exponent();
        }
      }
    } else if (c == 'e' || c == 'E') {
      ok = exponent();
    }
    if (!ok) return fail(start, pos_, "expected at least one digit in exponent");
    suffix();
    push(TokenKind::Literal, start, pos_);
  }

  // ---- comments ----

  void line_comment() {
    size_t start = pos_;
    size_t eol = src_.find('\n', start);
    size_t end = eol == std::string_view::npos ? src_.size() : eol;
    pos_ = end;
    // pos_ is already past the comment, so a plain comment adds no token. The text starts after
    // the three marker bytes; `/// hi` keeps its leading space.
    if (is_doc_line_comment(start) && no_bare_cr(start, end, "bare CR not allowed in doc-comment"))
      doc_comment(start, end, byte(start + 2) == '!', src_.substr(start + 3, end - start - 3));
  }

  // `///` (not `////`) and `//!` at `p`.
  bool is_doc_line_comment(size_t p) const {
    return byte(p + 2) == '!' || (byte(p + 2) == '/' && byte(p + 3) != '/');
  }

  // `/**` (not `/***` or `/**/`) and `/*!` at `p`.
  bool is_doc_block_comment(size_t p) const {
    return byte(p + 2) == '!' || (byte(p + 2) == '*' && byte(p + 3) != '*' && byte(p + 3) != '/');
  }

  // The position after the block comment at `p`, nested comments included;
  // npos when it is not closed.
  size_t block_comment_end(size_t p) const {
    size_t depth = 0;
    while (p < src_.size()) {
      if (src_[p] == '/' && byte(p + 1) == '*') {
        ++depth;
        p += 2;
      } else if (src_[p] == '*' && byte(p + 1) == '/') {
        p += 2;
        if (--depth == 0) return p;
      } else {
        ++p;
      }
    }
    return std::string_view::npos;
  }

  void block_comment() {
    size_t start = pos_;
    size_t p = block_comment_end(start);
    if (p == std::string_view::npos) return fail(start, start + 2, "unterminated block comment");
    pos_ = p;
    if (is_doc_block_comment(start) && no_bare_cr(start, p, "bare CR not allowed in doc-comment"))
      doc_comment(start, p, byte(start + 2) == '!', src_.substr(start + 3, p - start - 5));
  }

  // `#[doc = "text"]`, or `#![…]` for an inner comment; all its tokens carry
  // the comment's span.
  void doc_comment(size_t lo, size_t hi, bool inner, std::string_view text) {
    // Registered once and copied to all the tokens. The brackets are opened and closed within this
    // call, so they never enter open_.
    Span s = span(lo, hi);
    out_.push_back(make_punct('#', Spacing::Alone, s));
    if (inner) out_.push_back(make_punct('!', Spacing::Alone, s));
    out_.push_back(make_open(Delimiter::Bracket, s));
    out_.push_back(make_ident("doc", s));
    out_.push_back(make_punct('=', Spacing::Alone, s));
    out_.push_back(make_literal(doc_literal(text), s));
    out_.push_back(make_close(Delimiter::Bracket, s));
  }
};

std::string normalize_newlines(std::string_view source) {
  std::string out;
  out.reserve(source.size());
  for (size_t i = 0; i < source.size(); ++i) {
    // Drops only the carriage return; the line feed is added on the next turn. A return with no
    // line feed after it is kept, so no_bare_cr() can still report it.
    if (source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n') continue;
    out += source[i];
  }
  return out;
}

std::string pos_text(SourcePos p) { return std::to_string(p.line) + ":" + std::to_string(p.column); }

}  // namespace

void SourceMap::set_text(std::string text) {
  text_ = std::move(text);
  line_starts_.assign(1, 0);
  const char* base = text_.data();
  const char* p = base;
  const char* end = base + text_.size();
  while (const void* nl = std::memchr(p, '\n', static_cast<size_t>(end - p))) {
    p = static_cast<const char*>(nl) + 1;
    line_starts_.push_back(static_cast<uint32_t>(p - base));
  }
}

SourcePos SourceMap::position(uint32_t offset) const {
  if (line_starts_.empty()) return SourcePos{};
  size_t lo = 0, hi = line_starts_.size();
  while (hi - lo > 1) {
    size_t mid = (lo + hi) / 2;
    // Keeps line_starts_[lo] at or below the offset and the entry at hi, if there is one, above
    // it, so lo ends as the line. With starts 0 and 3, offset 4 gives lo = 1 and position 2:2.
    if (line_starts_[mid] <= offset) lo = mid;
    else hi = mid;
  }
  // A byte-order mark is not a column.
  uint32_t from = line_starts_[lo];
  if (lo == 0 && text_.compare(0, 3, "\xEF\xBB\xBF") == 0 && offset >= 3) from = 3;
  uint32_t column = 1;
  // Continuation bytes add nothing, so a character of several bytes is one column. An offset
  // beyond the text counts up to its end.
  for (uint32_t i = from; i < offset && i < text_.size(); ++i)
    column += (static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80;
  return SourcePos{static_cast<uint32_t>(lo + 1), column};
}

SourcePos SourceMap::start(Span s) const {
  // s.lo and s.hi are handles into ranges_, not byte offsets; start() takes the beginning of the
  // first range, end() the end of the last.
  if (s.lo == 0 || s.lo >= ranges_.size()) return SourcePos{};
  return position(ranges_[s.lo].lo);
}

SourcePos SourceMap::end(Span s) const {
  if (s.hi == 0 || s.hi >= ranges_.size()) return SourcePos{};
  return position(ranges_[s.hi].hi);
}

std::string SourceMap::location(Span s) const { return pos_text(start(s)); }

std::string SourceMap::range_text(Span s) const { return pos_text(start(s)) + "-" + pos_text(end(s)); }

LexResult lex(std::string_view source) {
  LexResult result;
  std::string text = source.find("\r\n") != std::string_view::npos ? normalize_newlines(source) : std::string(source);
  Lexer lexer(text, &result.map, call_site());
  result.tokens = lexer.run(result.error);
  // Moved only after the run, because the lexer reads `text` through a view. Positions cannot be
  // worked out before this call.
  result.map.set_text(std::move(text));
  return result;
}

Opt<Error> lex_tokens(std::string_view text, Span all, TokenStream& out) {
  Opt<Error> error;
  Lexer lexer(text, nullptr, all);
  out = lexer.run(error);
  return error;
}

TokenStream lex_tokens(std::string_view text, Span all) {
  TokenStream out;
  // The error is dropped; the empty stream is the only sign of it.
  lex_tokens(text, all, out);
  return out;
}

std::string describe_error(const Error& error, const SourceMap& map) {
  std::string out;
  for (const ErrorMessage& m : error.messages) {
    if (!out.empty()) out += '\n';
    out += map.location(m.start) + ": " + m.text;
  }
  return out;
}

namespace {

const char* open_text(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis: return "(";
    case Delimiter::Brace: return "{";
    case Delimiter::Bracket: return "[";
    case Delimiter::None: return "";
  }
  return "";
}

const char* close_text(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis: return ")";
    case Delimiter::Brace: return "}";
    case Delimiter::Bracket: return "]";
    case Delimiter::None: return "";
  }
  return "";
}

}  // namespace

std::string to_text(const TokenStream& s) {
  std::string out;
  bool glue = true;  // no space before the next token
  for (const Token& t : s) {
    // Invisible delimiters are skipped before the spacing is touched, so `glue` still describes
    // the last token printed.
    if (t.kind == TokenKind::Open && t.delimiter == Delimiter::None) continue;
    if (t.kind == TokenKind::Close && t.delimiter == Delimiter::None) continue;
    if (!glue) out += ' ';
    switch (t.kind) {
      case TokenKind::Open: out += open_text(t.delimiter); break;
      case TokenKind::Close: out += close_text(t.delimiter); break;
      default: out += t.text; break;
    }
    // The apostrophe is tested by its text as well, so a lifetime prints as `'a` whatever spacing
    // its apostrophe carries. Brackets never glue: `f(x)` prints as `f ( x )`.
    glue = (t.kind == TokenKind::Punct && (t.spacing == Spacing::Joint || t.text == "'"));
  }
  return out;
}

}  // namespace syntax
