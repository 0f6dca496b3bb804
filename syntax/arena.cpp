#include "arena.hpp"

#include <bit>
#include <new>

namespace syntax {

namespace {

thread_local Arena* t_current = nullptr;

// How much freed room a thread keeps at most.
constexpr std::size_t kKeptBytes = kKeepsFreedRoom ? 8 * 1024 * 1024 : 0;

constexpr int kFirstPower = std::countr_zero(kSmallestRecycled);
constexpr int kPowers = std::countr_zero(kLargestRecycled) - kFirstPower + 1;

struct KeptRoom {
  KeptRoom* next;
};
// The freed room a thread keeps: for each power of two, a list of rooms of
// that size. Trivially destructible, so that it is still there, closed, for
// room freed after the thread's thread_local objects are gone (by a static
// object, at exit).
struct KeptRooms {
  KeptRoom* first[kPowers];
  std::size_t bytes;
  bool closed;
};
thread_local KeptRooms t_kept = {};

// Frees the thread's kept room when it ends; made with the first room kept.
struct FreeKeptRoomsAtThreadEnd {
  ~FreeKeptRoomsAtThreadEnd() {
    t_kept.closed = true;
    for (KeptRoom*& first : t_kept.first) {
      while (first != nullptr) {
        KeptRoom* next = first->next;
        ::operator delete(first);
        first = next;
      }
    }
    t_kept.bytes = 0;
  }
};
thread_local FreeKeptRoomsAtThreadEnd t_free_kept_rooms;

KeptRoom*& kept_of_size(std::size_t power_of_two) {
  return t_kept.first[std::countr_zero(power_of_two) - kFirstPower];
}

}  // namespace

void* take_room(std::size_t& bytes) {
  bytes = room_size(bytes);
  if (!is_recycled(bytes)) return ::operator new(bytes);
  KeptRoom*& first = kept_of_size(bytes);
  if (first == nullptr) return ::operator new(bytes);
  KeptRoom* room = first;
  first = room->next;
  t_kept.bytes -= bytes;
  return room;
}

void give_room(void* room, std::size_t bytes) {
  bytes = room_size(bytes);
  if (!is_recycled(bytes)) return ::operator delete(room);
  if (t_kept.closed || t_kept.bytes + bytes > kKeptBytes) return ::operator delete(room);
  static_cast<void>(t_free_kept_rooms);  // made on this first use, to run at the thread's end
  KeptRoom*& first = kept_of_size(bytes);
  first = new (room) KeptRoom{first};
  t_kept.bytes += bytes;
}

Arena* current_arena() { return t_current; }

ArenaScope::ArenaScope(Arena* arena) : previous_(t_current) { t_current = arena; }
ArenaScope::~ArenaScope() { t_current = previous_; }

Arena::~Arena() {
  while (large_ != nullptr) {
    Large* next = large_->next;
    ::operator delete(large_);
    large_ = next;
  }
  while (blocks_ != nullptr) {
    Block* next = blocks_->next;
    give_room(blocks_, kBlock);
    blocks_ = next;
  }
}

void Arena::release(void* room, std::size_t bytes) {
  if (room == nullptr) return;
  bytes = rounded(bytes);
  if (bytes > kLargestSmall) return release_large(room);
  Free*& free = free_[bytes / kAlign];
  free = new (room) Free{free};
}

// The rest of the current block is left unused: it is smaller than the
// largest small room.
void* Arena::allocate_from_new_block(std::size_t bytes) {
  static_assert(sizeof(Block) % kAlign == 0 && is_recycled(kBlock) && std::has_single_bit(kBlock));
  std::size_t block_bytes = kBlock;
  blocks_ = new (take_room(block_bytes)) Block{blocks_};
  next_ = reinterpret_cast<char*>(blocks_) + sizeof(Block);
  end_ = reinterpret_cast<char*>(blocks_) + kBlock;
  void* room = next_;
  next_ += bytes;
  return room;
}

void* Arena::allocate_large(std::size_t bytes) {
  static_assert(sizeof(Large) % kAlign == 0);
  auto* large = static_cast<Large*>(::operator new(sizeof(Large) + bytes));
  large->prev = nullptr;
  large->next = large_;
  if (large_ != nullptr) large_->prev = large;
  large_ = large;
  return large + 1;
}

void Arena::release_large(void* room) {
  Large* large = static_cast<Large*>(room) - 1;
  if (large->prev != nullptr) large->prev->next = large->next;
  else large_ = large->next;
  if (large->next != nullptr) large->next->prev = large->prev;
  ::operator delete(large);
}

}  // namespace syntax
