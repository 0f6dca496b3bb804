#include "token_bytes.hpp"

#include <string_view>
#include <vector>

namespace fuzz {

using syntax::Delimiter;
using syntax::Spacing;
using syntax::Span;
using syntax::Token;
using syntax::TokenKind;
using syntax::TokenStream;

namespace {

// What the attribute looks for and what its templates produce, with a few
// names that must never be mistaken for keywords.
constexpr std::string_view kIdents[64] = {
    "trait",  "impl",    "async",  "fn",     "self",  "Self",   "for",     "where",  "dyn",    "mut",         "const",
    "unsafe", "pub",     "crate",  "super",  "in",    "as",     "let",     "match",  "if",     "else",        "loop",
    "return", "move",    "ref",    "static", "type",  "struct", "enum",    "mod",    "use",    "extern",      "await",
    "Box",    "Pin",     "Future", "Send",   "Sync",  "Sized",  "Output",  "Vec",    "Option", "u8",          "str",
    "T",      "a",       "b",      "x",      "f",     "get",    "default", "auto",   "union",  "macro_rules", "r#async",
    "_",      "corvane", "__self", "life0",  "Clone", "Fn",     "café",    "r#Send", "core",
};

// Positions here are the encoded form, so reordering changes what existing inputs mean. At most 32
// entries fit the five index bits.
constexpr std::string_view kPuncts = "=<>!~+-*/%^&|@.,;:#$?'";

// Same limit of 32 entries; nearest_literal also names some by position, so new ones belong at the
// end.
constexpr std::string_view kLiterals[] = {
    "0",
    "1",
    "42u8",
    "1.5",
    "1e3",
    "0x1f",
    "1usize",
    "2.0f32",
    "\"s\"",
    "\"\"",
    "\"a\\\"b\\\\\"",
    "r\"raw\"",
    "r#\"raw\"#",
    "'c'",
    "'\\n'",
    "b'x'",
    "b\"bytes\"",
    "c\"c\"",
    "\"\xc3\xbcn\xc3\xaf\"",
    "'\xc3\xa9'",
    "br\"x\"",
    "\"line\\nbreak\"",
    "0b1010",
    "1_000",
    "\"{}\"",
};
constexpr size_t kLiteralCount = sizeof kLiterals / sizeof kLiterals[0];

constexpr std::string_view kIdentStart = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";
constexpr std::string_view kIdentRest = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_0123456789";

enum Tag : uint8_t { kIdentLow, kIdentHigh, kAlone, kJoint, kLiteral, kOpen, kClose, kSpecial };
constexpr uint8_t kSeparator = 0;
constexpr uint8_t kSpelt = 1;

// A joint `?`, at index 20 of kPuncts, becomes 3 * 32 + 20 = 116.
uint8_t byte(Tag tag, size_t low) { return static_cast<uint8_t>(tag << 5 | (low & 31)); }

// Good for one decode only, since the result is moved out and the separator flag is never reset.
class Decoder {
 public:
  Call decode(const uint8_t* data, size_t size) {
    TokenStream* out = &call_.item;
    for (size_t i = 0; i < size; ++i) {
      const uint8_t tag = data[i] >> 5, low = data[i] & 31;
      switch (tag) {
        case kIdentLow:
        // Two tags together span the 64 names, so the byte equals the table index: 36 is `Send`.
        case kIdentHigh: push(*out, TokenKind::Ident, kIdents[tag * 32 + low]); break;
        case kAlone:
        case kJoint: {
          Token& t = push(*out, TokenKind::Punct, kPuncts.substr(low % kPuncts.size(), 1));
          t.spacing = tag == kJoint ? Spacing::Joint : Spacing::Alone;
          break;
        }
        case kLiteral: push(*out, TokenKind::Literal, kLiterals[low % kLiteralCount]); break;
        case kOpen: open(*out, static_cast<Delimiter>(low & 3)); break;
        case kClose:
          // With nothing open the byte is skipped, which keeps groups balanced.
          if (!open_.empty()) close(*out);
          break;
        default:
          // Only the first separator counts; later ones, like unassigned low values, are ignored.
          if (low == kSeparator && !separated_) {
            // What was read so far becomes the arguments.
            while (!open_.empty()) close(*out);
            call_.args = std::move(call_.item);
            // `out` still points at this member, so it must be empty again before the item's
            // tokens arrive.
            call_.item.clear();
            separated_ = true;
          } else if (low == kSpelt && i + 1 < size) {
            // Lengths run from 1 to 32; input that ends early gives a shorter name, or none.
            const size_t len = data[++i] % 32 + 1;
            std::string text;
            for (size_t k = 0; k < len && i + 1 < size; ++k) {
              const uint8_t c = data[++i];
              text += k == 0 ? kIdentStart[c % kIdentStart.size()] : kIdentRest[c % kIdentRest.size()];
            }
            if (!text.empty()) push(*out, TokenKind::Ident, text);
          }
      }
    }
    while (!open_.empty()) close(*out);
    return std::move(call_);
  }

