// The output side of the C boundary: which groups go back as the host's own,
// and the records the bridge rebuilds the output from. Most output tokens are
// generated ones with the call-site span; the bridge would otherwise make
// each of them through the host's token API, one call at a time and in
// unoptimised code, so runs of them cross as source text the host lexes in
// one go.
#include <cstring>
#include <string_view>
#include <utility>

#include "entry.hpp"
#include "fault.hpp"

namespace corvane {
namespace {

using syntax::Delimiter;
using syntax::Spacing;
using syntax::Token;
using syntax::TokenKind;
using syntax::TokenStream;

constexpr uint8_t kSourceRecord = 5;

// Runs shorter than this cost the host more as a lexed text of their own than
// as single tokens.
constexpr size_t kShortestRun = 4;

// The small helpers on the way of every output token are declared inline
// and written field by field: the build's -Og inlines nothing larger.
inline bool at_call_site(const Token& t) {
  return t.span.lo == syntax::kCallSiteHandle && t.span.hi == syntax::kCallSiteHandle && !t.span.mixed_site &&
         !t.span.generated;
}

inline void set_record_span(CorvaneSpan& out, const syntax::Span& s) {
  out.lo = s.lo;
  out.hi = s.hi;
  out.hygiene = s.mixed_site ? kHygieneMixedSite : s.generated ? kHygieneCallSite : kHygieneAsGiven;
}

bool is_ascii_word(std::string_view s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  for (char c : s)
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Names that the host lexes back as the same identifier. Non-ASCII names are
// left to the host's own constructor (it normalises them), and so are raw
// names that cannot be raw.
inline bool is_raw(std::string_view name) { return name.size() > 1 && name[0] == 'r' && name[1] == '#'; }

bool lexes_as_ident(std::string_view text) {
  if (!is_raw(text)) return is_ascii_word(text);
  std::string_view name = text.substr(2);
  return is_ascii_word(name) && name != "_" && name != "crate" && name != "self" && name != "super" && name != "Self";
}

// Literals whose text lexes the same in every edition; a negative number is
// one literal here but two tokens as text.
bool lexes_as_literal(std::string_view text) { return !text.empty() && text[0] != '-' && text[0] != 'c'; }

// Whether leaf token `i`, at the call site, can be written as text inside a
// run, given whether the token after it can (`next_ok`). A joint punct keeps
// its spacing only when written against the punct that follows it, and the
// pair must not open a comment; a lifetime's apostrophe is joint to a plain
// name.
bool leaf_in_run(const TokenRefs& out, size_t i, bool next_ok) {
  const Token& t = *out[i];
  switch (t.kind) {
    case TokenKind::Ident: return lexes_as_ident(t.text);
    case TokenKind::Literal: return lexes_as_literal(t.text);
    case TokenKind::Punct: {
      if (t.text.size() != 1) return false;
      char c = t.text[0];
      if (t.spacing == Spacing::Alone) return c != '\'';
      if (!next_ok || i + 1 >= out.size()) return false;
      const Token& next = *out[i + 1];
      if (c == '\'') return next.is_ident() && !is_raw(next.text);
      if (!next.is_punct() || next.text[0] == '\'') return false;
      return !(c == '/' && (next.text[0] == '/' || next.text[0] == '*'));
    }
    default: return false;
  }
}

// For each token, whether it can go into a run: a leaf by leaf_in_run, an
// Open or Close when its whole group can (plain delimiters at the call site,
// every token inside in a run too). One pass from the end: a leaf needs the
// token after it, a group is known at its Open.
TokenFlags run_candidates(const TokenRefs& out) {
  TokenFlags ok(out.size());
  syntax::Vec<std::pair<size_t, bool>> close;  // (index of the Close, group fit so far)
  for (size_t i = out.size(); i-- > 0;) {
    const Token& t = *out[i];
    if (t.is_close()) {
      close.emplace_back(i, at_call_site(t));
      continue;
    }
    bool fits;
    if (t.is_open()) {
      auto [at, inside] = close.back();
      close.pop_back();
      fits = inside && t.delimiter != Delimiter::None && at_call_site(t) && t.group_span == syntax::call_site();
      if (fits) ok.set(at);
    } else {
      // The handle alone rules out the user's tokens, without a call. (After
      // a leaf, ok[i + 1] of a Close is not set yet and that of an Open is
      // its group's; leaf_in_run writes no leaf joint to either.)
      fits = t.span.lo == syntax::kCallSiteHandle && at_call_site(t) &&
             leaf_in_run(out, i, i + 1 < out.size() && ok[i + 1]);
    }
    if (fits) {
      ok.set(i);
    } else if (!close.empty()) {
      close.back().second = false;
    }
  }
  return ok;
}

char delimiter_char(Delimiter d, bool open) {
  switch (d) {
    case Delimiter::Parenthesis: return open ? '(' : ')';
    case Delimiter::Brace: return open ? '{' : '}';
    default: return open ? '[' : ']';
  }
}

// The runs of source text written so far, found again by their text: an
// open-addressing hash table of (offset << 32 | length) into the text, 0 for
// a free slot (a run is never empty). Far lighter to compile than a standard
// hash map, for the one lookup per run this needs.
class RunTable {
 public:
  // The offset of an earlier run with the text at [offset, offset + length)
  // of `text`; else that run is recorded and `offset` returned.
  uint32_t find_or_add(const syntax::Vec<char>& text, uint32_t offset, uint32_t length) {
    if (2 * (count_ + 1) > slots_.size()) grow(text);
    std::string_view run(text.data() + offset, length);
    size_t at = place(run);
    for (; slots_[at] != 0; at = (at + 1) & (slots_.size() - 1)) {
      if (view(text, slots_[at]) == run) return static_cast<uint32_t>(slots_[at] >> 32);
    }
    slots_[at] = uint64_t{offset} << 32 | length;
    ++count_;
    return offset;
  }

 private:
  static std::string_view view(const syntax::Vec<char>& text, uint64_t slot) {
    return std::string_view(text.data() + (slot >> 32), static_cast<uint32_t>(slot));
  }
  // FNV-1a: the runs are short and few, any spread will do.
  size_t place(std::string_view run) const {
    uint64_t h = 14695981039346656037u;
    for (char c : run) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211u;
    return static_cast<size_t>(h) & (slots_.size() - 1);
  }
  void grow(const syntax::Vec<char>& text) {
    syntax::Vec<uint64_t> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : 2 * old.size(), 0);
    for (uint64_t slot : old) {
      if (slot == 0) continue;
      size_t at = place(view(text, slot));
      while (slots_[at] != 0) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = slot;
    }
  }

  syntax::Vec<uint64_t> slots_;  // a power of two in size
  size_t count_ = 0;
};

// The short names written so far and where: an open-addressing hash table
// keyed by the 16 bytes of a name kept inside its token (its image), a free
// slot holding the empty text's image (a name is never empty). A name is
// compared as those two words, not byte by byte, since there is one lookup
// per identifier.
class NameTable {
 public:
  // The offset of an earlier name with this image; else the name is
  // recorded at `offset`, returned.
  uint32_t find_or_add(const syntax::Text::Image& name, uint32_t offset) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    size_t mask = slots_.size() - 1;
    for (size_t at = place(name) & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.name == kFree) {
        slot = Slot{name, offset};
        ++count_;
        return offset;
      }
      if (slot.name == name) return slot.offset;
    }
  }

