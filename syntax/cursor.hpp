// Parse cursors over a token buffer, the expectation list, and the
// complete-parse rule (leftover tokens become errors).
#pragma once

#include <string_view>

#include "error.hpp"
#include "opt.hpp"
#include "token.hpp"
#include "vec.hpp"
#include "word.hpp"

namespace syntax {

// A balanced token stream with each delimiter's partner precomputed, and
// what the grammar asks of each token worked out once: an identifier's word,
// a punct's character.
class TokenBuffer {
 public:
  // What the grammar asks of one token: a delimiter's partner, an
  // identifier's word, a punct's character.
  struct Info {
    uint32_t partner = 0;
    Word word;
    char punct = 0;
  };

  explicit TokenBuffer(TokenStream tokens);
  // Tokens whose infos the caller worked out as it made them, by push_info,
  // so that the tokens are gone over once: the C boundary does so as it
  // reads its records.
  TokenBuffer(TokenStream tokens, Vec<Info> info) : tokens_(std::move(tokens)), info_(std::move(info)) {}
  // Appends the info of `t`, the token after those `info` has, and sets a
  // group's partners both ways at its Close; `open` holds the Opens not
  // closed yet, innermost last (a stray Close has no partner). Inline: it
  // runs for every token read.
  static void push_info(Vec<Info>& info, Vec<uint32_t>& open, const Token& t) {
    Info about;
    switch (t.kind) {
      case TokenKind::Open: open.push_back(static_cast<uint32_t>(info.size())); break;
      case TokenKind::Close:
        if (!open.empty()) {
          info[open.back()].partner = static_cast<uint32_t>(info.size());
          about.partner = open.back();
          open.pop_back();
        }
        break;
      case TokenKind::Ident: about.word = Word::find(t.text); break;
      case TokenKind::Punct:
        if (t.text.size() == 1) about.punct = t.text[0];
        break;
      case TokenKind::Literal: break;
    }
    info.push_bytes(&about);
  }
  const TokenStream& tokens() const { return tokens_; }
  const Token& at(uint32_t i) const { return tokens_[i]; }
  uint32_t size() const { return static_cast<uint32_t>(tokens_.size()); }
  // For an Open token the index of its Close, and the reverse.
  uint32_t partner(uint32_t i) const { return info_[i].partner; }
  // The word of an identifier; none for any other token.
  Word word(uint32_t i) const { return info_[i].word; }
  // The character of a punct; 0 for any other token.
  char punct(uint32_t i) const { return info_[i].punct; }
  // How many times `punct` (joined to a following `next`, when one is given)
  // stands at the top level of the group opened at `open`: what the parser
  // counts to give a list its room at once.
  uint32_t count_in_group(uint32_t open, char punct, char next = 0) const;

 private:
  TokenStream tokens_;
  Vec<Info> info_;
};

// A position inside one level of a buffer: [pos, end) never crosses the
// level's closing delimiter. `scope` is the span end-of-input errors carry:
// the call site at top level, the closing delimiter inside a group. Copying a
// cursor is the cheap way to look ahead.
struct Cursor {
  const TokenBuffer* buffer = nullptr;
  uint32_t pos = 0;
  uint32_t end = 0;
  Span scope = call_site();

  static Cursor top(const TokenBuffer& b) { return Cursor{&b, 0, b.size(), call_site()}; }

  bool at_end() const { return pos >= end; }
  // The token at this position, which must exist.
  const Token& token() const { return buffer->at(pos); }
  // The token `n` trees ahead at this level, or null past the end.
  const Token* peek(unsigned n = 0) const {
    uint32_t i = n == 0 ? pos : ahead(n);
    return i < end ? &buffer->at(i) : nullptr;
  }
  // The position after the tree at this position (a group counts as one tree).
  Cursor next() const;
  // Inside the group at this position (which must be an Open token).
  Cursor inside() const;
  // The span errors at this position carry: the token's span (an opening
  // delimiter's own span for a group), or `scope` at the end.
  Span span() const;