 private:
  // One counter serves both streams, so no two calls return the same handle and a group can be
  // found by its span.
  Span fresh() {
    const uint32_t h = call_.handles++;
    return Span{h, h, false};
  }
  Token& push(TokenStream& out, TokenKind kind, std::string_view text) {
    Token t;
    t.kind = kind;
    t.text = std::string(text);
    t.span = t.group_span = fresh();
    out.push_back(std::move(t));
    return out.back();
  }
  // The group's whole span gets a handle apart from the opening delimiter's own.
  void open(TokenStream& out, Delimiter d) {
    Token t;
    t.kind = TokenKind::Open;
    t.delimiter = d;
    t.span = fresh();
    t.group_span = fresh();
    out.push_back(t);
    open_.push_back(d);
  }
  void close(TokenStream& out) {
    Token t;
    t.kind = TokenKind::Close;
    // The delimiter comes from the innermost open group, not from the input byte, so pairs always
    // match.
    t.delimiter = open_.back();
    t.span = t.group_span = fresh();
    out.push_back(t);
    open_.pop_back();
  }

  Call call_;
  std::vector<Delimiter> open_;
  bool separated_ = false;
};

void encode_ident(std::string_view text, std::string& out) {
  for (size_t i = 0; i < 64; ++i) {
    if (kIdents[i] == text) {
      out += static_cast<char>(byte(static_cast<Tag>(i / 32), i % 32));
      return;
    }
  }
  bool spellable = !text.empty() && text.size() <= 32 && kIdentStart.find(text[0]) != std::string_view::npos;
  for (char c : text) spellable = spellable && kIdentRest.find(c) != std::string_view::npos;
  if (!spellable) {
    // `x` is in the table, so this recursion ends at once. Raw names outside the table land here
    // because of their `#`.
    encode_ident("x", out);
    return;
  }
  out += static_cast<char>(byte(kSpecial, kSpelt));
  out += static_cast<char>(text.size() - 1);
  // Indices are below the alphabet sizes, so the decoder's modulo leaves them unchanged.
  for (size_t k = 0; k < text.size(); ++k) out += static_cast<char>((k == 0 ? kIdentStart : kIdentRest).find(text[k]));
}

// Falls back on the first character to keep the kind of literal: `b'z'` becomes `b'x'`, and `77`
// becomes `1`.
size_t nearest_literal(std::string_view text) {
  for (size_t i = 0; i < kLiteralCount; ++i)
    if (kLiterals[i] == text) return i;
  switch (text.empty() ? '0' : text[0]) {
    case '"': return 8;
    case '\'': return 13;
    case 'b': return text.size() > 1 && text[1] == '\'' ? 15 : 16;
    case 'c': return 17;
    case 'r': return 11;
    default: return 1;
  }
}

void encode_stream(const TokenStream& tokens, std::string& out) {
  for (const Token& t : tokens) {
    switch (t.kind) {
      case TokenKind::Ident: encode_ident(t.text, out); break;
      case TokenKind::Punct: {
        size_t at = kPuncts.find(t.text);
        if (at == std::string_view::npos) at = 0;
        out += static_cast<char>(byte(t.spacing == Spacing::Joint ? kJoint : kAlone, at));
        break;
      }
      case TokenKind::Literal: out += static_cast<char>(byte(kLiteral, nearest_literal(t.text))); break;
      case TokenKind::Open: out += static_cast<char>(byte(kOpen, static_cast<size_t>(t.delimiter))); break;
      case TokenKind::Close: out += static_cast<char>(byte(kClose, 0)); break;
    }
  }
}

}  // namespace

Call decode(const uint8_t* data, size_t size) { return Decoder().decode(data, size); }

std::string encode(const TokenStream& args, const TokenStream& item) {
  std::string out;
  // Without a separator the decoder takes everything as the item, so empty arguments need no byte.
  if (!args.empty()) {
    encode_stream(args, out);
    out += static_cast<char>(byte(kSpecial, kSeparator));
  }
  encode_stream(item, out);
  return out;
}

}  // namespace fuzz