 private:
  struct Slot {
    syntax::Text::Image name;
    uint32_t offset;
  };
  static constexpr syntax::Text::Image kFree = syntax::Text::image_of("");
  static size_t place(const syntax::Text::Image& name) {
    uint64_t h = (name.low ^ (name.high * 0x9E3779B97F4A7C15u)) * 0xC2B2AE3D27D4EB4Fu;
    return static_cast<size_t>(h >> 32);
  }
  void grow() {
    syntax::Vec<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{kFree, 0});
    size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.name == kFree) continue;
      size_t at = place(s.name) & mask;
      while (!(slots_[at].name == kFree)) at = (at + 1) & mask;
      slots_[at] = s;
    }
  }

  syntax::Vec<Slot> slots_;  // a power of two in size
  size_t count_ = 0;
};

class RecordWriter {
 public:
  // At most a record per token, and most tokens get one: room for them all
  // is made at once (less memory than growing by doubling, whose last step
  // holds the old records and twice their room together) and written in
  // order, then cut to what was written.
  RecordWriter(const TokenRefs& out, syntax::Vec<CorvaneToken>& records, syntax::Vec<char>& text)
      : out_(out), records_(records), next_(records.extend(out.size())), text_(text), used_(text.size()) {}

  void token(size_t i, uint8_t copied) {
    const Token& t = *out_[i];
    CorvaneToken& r = *next_++;
    r.kind = static_cast<uint8_t>(t.kind);
    r.delimiter = static_cast<uint8_t>(t.delimiter);
    r.spacing = static_cast<uint8_t>(t.spacing);
    r.copied = copied;
    set_record_span(r.span, t.span);
    set_record_span(r.group_span, t.group_span);
    r.text_offset = offset();
    if (!t.text.is_inline()) {
      put_long_text(t.text);
      r.text_len = offset() - r.text_offset;
      return;
    }
    r.text_len = static_cast<uint32_t>(t.text.size());
    // The same name is sent once: the bridge makes the identifier once and
    // copies it for every record that names that text, which is written
    // only the first time.
    if (t.kind == TokenKind::Ident) {
      uint32_t first = names_.find_or_add(t.text.image(), r.text_offset);
      if (first != r.text_offset) {
        r.text_offset = first;
        return;
      }
    }
    put_text(t.text);
  }