  // The word of the identifier at this position, or `n` trees ahead at this
  // level; none past the end or for any other token (an invisible group is
  // not looked through).
  Word word() const { return pos < end ? buffer->word(pos) : Word(); }
  Word word(unsigned n) const {
    uint32_t i = n == 0 ? pos : ahead(n);
    return i < end ? buffer->word(i) : Word();
  }
  // The character of the punct at this position; 0 at the end or for any
  // other token.
  char punct() const { return at_end() ? 0 : buffer->punct(pos); }

  // Token tests; invisible groups are looked through (their first token counts).
  bool peek_ident(unsigned n = 0) const;
  bool peek_keyword(Word word, unsigned n = 0) const;
  bool peek_lifetime() const;
  // `op` of one to three punct characters, joint to each other. Nearly every
  // test fails at the first character, which is told without a call.
  bool peek_punct(std::string_view op) const {
    if (op.empty() || pos >= end || buffer->punct(pos) != op[0]) return false;
    return op.size() == 1 || peek_joint_rest(op);
  }
  bool peek_group(Delimiter d) const;
  bool peek_literal() const;

 private:
  // The position `n` trees ahead at this level; `end` or more past it.
  uint32_t ahead(unsigned n) const;
  // The characters of `op` after its first, which matched, joint to it.
  bool peek_joint_rest(std::string_view op) const;
};

struct Leftover {
  Span span;
  Delimiter delimiter;
};

// "unexpected token, expected `)`" (or `}`, `]`, nothing for an invisible
// group) at the first token a group was left with.
Error leftover_error(const Leftover& left);

// "unexpected end of input, " + text at the scope span when the cursor is at
// its end, else `text` at the cursor's token.
Error error_at(const Cursor& at, std::string_view text);

// Collects display texts of what could have come at one position, and turns
// them into one error: "expected A", "expected A or B", "expected one of: A, B, C".
// The texts are kept as views until an error is asked for, since nearly every
// look-ahead finds one of its alternatives: operators, keywords and displays
// must outlive the look-ahead (they are literals).
class Lookahead {
 public:
  explicit Lookahead(const Cursor& at) : at_(at) {}
  bool peek_keyword(Word word);
  bool peek_punct(std::string_view op);
  // A test the caller made itself; `display` is recorded when it failed.
  bool check(bool matched, std::string_view display);
  Error error() const;

 private:
  struct Expected {
    std::string_view text;
    bool quoted;  // an operator or keyword, shown in backticks
  };
  void expect(std::string_view text, bool quoted);

  Cursor at_;
  // More alternatives than any rule has at one position.
  static constexpr unsigned kMaxExpected = 8;
  Expected expected_[kMaxExpected];
  unsigned count_ = 0;
};

// Parser state shared by all grammar rules: the cursor, the first error (later
// failures never replace it), the first leftover record of a group, and the
// nesting depth. A speculative look-ahead is a copy of the whole state; a
// copy's leftover record is its own and never counts for the original.
class ParseState {
 public:
  explicit ParseState(Cursor c) : cursor(c) {}

  Cursor cursor;

  bool failed() const { return error_.has_value(); }
  const Error& error() const { return *error_; }
  Error take_error() { return std::move(*error_); }
  void fail(Error e) {
    if (!error_) error_ = std::move(e);
  }
  // "expected …" at the cursor, with the end-of-input rule.
  void fail_expected(std::string_view text) { fail(error_at(cursor, Text::joined({"expected ", text}))); }

  // Enters the group at the cursor (which must be an Open of `d`) and returns
  // the outer cursor to restore afterwards; the cursor then walks the inside.
  Cursor enter_group();
  // Leaves a group entered with enter_group: tokens still unread inside are
  // recorded (only the first record counts) and the cursor goes back outside.
  void leave_group(Cursor outer);

  const Opt<Leftover>& leftover() const { return leftover_; }
  // A copy for look-ahead: same cursor and depth, no error, no leftover record.
  ParseState fork() const;

  int depth = 0;

 private:
  Opt<Error> error_;
  Opt<Leftover> leftover_;
};

// After a value was parsed from the top level of a stream: applies the
// leftover record ("unexpected token, expected `)`" and its brace, bracket and
// invisible-group forms) and then the top-level rule ("unexpected token" at
// the first remaining token, looking into invisible groups). Returns false
// with the error recorded in `state` when either applies or parsing failed.
bool finish_complete_parse(ParseState& state);

}  // namespace syntax
