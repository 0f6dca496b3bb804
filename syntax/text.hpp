// The text of one token, in 16 bytes: up to 15 bytes are kept inside it (every
// keyword, punct and nearly every identifier of real code), longer text
// (string literals, long names) in the current arena, or without one in a
// heap block of its own. A std::string
// would take twice the room in every token and every child slot of the tree,
// and twice the work to copy.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "arena.hpp"

namespace syntax {

class Text {
 public:
  Text() noexcept { bytes_[kTag] = 0; }
  explicit Text(std::string_view s) { init(s); }
  Text(const Text& other) { init(other.view()); }
  Text(Text&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.bytes_[kTag] = 0;
  }
  Text& operator=(const Text& other) {
    if (this != &other) *this = other.view();
    return *this;
  }
  Text& operator=(Text&& other) noexcept {
    if (this != &other) {
      release();
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
      other.bytes_[kTag] = 0;
    }
    return *this;
  }
  Text& operator=(std::string_view s) {
    Text copy(s);
    return *this = std::move(copy);
  }
  ~Text() { release(); }

  const char* data() const { return kept_outside() ? heap_data() : reinterpret_cast<const char*>(bytes_); }
  size_t size() const { return kept_outside() ? heap_size() : bytes_[kTag]; }
  bool empty() const { return size() == 0; }
  // Whether the bytes lie in an arena (and go with it).
  bool in_arena() const { return bytes_[kTag] == kArena; }
  char operator[](size_t i) const { return data()[i]; }
  std::string_view view() const { return std::string_view(data(), size()); }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
  std::string_view substr(size_t pos, size_t n = std::string_view::npos) const { return view().substr(pos, n); }
  size_t find(std::string_view s, size_t pos = 0) const { return view().find(s, pos); }
  size_t find_first_not_of(std::string_view s) const { return view().find_first_not_of(s); }

  void assign(const char* s, size_t n) { *this = std::string_view(s, n); }
  void clear() { *this = Text(); }

  friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
  friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
  friend std::string operator+(std::string a, const Text& b) { return a.append(b.data(), b.size()); }
  friend std::string operator+(const Text& a, std::string_view b) { return a.str().append(b); }
  // Written to a stream as its characters, without this header naming streams.
  template <class Stream>
  friend auto operator<<(Stream& out, const Text& t) -> decltype(out << std::string_view()) {
    return out << t.view();
  }

 private:
  static constexpr size_t kInline = 15;
  static constexpr size_t kTag = 15;       // the inline size, or kHeap
  static constexpr uint8_t kHeap = 0xff;   // the pointer, then the 32-bit size
  static constexpr uint8_t kArena = 0xfe;  // the same, the bytes owned by an arena

  bool kept_outside() const { return bytes_[kTag] >= kArena; }
  const char* heap_data() const {
    const char* p;
    std::memcpy(&p, bytes_, sizeof p);
    return p;
  }
  size_t heap_size() const {
    uint32_t n;
    std::memcpy(&n, bytes_ + sizeof(char*), sizeof n);
    return n;
  }
  void init(std::string_view s) {
    if (s.size() <= kInline) {
      std::memcpy(bytes_, s.data(), s.size());
      bytes_[kTag] = static_cast<uint8_t>(s.size());
      return;
    }
    Arena* arena = current_arena();
    char* p = arena != nullptr ? static_cast<char*>(arena->allocate(s.size())) : new char[s.size()];
    std::memcpy(p, s.data(), s.size());
    uint32_t n = static_cast<uint32_t>(s.size());
    std::memcpy(bytes_, &p, sizeof p);
    std::memcpy(bytes_ + sizeof p, &n, sizeof n);
    bytes_[kTag] = arena != nullptr ? kArena : kHeap;
  }
  void release() {
    if (bytes_[kTag] == kHeap) delete[] heap_data();
    bytes_[kTag] = 0;
  }

  uint8_t bytes_[16];
};

}  // namespace syntax
