// Token model shared by the whole core: spans, tokens and flat token streams.
#pragma once

#include <cstdint>
#include <string_view>

#include "text.hpp"
#include "vec.hpp"

namespace syntax {

// A span is a value: the host's handle of the first token it covers, the handle
// of the last one (equal for a single token), and how names carrying it
// resolve: as the host gave it, with the macro's own (mixed-site) hygiene, or
// at the call site. Handles index the host's span table; handle 0 is always
// the call site. Joining and re-resolving make new values without asking the
// host, so the core needs no span arena and stays reentrant; the host resolves
// each span once when it rebuilds the output.
//
// Both re-resolutions keep the location and give the token the expansion's
// own context, which is what the compiler's lints look at to tell the macro's
// tokens from the user's: a generated token placed at a written one is
// reported there, yet never linted as if the user had written it.
struct Span {
  uint32_t lo = 0;
  uint32_t hi = 0;
  bool mixed_site = false;
  bool generated = false;

  // Written out: the build's -Og inlines this one and not the defaulted one.
  friend bool operator==(const Span& a, const Span& b) {
    return a.lo == b.lo && a.hi == b.hi && a.mixed_site == b.mixed_site && a.generated == b.generated;
  }
};

inline constexpr uint32_t kCallSiteHandle = 0;
inline constexpr Span call_site() { return Span{kCallSiteHandle, kCallSiteHandle, false, false}; }
inline constexpr Span join(Span first, Span last) {
  return Span{first.lo, last.hi, first.mixed_site, first.generated};
}
inline constexpr Span resolved_at_mixed_site(Span s) {
  s.mixed_site = true;
  s.generated = false;
  return s;
}
// A generated token at the location of `s`, resolving at the call site. The
// call site itself, and a span already of the macro's own, stay as they are.
inline constexpr Span generated_at(Span s) {
  if (s.lo != kCallSiteHandle && !s.mixed_site) s.generated = true;
  return s;
}

enum class TokenKind : uint8_t { Ident, Punct, Literal, Open, Close };
enum class Delimiter : uint8_t { Parenthesis, Brace, Bracket, None };
enum class Spacing : uint8_t { Alone, Joint };

// One token of a flat stream. A delimited group is an Open token, the group's
// tokens, and the matching Close token.
//   Ident:   text is the identifier, keywords included; a raw identifier keeps "r#".
//   Punct:   text is one character; spacing says whether the next punct is joined.
//   Literal: text is the literal's source text ("a\n", 1u8, b'x', r#"…"#, 1.5e3).
//   Open/Close: delimiter set; span is the opening (or closing) delimiter's own
//            span and group_span the span of the whole group (what the host
//            sets when it rebuilds the group).
// A lifetime is a joint Punct '\'' followed by an Ident.
struct Token {
  TokenKind kind = TokenKind::Punct;
  Delimiter delimiter = Delimiter::None;
  Spacing spacing = Spacing::Alone;
  Span span;
  Span group_span;
  Text text;

  bool is_ident() const { return kind == TokenKind::Ident; }
  bool is_ident(std::string_view t) const { return kind == TokenKind::Ident && text == t; }
  bool is_punct() const { return kind == TokenKind::Punct; }
  bool is_punct(char c) const { return kind == TokenKind::Punct && text.is(c); }
  bool is_literal() const { return kind == TokenKind::Literal; }
  bool is_open() const { return kind == TokenKind::Open; }
  bool is_open(Delimiter d) const { return kind == TokenKind::Open && delimiter == d; }
  bool is_close() const { return kind == TokenKind::Close; }

  // Every field equal: kind, delimiter, spacing, both spans and the text.
  // Written out, as Span's: the build's -Og inlines this one and not the
  // defaulted one, which makes a call per field.
  friend bool operator==(const Token& a, const Token& b) {
    return a.kind == b.kind && a.delimiter == b.delimiter && a.spacing == b.spacing && a.span == b.span &&
           a.group_span == b.group_span && a.text == b.text;
  }
};

// A token owns nothing but what its text points to, which its bytes carry
// along wherever they go.
template <>
inline constexpr bool kMovesAsBytes<Token> = true;

using TokenStream = Vec<Token>;

Token make_ident(std::string_view text, Span span);
Token make_punct(char c, Spacing spacing, Span span);
Token make_literal(std::string_view text, Span span);
// An Open token whose own span and group span are both `span`.
Token make_open(Delimiter d, Span span);
Token make_close(Delimiter d, Span span);

// Appends `::` as two puncts, the first joint.
void append_path_sep(TokenStream& out, Span span);

// Index of the Close matching the Open at `open` (the stream must be balanced).
size_t matching_close(const TokenStream& s, size_t open);

}  // namespace syntax
