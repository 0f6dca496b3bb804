/*
 * Builds a flat token buffer whose groups can be skipped in one jump, and moves parse positions
 * over it. Keywords are recognised through tables made at compile time, and each identifier's word
 * is stored beside its token, so later tests compare stored values. Cursors step tree by tree and
 * answer look-ahead tests; a failed look-ahead gathers what was expected and words one error.
 * ParseState enters and leaves groups, remembering the first token left unread in one, and
 * finish_complete_parse turns that record, or tokens remaining at the top level, into an error.
 */
#include "cursor.hpp"

namespace syntax {

namespace {

// The longest word's size.
constexpr unsigned kLongestWord = 11;

// For each first byte and size, the words of that size beginning with it:
// kWords[first, last), none for most identifiers.
struct WordIndex {
  uint8_t first[128][kLongestWord + 1] = {};
  uint8_t last[128][kLongestWord + 1] = {};
};

constexpr WordIndex make_word_index() {
  WordIndex index;
  for (unsigned i = 0; i < kWordCount; ++i) {
    auto b = static_cast<uint8_t>(kWords[i].text[0]);
    unsigned size = kWords[i].size;
    // A `last` of 0 means no word was entered yet, so `first` is set once while `last` keeps
    // growing. Byte order does not group by size: were "as", "async", "at" rows 0 to 2, size 2
    // would get the range 0 to 3, with "async" inside it. The image comparison in Word::find turns
    // such rows down.
    if (index.last[b][size] == 0) index.first[b][size] = static_cast<uint8_t>(i);
    index.last[b][size] = static_cast<uint8_t>(i + 1);
  }
  return index;
}

constexpr bool words_in_byte_order() {
  for (unsigned i = 1; i < kWordCount; ++i)
    if (!(std::string_view(kWords[i - 1].text) < std::string_view(kWords[i].text))) return false;
  for (const WordInfo& w : kWords)
    if (std::string_view(w.text).size() != w.size || w.size > kLongestWord) return false;
  return true;
}
// The index relies on this: words sharing a first byte lie together, and a size above kLongestWord
// would fall outside its tables.
static_assert(words_in_byte_order(), "kWords: in byte order, each with its size");

constexpr WordIndex kWordIndex = make_word_index();

struct WordImages {
  Text::Image of[kWordCount];
};

constexpr WordImages make_word_images() {
  WordImages images{};
  for (unsigned i = 0; i < kWordCount; ++i) images.of[i] = Text::image_of(kWords[i].text);
  return images;
}

constexpr WordImages kWordImages = make_word_images();

}  // namespace

Word Word::find(const Text& text) {
  size_t size = text.size();
  // Keeps both table indexes in range; the size is tested first because an empty text has no first
  // byte.
  if (size == 0 || size > kLongestWord || static_cast<unsigned char>(text[0]) >= 128) return Word();
  auto b = static_cast<uint8_t>(text[0]);
  Text::Image image = text.image();
  for (unsigned i = kWordIndex.first[b][size]; i < kWordIndex.last[b][size]; ++i) {
    // A word's number is its row plus one.
    if (kWordImages.of[i] == image) return Word(static_cast<uint8_t>(i + 1));
  }
  return Word();
}

TokenBuffer::TokenBuffer(TokenStream tokens) : tokens_(std::move(tokens)) {
  info_.reserve(tokens_.size());
  Vec<uint32_t> open;
  // One info per token, in order, so an index into `tokens_` also fits `info_`.
  for (const Token& t : tokens_) push_info(info_, open, t);
}

uint32_t TokenBuffer::count_in_group(uint32_t open, char punct, char next) const {
  uint32_t close = partner(open), count = 0;
  for (uint32_t i = open + 1; i < close; ++i) {
    // Reading `i + 1` stays in bounds, since it is at most `close`.
    if (info_[i].punct == punct && (next == 0 || (at(i).spacing == Spacing::Joint && info_[i + 1].punct == next)))
      ++count;
    // Jumps to the nested group's Close, which the loop then steps past: in `(a, (b, c), d)` two
    // commas are counted, not three.
    if (at(i).kind == TokenKind::Open) i = partner(i);
  }
  return count;
}

uint32_t Cursor::ahead(unsigned n) const {
  uint32_t i = pos;
  for (; n > 0 && i < end; --n) {
    // In `a (b c) d`, two trees ahead of `a` is `d`: one step to the Open, then one past its
    // Close.
    i = buffer->at(i).kind == TokenKind::Open ? buffer->partner(i) + 1 : i + 1;
  }
  return i;
}

Cursor Cursor::next() const {
  Cursor c = *this;
  if (c.pos < c.end) c.pos = token().kind == TokenKind::Open ? buffer->partner(pos) + 1 : pos + 1;
  return c;
}

Cursor Cursor::inside() const {
  uint32_t close = buffer->partner(pos);
  // The Close's index becomes `end`, and its span the place where end-of-input errors point.
  return Cursor{buffer, pos + 1, close, buffer->at(close).span};
}

Span Cursor::span() const { return at_end() ? scope : token().span; }

namespace {

// The first token of `t`, looking through invisible groups; null when an
// invisible group holds nothing.
const Token* visible(const TokenBuffer& b, const Token* t) {
  while (t != nullptr && t->kind == TokenKind::Open && t->delimiter == Delimiter::None) {
    // `t` must point into this buffer's tokens, as its index comes from pointer subtraction.
    uint32_t i = static_cast<uint32_t>(t - b.tokens().data()) + 1;
    t = b.at(i).kind == TokenKind::Close ? nullptr : &b.at(i);
  }
  return t;
}

}  // namespace

bool Cursor::peek_ident(unsigned n) const {
  const Token* t = visible(*buffer, peek(n));
  return t != nullptr && t->kind == TokenKind::Ident;
}

bool Cursor::peek_keyword(Word word, unsigned n) const {
  const Token* t = visible(*buffer, peek(n));
  return t != nullptr && buffer->word(static_cast<uint32_t>(t - buffer->tokens().data())) == word;
}

bool Cursor::peek_lifetime() const {
  // Tests the tokens as they stand: a lifetime wrapped in an invisible group does not match.
  return punct() == '\'' && pos + 1 < end && buffer->at(pos + 1).kind == TokenKind::Ident;
}

bool Cursor::peek_joint_rest(std::string_view op) const {
  size_t size = op.size();
  if (pos + size > end) return false;
  // The last character's own spacing is not tested, so `..` also matches at the start of `..=`; a
  // caller that tells them apart must try the longer one first.
  for (uint32_t k = 1; k < size; ++k) {
    if (buffer->at(pos + k - 1).spacing != Spacing::Joint || buffer->punct(pos + k) != op[k]) return false;
  }
  return true;
}

bool Cursor::peek_group(Delimiter d) const { return !at_end() && token().is_open(d); }

bool Cursor::peek_literal() const {
  const Token* t = visible(*buffer, peek(0));
  return t != nullptr && t->kind == TokenKind::Literal;
}

Error error_at(const Cursor& at, std::string_view text) {
  if (at.at_end()) return Error::at(at.scope, Text::joined({"unexpected end of input, ", text}));
  return Error::at(at.span(), text);
}

void Lookahead::expect(std::string_view text, bool quoted) {
  // Alternatives past kMaxExpected are dropped, and the message lists only the first ones.
  if (count_ < kMaxExpected) expected_[count_++] = Expected{text, quoted};
}

bool Lookahead::peek_keyword(Word word) {
  if (at_.peek_keyword(word)) return true;
  expect(word.text(), true);
  return false;
}

bool Lookahead::peek_punct(std::string_view op) {
  if (at_.peek_punct(op)) return true;
  expect(op, true);
  return false;
}

bool Lookahead::check(bool matched, std::string_view display) {
  if (!matched) expect(display, false);
  return matched;
}

Error Lookahead::error() const {
  if (count_ == 0) return error_at(at_, "unexpected token");
  Vec<char> text;
  append_text(text, count_ <= 2 ? "expected " : "expected one of: ");
  for (unsigned i = 0; i < count_; ++i) {
    if (i > 0) append_text(text, count_ == 2 ? " or " : ", ");
    if (expected_[i].quoted) text.push_back('`');
    append_text(text, expected_[i].text);
    if (expected_[i].quoted) text.push_back('`');
  }
  return error_at(at_, std::string_view(text.data(), text.size()));
}

Cursor ParseState::enter_group() {
  // Taken before the cursor moves inside, while it still stands on the Open.
  Cursor outer = cursor.next();
  cursor = cursor.inside();
  return outer;
}

void ParseState::leave_group(Cursor outer) {
  if (!cursor.at_end() && !leftover_) {
    // Must run before the cursor is restored: inside the group, `cursor.end` is the index of its
    // Close, which tells the delimiter. Nested groups are left first, so an inner leftover wins
    // over an outer one.
    leftover_ = Leftover{cursor.span(), cursor.buffer->at(cursor.end).delimiter};
  }
  cursor = outer;
}

ParseState ParseState::fork() const {
  ParseState copy(cursor);
  // The depth is carried over so that look-ahead counts against the same nesting limit.
  copy.depth = depth;
  return copy;
}

namespace {

const char* leftover_text(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis: return "unexpected token, expected `)`";
    case Delimiter::Brace: return "unexpected token, expected `}`";
    case Delimiter::Bracket: return "unexpected token, expected `]`";
    case Delimiter::None: return "unexpected token";
  }
  return "unexpected token";
}

// The span of the first token left at this level, looking into invisible
// groups (an empty one counts as nothing). The buffer is flat, so the walk
// needs no recursion however deeply such groups nest.
bool first_remaining(Cursor c, Span& found) {
  for (uint32_t i = c.pos; i < c.end; ++i) {
    const Token& t = c.buffer->at(i);
    bool invisible = t.delimiter == Delimiter::None && (t.kind == TokenKind::Open || t.kind == TokenKind::Close);
    if (invisible) continue;
    found = t.span;
    return true;
  }
  return false;
}

}  // namespace

Error leftover_error(const Leftover& left) { return Error::at(left.span, leftover_text(left.delimiter)); }

bool finish_complete_parse(ParseState& state) {
  if (state.failed()) return false;
  // Checked before the remaining tokens, so a leftover inside a group is reported in preference to
  // trailing ones.
  if (const auto& left = state.leftover()) {
    state.fail(leftover_error(*left));
    return false;
  }
  Span rest;
  if (first_remaining(state.cursor, rest)) {
    state.fail(Error::at(rest, "unexpected token"));
    return false;
  }
  return true;
}

}  // namespace syntax
