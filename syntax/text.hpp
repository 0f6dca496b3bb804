// The text of one token, in 16 bytes: up to 15 bytes are kept inside it (every
// keyword, punct and nearly every identifier of real code), longer text
// (string literals, long names) in the current arena, or without one in a
// heap block of its own. A std::string would take twice the room in every
// token and every child slot of the tree, and twice the work to copy.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "arena.hpp"

namespace syntax {

class Text {
 public:
  constexpr Text() noexcept : bytes_{} {}
  explicit Text(std::string_view s) { init(s); }
  // An inline text is copied as its 16 bytes; only a longer one allocates.
  Text(const Text& other) {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    if (kept_outside()) copy_outside();
  }
  Text(Text&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.clear_bytes();
  }
  // A longer text is copied before this one is released, so that a copy
  // that runs out of memory leaves this text as it was, not sharing the
  // other's block.
  Text& operator=(const Text& other) {
    if (this != &other) {
      if (other.kept_outside()) return *this = Text(other);
      release();
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    }
    return *this;
  }
  Text& operator=(Text&& other) noexcept {
    if (this != &other) {
      release();
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
      other.clear_bytes();
    }
    return *this;
  }
  // A short text is written over this one in place (the lexer assigns one
  // to every token); `s` may be a view of this text.
  Text& operator=(std::string_view s) {
    if (s.size() > kInline) {
      Text copy(s);
      return *this = std::move(copy);
    }
    uint8_t fresh[sizeof bytes_] = {};
    copy_short(fresh, s);
    release();
    std::memcpy(bytes_, fresh, sizeof bytes_);
    return *this;
  }
  ~Text() { release(); }

  const char* data() const { return kept_outside() ? outside_data() : reinterpret_cast<const char*>(bytes_); }
  size_t size() const { return kept_outside() ? outside_size() : bytes_[kTag]; }
  bool empty() const { return bytes_[kTag] == 0; }
  // Whether the text lies inside its 16 bytes, which are then a whole copy.
  bool is_inline() const { return !kept_outside(); }
  // Whether the bytes lie in an arena (and go with it).
  bool in_arena() const { return bytes_[kTag] == kArena; }
  char operator[](size_t i) const { return data()[i]; }
  std::string_view view() const {
    if (kept_outside()) return std::string_view(outside_data(), outside_size());
    return std::string_view(reinterpret_cast<const char*>(bytes_), bytes_[kTag]);
  }
  operator std::string_view() const { return view(); }
  std::string_view substr(size_t pos, size_t n = std::string_view::npos) const { return view().substr(pos, n); }
  size_t find(std::string_view s, size_t pos = 0) const { return view().find(s, pos); }
  size_t find_first_not_of(std::string_view s) const { return view().find_first_not_of(s); }

  // The pieces one after another, as one text (messages are made so).
  static Text joined(std::initializer_list<std::string_view> pieces);

  void assign(const char* s, size_t n) { *this = std::string_view(s, n); }
  void clear() { *this = Text(); }

  // Two inline texts are equal when their 16 bytes are: the bytes past the
  // text are always zero, and the size is the last byte.
  friend bool operator==(const Text& a, const Text& b) {
    if (a.kept_outside() || b.kept_outside()) return a.view() == b.view();
    uint64_t a0, a1, b0, b1;
    std::memcpy(&a0, a.bytes_, 8);
    std::memcpy(&a1, a.bytes_ + 8, 8);
    std::memcpy(&b0, b.bytes_, 8);
    std::memcpy(&b1, b.bytes_ + 8, 8);
    return a0 == b0 && a1 == b1;
  }
  friend bool operator==(const Text& a, std::string_view b) {
    std::string_view v = a.view();
    return v.size() == b.size() && (b.empty() || std::memcmp(v.data(), b.data(), b.size()) == 0);
  }
  // The 16 bytes as two words. Two texts of at most 15 bytes are equal when
  // their images are, and a longer text's image is never one of theirs: a
  // text is matched against fixed short ones (the keywords) without a call.
  struct Image {
    uint64_t low, high;
    friend constexpr bool operator==(const Image&, const Image&) = default;
  };
  Image image() const {
    Image i;
    std::memcpy(&i, bytes_, sizeof i);
    return i;
  }
  static constexpr Image image_of(std::string_view s) {
    struct Bytes {
      uint8_t b[16];
    } bytes = {};
    for (size_t i = 0; i < s.size() && i < kInline; ++i) bytes.b[i] = static_cast<uint8_t>(s[i]);
    bytes.b[kTag] = static_cast<uint8_t>(s.size());
    return std::bit_cast<Image>(bytes);
  }

