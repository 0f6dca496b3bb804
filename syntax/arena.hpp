// Memory for one expansion's syntax tree. An expansion makes tens of small
// objects per method (nodes, child arrays, long token texts) and frees them
// all at its end; from an arena each is a pointer bump, and the end is the
// release of a few large blocks instead of a walk that frees every object.
//
// What is made while an arena is current (ArenaScope) lives in it: nodes,
// arrays of child slots, and token texts too long to sit inside their token.
// Everything else (token streams, strings, the result) comes from the heap as
// always, and without a current arena so do trees: tests, tools and the
// process-lifetime templates build their trees on the heap.
//
// The arena's blocks are all of one size, and recycled as large arrays on
// the heap are (take_room).
//
// The arena's objects are never destroyed one by one: an array of child slots
// in an arena holds only what was made with it, in the same arena, so that
// dropping such an array or a node in it drops everything below at once. So
// a tree is made and changed only while its own arena is current, and dies
// before the arena does.
#pragma once

#include <bit>
#include <cstddef>

namespace syntax {

// Heap room for large arrays and arena blocks, recycled on each thread. A
// tool parses file after file, and the compiler calls the macro once per
// annotated item: each file or expansion makes its token arrays and its
// arena's blocks anew, and freed, the large ones would go back to the system
// and every page of them would fault in again for the next. So room of more
// than 32 KB up to 4 MB is made in powers of two, and what a thread frees of
// it is kept for its next request of the same size, up to a few MB (the rest
// is freed, as is all of it when the thread ends).
inline constexpr std::size_t kSmallestRecycled = 64 * 1024;
inline constexpr std::size_t kLargestRecycled = 4 * 1024 * 1024;
constexpr bool is_recycled(std::size_t bytes) { return bytes > kSmallestRecycled / 2 && bytes <= kLargestRecycled; }
// The size of the room take_room gives for `bytes`.
constexpr std::size_t room_size(std::size_t bytes) { return is_recycled(bytes) ? std::bit_ceil(bytes) : bytes; }

// Heap room of room_size(bytes), which `bytes` is then.
void* take_room(std::size_t& bytes);
// Takes back room that take_room gave: `bytes` is any size of the same
// room_size (an array of whole elements in it tells their size).
void give_room(void* room, std::size_t bytes);

// Under AddressSanitizer no freed room is kept, so that a use of it (of an
// ended arena's room) is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define CORVANE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANE_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef CORVANE_ADDRESS_SANITIZER
inline constexpr bool kKeepsFreedRoom = false;
#else
inline constexpr bool kKeepsFreedRoom = true;
#endif

#if defined(_MSC_VER) && !defined(__clang__)
#define CORVANE_NOT_INLINED __declspec(noinline)
#else
#define CORVANE_NOT_INLINED [[gnu::noinline]]
#endif

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();

  // Room for `bytes`, aligned for any object of the tree. Nearly every
  // request is small room cut from the current block or taken back from
  // its list, inline; the rest is a call.
  void* allocate(std::size_t bytes) {
    bytes = rounded(bytes);
    if (bytes > kLargestSmall) return allocate_large(bytes);
    Free*& free = free_[bytes / kAlign];
    if (free != nullptr) {
      Free* room = free;
      free = room->next;
      return room;
    }
    if (static_cast<std::size_t>(end_ - next_) < bytes) return allocate_from_new_block(bytes);
    void* room = next_;
    next_ += bytes;
    return room;
  }
  // Room no longer used, of the size it was asked with: small room goes to a
  // list for its size, to be taken again by the next request of that size
  // (a child array that grows leaves its old room behind); large room goes
  // back to the heap.
  void release(void* room, std::size_t bytes);

 private:
  static constexpr std::size_t kAlign = 8;
  // Room up to this size is cut from the blocks; larger room (the member list
  // of a very wide trait) is a heap block of its own.
  static constexpr std::size_t kLargestSmall = 4096;
  // The rest of a block left unused when the next request does not fit is a
  // few percent of it at most.
  static constexpr std::size_t kBlock = kSmallestRecycled;
  // A size rounded up to the alignment; no room is empty.
  static constexpr std::size_t rounded(std::size_t bytes) {
    return bytes == 0 ? kAlign : (bytes + kAlign - 1) & ~(kAlign - 1);
  }

  struct Block {
    Block* next;
  };
  // Heads the heap block of large room, linked both ways to be unlinked.
  struct Large {
    Large* prev;
    Large* next;
  };
  struct Free {
    Free* next;
  };

  void* allocate_large(std::size_t bytes);
  void release_large(void* room);
  // Kept a call even where the compiler sees its body (the core is one
  // unit), so that the inline path stays as small as it is.
  CORVANE_NOT_INLINED void* allocate_from_new_block(std::size_t bytes);

  char* next_ = nullptr;
  char* end_ = nullptr;
  Block* blocks_ = nullptr;
  Large* large_ = nullptr;
  Free* free_[kLargestSmall / kAlign + 1] = {};
};

// The arena of the expansion running on this thread, or null.
Arena* current_arena();

// Makes `arena` (or none: the heap) current for its lifetime and then puts
// back the one before, so that nested scopes and other threads each keep
// their own.
class ArenaScope {
 public:
  explicit ArenaScope(Arena* arena);
  ArenaScope(const ArenaScope&) = delete;
  ArenaScope& operator=(const ArenaScope&) = delete;
  ~ArenaScope();

 private:
  Arena* previous_;
};

}  // namespace syntax