  bool run_empty() const { return run_length_ == 0; }

  // Ends the records and the text where the written ones end.
  void finish() {
    records_.resize(static_cast<size_t>(next_ - records_.data()));
    text_.resize(used_);
  }

  // Adds tokens [from, to) to the pending run.
  void extend_run(size_t from, size_t to) {
    if (run_length_ == 0) run_start_ = from;
    run_length_ += to - from;
  }

  // Writes the pending run, if any, as one source record when it is long
  // enough.
  void end_run(size_t end) {
    if (run_length_ != 0) write_run(end);
  }

 private:
  void write_run(size_t end) {
    if (run_length_ < kShortestRun) {
      for (size_t i = run_start_; i < end; ++i) token(i, 0);
    } else {
      CorvaneToken r{};
      r.kind = kSourceRecord;
      r.text_offset = offset();
      // A leading space keeps the host from reading a shebang or front matter.
      put_char(' ');
      for (size_t i = run_start_; i < end; ++i) source_text(*out_[i]);
      r.text_len = offset() - r.text_offset;
      // The same text is sent once: the host lexes it once and reuses the
      // tokens for every record that names it.
      uint32_t first = runs_.find_or_add(text_, r.text_offset, r.text_len);
      if (first != r.text_offset) {
        used_ = r.text_offset;
        r.text_offset = first;
      }
      *next_++ = r;
    }
    run_length_ = 0;
  }

  void source_text(const Token& t) {
    switch (t.kind) {
      case TokenKind::Open:
      case TokenKind::Close: put_char(delimiter_char(t.delimiter, t.is_open())); break;
      default:
        put_text(t.text);
        if (t.is_punct() && t.spacing == Spacing::Joint) return;
    }
    put_char(' ');
  }

  // The text goes into room made ahead in `text_`, cut to what was written at
  // the end: appends that each check for room, a call each in the build's
  // -Og, cost several times as much. A token's text is nearly always up to 15
  // bytes kept inside it, copied then as the 16 bytes it has, without a call to
  // memcpy (the bytes past the text go into room that the next text or
  // finish() overwrites).
  void put_text(const syntax::Text& text) {
    size_t n = text.size();
    if (n >= 16 || text_.size() - used_ < 16) return put_long_text(text);
    std::memcpy(text_.data() + used_, text.data(), 16);
    used_ += n;
  }
  void put_long_text(const syntax::Text& text) {
    if (text.empty()) return;  // before any room is made, `text_` has no bytes to point at
    if (text_.size() - used_ < text.size()) make_room(text.size());
    std::memcpy(text_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void put_char(char c) {
    if (used_ == text_.size()) make_room(1);
    text_[used_++] = c;
  }
  void make_room(size_t n) {
    size_t size = 2 * text_.size() < used_ + n + 256 ? used_ + n + 256 : 2 * text_.size();
    text_.extend(size - text_.size());
  }

  uint32_t offset() const {
    if (used_ > UINT32_MAX) raise_fault("output text over 4 GiB");
    return static_cast<uint32_t>(used_);
  }

  const TokenRefs& out_;
  syntax::Vec<CorvaneToken>& records_;
  CorvaneToken* next_;  // the next record's room
  syntax::Vec<char>& text_;
  size_t used_;  // of text_, the rest being room
  size_t run_start_ = 0;
  size_t run_length_ = 0;  // in tokens
  RunTable runs_;
  NameTable names_;
};

}  // namespace

namespace {

// The input groups by the handle of their span: an open-addressing hash
// table of (handle, index of the input Open), the first group in input
// order kept for a handle that several have. One lookup per output group.
class GroupTable {
 public:
  explicit GroupTable(size_t groups) : slots_(room_for(groups)) {}

