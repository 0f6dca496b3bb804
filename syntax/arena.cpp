#include "arena.hpp"

#include <new>

namespace syntax {

namespace {

thread_local Arena* t_current = nullptr;

}  // namespace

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
    ::operator delete(blocks_);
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
// largest small room, and the blocks double up to a megabyte, so at most a
// few percent of them goes this way.
void* Arena::allocate_from_new_block(std::size_t bytes) {
  static_assert(sizeof(Block) % kAlign == 0);
  auto* block = static_cast<Block*>(::operator new(block_size_));
  block->next = blocks_;
  blocks_ = block;
  next_ = reinterpret_cast<char*>(block) + sizeof(Block);
  end_ = reinterpret_cast<char*>(block) + block_size_;
  if (block_size_ < kLargestBlock) block_size_ *= 2;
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