  // Whether the text is the one character `c` (such a text is inline).
  bool is(char c) const { return bytes_[kTag] == 1 && bytes_[0] == static_cast<uint8_t>(c); }
  // Written to a stream as its characters, without this header naming streams.
  template <class Stream>
  friend auto operator<<(Stream& out, const Text& t) -> decltype(out << std::string_view()) {
    return out << t.view();
  }

 private:
  static constexpr size_t kInline = 15;
  static constexpr size_t kTag = 15;       // the inline size, kHeap or kArena
  static constexpr uint8_t kHeap = 0xff;   // the pointer, then the 32-bit size
  static constexpr uint8_t kArena = 0xfe;  // the same, the bytes owned by an arena

  bool kept_outside() const { return bytes_[kTag] >= kArena; }
  const char* outside_data() const {
    const char* p;
    std::memcpy(&p, bytes_, sizeof p);
    return p;
  }
  size_t outside_size() const {
    uint32_t n;
    std::memcpy(&n, bytes_ + sizeof(char*), sizeof n);
    return n;
  }
  void clear_bytes() { std::memset(bytes_, 0, sizeof bytes_); }
  void init(std::string_view s) {
    clear_bytes();
    if (s.size() <= kInline) return copy_short(bytes_, s);
    set_outside(s);
  }
  // Writes a text of at most kInline bytes and its size into zeroed bytes.
  // Copies of a fixed size, overlapping where the text is shorter, are a few
  // moves each; a copy of a variable size is a call.
  static void copy_short(uint8_t* to, std::string_view s) {
    const size_t n = s.size();
    const char* from = s.data();
    if (n >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
      to[0] = static_cast<uint8_t>(from[0]);
      to[n / 2] = static_cast<uint8_t>(from[n / 2]);
      to[n - 1] = static_cast<uint8_t>(from[n - 1]);
    }
    to[kTag] = static_cast<uint8_t>(n);
  }
  // The block is the text's own: a copy gets a block of its own.
  void copy_outside() { set_outside(std::string_view(outside_data(), outside_size())); }
  void set_outside(std::string_view s) { std::memcpy(make_outside(s.size()), s.data(), s.size()); }
  // Room for `size` bytes outside, which this text then holds (cleared bytes).
  char* make_outside(size_t size) {
    Arena* arena = current_arena();
    char* p = arena != nullptr ? static_cast<char*>(arena->allocate(size)) : new char[size];
    uint32_t n = static_cast<uint32_t>(size);
    std::memcpy(bytes_, &p, sizeof p);
    std::memcpy(bytes_ + sizeof p, &n, sizeof n);
    bytes_[kTag] = arena != nullptr ? kArena : kHeap;
    return p;
  }
  void release() {
    if (bytes_[kTag] == kHeap) release_heap();
  }
  void release_heap() {
    delete[] outside_data();
    clear_bytes();
  }

  uint8_t bytes_[16];
};

// The decimal digits of a number, held as long as this value lives.
class Decimal {
 public:
  explicit Decimal(uint64_t n) {
    do {
      digits_[--start_] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
  }
  std::string_view view() const { return std::string_view(digits_ + start_, sizeof digits_ - start_); }
  operator std::string_view() const { return view(); }

 private:
  char digits_[20];
  size_t start_ = sizeof digits_;
};

}  // namespace syntax
