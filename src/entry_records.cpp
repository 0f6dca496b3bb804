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

// The record's hygiene by the span's (mixed_site, generated).
constexpr uint32_t kHygieneOf[2][2] = {{kHygieneAsGiven, kHygieneCallSite}, {kHygieneMixedSite, kHygieneMixedSite}};

inline void set_record_span(CorvaneSpan& out, const syntax::Span& s) {
  out.lo = s.lo;
  out.hi = s.hi;
  out.hygiene = kHygieneOf[s.mixed_site][s.generated];
}

// Per byte: 1 for a letter or `_`, 2 for a digit, 0 for any other (non-ASCII
// bytes included).
constexpr struct WordBytes {
  uint8_t of[256] = {};
  constexpr WordBytes() {
    for (int c = 0; c < 256; ++c)
      of[c] = c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? 1 : c >= '0' && c <= '9' ? 2 : 0;
  }
} kWordBytes;

bool is_ascii_word(std::string_view s) {
  if (s.empty() || kWordBytes.of[static_cast<unsigned char>(s[0])] != 1) return false;
  for (char c : s)
    if (kWordBytes.of[static_cast<unsigned char>(c)] == 0) return false;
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
bool lexes_as_literal(const syntax::Text& text) { return !text.empty() && text[0] != '-' && text[0] != 'c'; }

// Whether a punct at the call site can be written as text inside a run,
// given the token after it when that one can go into the run too. A joint
// punct keeps its spacing only when written against the punct that follows
// it, and the pair must not open a comment; a lifetime's apostrophe is joint
// to a plain name.
bool punct_in_run(const Token& t, const Token* next) {
  if (t.text.size() != 1) return false;
  char c = t.text[0];
  if (t.spacing == Spacing::Alone) return c != '\'';
  if (next == nullptr) return false;
  if (c == '\'') return next->is_ident() && !is_raw(next->text);
  if (!next->is_punct() || next->text[0] == '\'') return false;
  return !(c == '/' && (next->text[0] == '/' || next->text[0] == '*'));
}

// What the writer does at each token it comes to, one byte per token and
// one past the end.
enum Plan : uint8_t {
  kOwnRecord,   // a record of its own
  kCopiedOpen,  // the Open of a copied group: its record stands for the group
  kInRun,       // a leaf or a whole group that can go into a run
  kPastTheEnd,  // the byte past the last token
};

// The plan: copied groups by `copied`; a leaf in a run when its text lexes
// back as the same token (punct_in_run for a punct), a group when it is whole
// at the call site (plain delimiters, its Close and every token inside able
// to go into a run too, copied or not). A Close is only ever come to after
// its group's Open went as a record, so its own byte says so.
//
// Only call-site tokens can go into a run, and most output tokens are the
// user's: each stretch of consecutive call-site tokens is planned on its own,
// every other token being a record of its own (or a copied group's Open).
// A group that does not end inside the stretch where it starts holds a token
// of another span, so it does not fit.
syntax::Vec<uint8_t> make_plan(const TokenRefs& out, const TokenFlags& copied) {
  // Compared as an object: the build's -Og would make the value anew at
  // every comparison.
  static constexpr syntax::Span kCallSite = syntax::call_site();
  const size_t n = out.size();
  const Token* const* tokens = out.data();
  syntax::Vec<uint8_t> plan;
  uint8_t* what = plan.extend(n + 1);
  what[n] = kPastTheEnd;
  syntax::Vec<size_t> closes;  // of the groups around, innermost last
  for (size_t start = 0; start < n;) {
    const Token& first = *tokens[start];
    if (!(first.span == kCallSite)) {
      what[start] = first.kind == TokenKind::Open && copied[start] ? kCopiedOpen : kOwnRecord;
      ++start;
      continue;
    }
    size_t end = start + 1;
    while (end < n && tokens[end]->span == kCallSite) ++end;
    // One pass from the stretch's end: a leaf needs the token after it, and
    // a group is known at its Open, once all it holds has been seen; it fits
    // when no token that does not lies between its Open and its Close.
    closes.clear();
    size_t misfit = end;  // the first token after `i` that cannot go into a run
    for (size_t i = end; i-- > start;) {
      const Token& t = *tokens[i];
      bool fits = true;
      switch (t.kind) {
        case TokenKind::Close: break;
        case TokenKind::Open:
          fits = !closes.empty() && misfit > closes.back() && t.delimiter != Delimiter::None &&
                 t.group_span == kCallSite;
          break;
        case TokenKind::Ident: fits = lexes_as_ident(t.text); break;
        case TokenKind::Literal: fits = lexes_as_literal(t.text); break;
        // (A Close or an Open after a punct goes to punct_in_run as a leaf
        // would: no punct is written joint to either.)
        case TokenKind::Punct: fits = punct_in_run(t, misfit != i + 1 ? tokens[i + 1] : nullptr); break;
      }
      if (!fits) misfit = i;
      if (t.kind == TokenKind::Close) {
        closes.push_back(i);
        what[i] = kOwnRecord;
      } else if (t.kind == TokenKind::Open) {
        if (!closes.empty()) closes.pop_back();
        what[i] = copied[i] ? kCopiedOpen : fits ? kInRun : kOwnRecord;
      } else {
        what[i] = fits ? kInRun : kOwnRecord;
      }
    }
    start = end;
  }
  return plan;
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
  // FNV-1a over eight bytes at a time: the runs are short and few, any
  // spread will do.
  size_t place(std::string_view run) const {
    uint64_t h = 14695981039346656037u;
    size_t i = 0;
    for (; i + 8 <= run.size(); i += 8) {
      uint64_t word;
      std::memcpy(&word, run.data() + i, 8);
      h = (h ^ word) * 1099511628211u;
    }
    for (; i < run.size(); ++i) h = (h ^ static_cast<unsigned char>(run[i])) * 1099511628211u;
    return static_cast<size_t>(h ^ (h >> 29)) & (slots_.size() - 1);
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

// The records, written in one pass over the output with all a record needs
// done in place (the build's -Og makes a call of every helper): a token
// inside a pending run costs a step, one outside it a record.
class RecordWriter {
 public:
  // At most a record per token, and most tokens get one: room for them all
  // is made at once (less memory than growing by doubling, whose last step
  // holds the old records and twice their room together) and written in
  // order, then cut to what was written.
  RecordWriter(const TokenRefs& out, syntax::Vec<CorvaneToken>& records, syntax::Vec<char>& text)
      : out_(out),
        records_(records),
        next_(records.extend(out.size())),
        text_(text),
        used_(text.size()) {
    std::memset(punct_at_, 0xff, sizeof punct_at_);
  }

  // Goes by the plan: a copied group as its Open's record; runs as a source
  // record when long enough, else as their tokens' own records; every other
  // token as its record.
  void write(const syntax::Vec<uint8_t>& plan) {
    const Token* const* tokens = out_.data();
    const uint8_t* what = plan.data();
    // Tokens before this go as records of their own: those of a run too
    // short to be worth a text.
    size_t plain_until = 0;
    for (size_t i = 0;;) {
      uint8_t copied_group = 0;
      if (i >= plain_until) {
        // (A run never starts with `-`: the host would read `---` there as
        // front matter.)
        if (what[i] == kInRun && !tokens[i]->is_punct('-')) {
          size_t end = run_end(what, i);
          if (end - i >= kShortestRun) {
            write_run(i, end);
            i = end;
            continue;
          }
          plain_until = end;
        } else if (what[i] == kPastTheEnd) {
          break;
        } else {
          copied_group = what[i] == kCopiedOpen ? 1 : 0;
        }
      }
      const Token& t = *tokens[i];
      CorvaneToken& r = *next_++;
      r.kind = static_cast<uint8_t>(t.kind);
      r.delimiter = static_cast<uint8_t>(t.delimiter);
      r.spacing = static_cast<uint8_t>(t.spacing);
      r.copied = copied_group;
      set_record_span(r.span, t.span);
      set_record_span(r.group_span, t.group_span);
      r.text_offset = static_cast<uint32_t>(used_);
      r.text_len = static_cast<uint32_t>(t.text.size());
      i = copied_group ? matching_close(i) + 1 : i + 1;
      switch (t.kind) {
        case TokenKind::Open:
        case TokenKind::Close: break;
        case TokenKind::Ident:
          if (t.text.is_inline()) {
            // The same name is sent once: the bridge makes the identifier
            // once and copies it for every record that names that text,
            // which is written only the first time.
            r.text_offset = names_.find_or_add(t.text.image(), r.text_offset);
            if (r.text_offset == used_) put_text(t.text);
            break;
          }
          put_text(t.text);
          break;
        case TokenKind::Punct:
          // A punct's character is written once too.
          if (t.text.size() == 1) {
            uint32_t& first = punct_at_[static_cast<unsigned char>(t.text[0])];
            if (first == kNotWritten) {
              first = r.text_offset;
              put_text(t.text);
            }
            r.text_offset = first;
            break;
          }
          put_text(t.text);
          break;
        case TokenKind::Literal: put_text(t.text); break;
      }
    }
    if (used_ > UINT32_MAX) raise_fault("output text over 4 GiB");
    records_.resize(static_cast<size_t>(next_ - records_.data()));
    text_.resize(used_);
  }

 private:
  // The end of the run starting at `start`: the tokens and whole groups
  // after it that the plan puts in runs.
  size_t run_end(const uint8_t* what, size_t start) const {
    size_t i = start;
    while (what[i] == kInRun) i = out_[i]->is_open() ? matching_close(i) + 1 : i + 1;
    return i;
  }

  // The index of the Close matching the Open at `open`.
  size_t matching_close(size_t open) const {
    size_t depth = 0;
    for (size_t i = open;; ++i) {
      if (out_[i]->is_open()) {
        ++depth;
      } else if (out_[i]->is_close() && --depth == 0) {
        return i;
      }
    }
  }

  // Tokens [start, end) as one source record.
  void write_run(size_t start, size_t end) {
    CorvaneToken r{};
    r.kind = kSourceRecord;
    r.text_offset = offset();
    // A leading space keeps the host from reading a shebang or front matter.
    put_char(' ');
    for (size_t i = start; i < end; ++i) {
      const Token& t = *out_[i];
      // Room for the token's text and the space after it, and for the 16
      // bytes put_text copies of a short text.
      if (text_.size() - used_ < t.text.size() + 17) make_room(t.text.size() + 17);
      switch (t.kind) {
        case TokenKind::Open:
        case TokenKind::Close: text_[used_++] = delimiter_char(t.delimiter, t.is_open()); break;
        default:
          put_text(t.text);
          if (t.is_punct() && t.spacing == Spacing::Joint) continue;
      }
      text_[used_++] = ' ';
    }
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

  // The text goes into room made ahead in `text_`, cut to what was written at
  // the end: appends that each check for room, a call each in the build's
  // -Og, cost several times as much. A token's text is nearly always up to 15
  // bytes kept inside it, copied then as the 16 bytes it has, without a call to
  // memcpy (the bytes past the text go into room that the next text or
  // the end overwrites).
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
  RunTable runs_;
  NameTable names_;
  // Where each punct character was written, if it was.
  static constexpr uint32_t kNotWritten = UINT32_MAX;
  uint32_t punct_at_[256];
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

TokenFlags copied_groups(const syntax::TokenBuffer& input, const TokenRefs& out, const OpenIndices& opens) {
  const TokenStream& in = input.tokens();
  TokenFlags copied(out.size());
  size_t groups = 0;
  for (const Token& t : in) groups += t.kind == TokenKind::Open;
  GroupTable input_open(groups);
  for (size_t i = 0; i < in.size(); ++i)
    if (in[i].kind == TokenKind::Open) input_open.add(in[i].group_span.lo, i);
  size_t budget = 4 * (in.size() + out.size()) + 4096;
  const Token* const* tokens = out.data();
  const size_t n = out.size();
  size_t after = 0;  // the first token after the last copied group
  for (uint32_t i : opens) {
    if (i < after) continue;
    size_t a = input_open.find(tokens[i]->group_span.lo);
    if (a == GroupTable::kNone) continue;
    size_t length = input.partner(static_cast<uint32_t>(a)) - a + 1;
    if (i + length > n) continue;
    const Token* from = &in[a];
    const Token* const* to = tokens + i;
    size_t k = 0;
    while (k < length && budget > 0 && from[k] == *to[k]) ++k, --budget;
    if (k < length) continue;
    copied.set(i);
    after = i + length;
  }
  return copied;
}

void write_records(const TokenRefs& out, const TokenFlags& copied, syntax::Vec<CorvaneToken>& records,
                   syntax::Vec<char>& text) {
  RecordWriter(out, records, text).write(make_plan(out, copied));
}

}  // namespace corvane
