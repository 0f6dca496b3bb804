// The source lexer: Rust source text -> the token stream the compiler's
// proc_macro interface would hand over for it, with a map from span handles
// back to source positions. Used by tests, tools and quasi-quote templates;
// the macro itself receives its tokens from the host.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "../error.hpp"
#include "../opt.hpp"
#include "../token.hpp"
#include "../vec.hpp"

namespace syntax {

// A position in the source: 1-based line, 1-based column counted in
// characters (code points). The call site is 0:0.
struct SourcePos {
  uint32_t line = 0;
  uint32_t column = 0;
  friend bool operator==(const SourcePos&, const SourcePos&) = default;
};

// Source positions by span handle. Handle 0 is the call site. Tokens record
// byte offsets; lines and columns are worked out when asked for.
class SourceMap {
 public:
  SourceMap() : ranges_(1) {}
  // Registers the bytes [lo, hi) of the text and returns their handle.
  uint32_t add(uint32_t lo, uint32_t hi) {
    ranges_.push_back(ByteRange{lo, hi});
    return static_cast<uint32_t>(ranges_.size() - 1);
  }
  void reserve(size_t n) { ranges_.reserve(n); }
  size_t size() const { return ranges_.size(); }
  // The text the offsets point into (as lexed: line ends normalised).
  void set_text(std::string text);

  // Where the span's first token starts, and where its last one ends (the
  // position just after its last character). 0:0 for the call site and for
  // handles this map does not know.
  SourcePos start(Span s) const;
  SourcePos end(Span s) const;
  // "line:col" of the span's start.
  std::string location(Span s) const;
  // "line:col-line:col": the start of `lo` to the end of `hi`.
  std::string range_text(Span s) const;

 private:
  struct ByteRange {
    uint32_t lo, hi;
  };
  SourcePos position(uint32_t offset) const;

  Vec<ByteRange> ranges_;
  std::string text_;
  Vec<uint32_t> line_starts_;
};

struct LexResult {
  TokenStream tokens;  // balanced; empty when `error` is set
  SourceMap map;
  Opt<Error> error;
};

// Lexes a whole source file. Every source token gets a fresh span handle
// (1, 2, … in source order) registered in the map; a lifetime's apostrophe
// and name are two tokens with their own handles, and the tokens a doc
// comment turns into share the comment's handle. An Open token's span is its
// delimiter, its group_span runs from the opening to the closing delimiter
// (the Close token carries the same group_span). A leading byte-order mark,
// a shebang line and a front-matter block are skipped; CRLF line ends are
// read as LF, as the compiler does.
LexResult lex(std::string_view source);

// Lexes a template: every token carries `all` as span and group span; the
// map stays empty. On a lexing error `out` is left empty and the error
// (carrying `all`) is returned.
Opt<Error> lex_tokens(std::string_view text, Span all, TokenStream& out);
// The same for text known to be valid; an empty stream if it is not.
TokenStream lex_tokens(std::string_view text, Span all = call_site());

// "line:col: message" for each message of a lexing or parse error.
std::string describe_error(const Error& error, const SourceMap& map);

// Rust-like text of a stream, for tests and tools: tokens separated by one
// space except where a punct is joint to the next or a lifetime's apostrophe
// meets its name; invisible groups print as their contents.
std::string to_text(const TokenStream& s);

// Text joined to a std::string, for tests and tools (the core itself holds
// no std::string).
inline std::string operator+(std::string a, const Text& b) { return a.append(b.data(), b.size()); }
inline std::string operator+(const Text& a, std::string_view b) { return std::string(a.view()).append(b); }

}  // namespace syntax