  void add(uint32_t handle, size_t open) {
    size_t at = place(handle);
    while (slots_[at].open != 0 && slots_[at].handle != handle) at = (at + 1) & (slots_.size() - 1);
    if (slots_[at].open == 0) slots_[at] = Slot{handle, open + 1};
  }

  // The index of the input Open of the group with that handle, or npos.
  size_t find(uint32_t handle) const {
    for (size_t at = place(handle); slots_[at].open != 0; at = (at + 1) & (slots_.size() - 1))
      if (slots_[at].handle == handle) return slots_[at].open - 1;
    return kNone;
  }

  static constexpr size_t kNone = ~size_t{0};

 private:
  struct Slot {
    uint32_t handle;
    size_t open;  // index of the Open + 1; 0 for a free slot
  };
  // At most half full, a power of two in size.
  static size_t room_for(size_t groups) {
    size_t n = 16;
    while (n < 2 * groups) n *= 2;
    return n;
  }
  size_t place(uint32_t handle) const {
    return static_cast<size_t>((uint64_t{handle} * 0x9E3779B97F4A7C15u) >> 32) & (slots_.size() - 1);
  }

  syntax::Vec<Slot> slots_;
};

}  // namespace

TokenFlags copied_groups(const syntax::TokenBuffer& input, const TokenRefs& out) {
  const TokenStream& in = input.tokens();
  TokenFlags copied(out.size());
  size_t groups = 0;
  for (const Token& t : in) groups += t.kind == TokenKind::Open;
  GroupTable input_open(groups);
  for (size_t i = 0; i < in.size(); ++i)
    if (in[i].kind == TokenKind::Open) input_open.add(in[i].group_span.lo, i);
  size_t budget = 4 * (in.size() + out.size()) + 4096;
  for (size_t i = 0; i < out.size(); ++i) {
    const Token& t = *out[i];
    if (t.kind != TokenKind::Open) continue;
    size_t a = input_open.find(t.group_span.lo);
    if (a == GroupTable::kNone) continue;
    size_t a_end = input.partner(static_cast<uint32_t>(a));
    size_t b_end = i + (a_end - a);
    if (b_end >= out.size()) continue;
    size_t k = 0;
    while (k <= a_end - a && budget > 0 && in[a + k] == *out[i + k]) ++k, --budget;
    if (k <= a_end - a) continue;
    copied.set(i);
    i = b_end;
  }
  return copied;
}

namespace {

// The index of the Close matching the Open at `open`.
size_t matching_close(const TokenRefs& out, size_t open) {
  size_t depth = 0;
  for (size_t i = open; i < out.size(); ++i) {
    if (out[i]->is_open()) {
      ++depth;
    } else if (out[i]->is_close() && --depth == 0) {
      return i;
    }
  }
  return out.size();
}

}  // namespace

void write_records(const TokenRefs& out, const TokenFlags& copied, syntax::Vec<CorvaneToken>& records,
                   syntax::Vec<char>& text) {
  TokenFlags in_run = run_candidates(out);
  RecordWriter writer(out, records, text);
  for (size_t i = 0; i < out.size();) {
    const Token& t = *out[i];
    if (copied[i]) {
      writer.end_run(i);
      writer.token(i, 1);
      i = matching_close(out, i) + 1;
    } else if (in_run[i] && !(writer.run_empty() && t.is_punct('-'))) {
      // (A run never starts with `-`: the host would read `---` there as
      // front matter.)
      size_t next = t.is_open() ? matching_close(out, i) + 1 : i + 1;
      writer.extend_run(i, next);
      i = next;
    } else {
      writer.end_run(i);
      writer.token(i, 0);
      ++i;
    }
  }
  writer.end_run(out.size());
  writer.finish();
}

}  // namespace corvane
