#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

#include "arena.hpp"

namespace syntax {

// Element types whose arrays are taken from the current arena, where there is
// one (the child slots of the syntax tree); every other Vec lives on the heap.
// Such an array in an arena does not destroy its elements: all they hold lives
// in the same arena.
template <class T>
inline constexpr bool kArenaArrays = false;

// Element types that move to new room as their bytes, leaving the old bytes
// to be dropped without destruction: an array of them grows by one copy.
template <class T>
inline constexpr bool kMovesAsBytes = std::is_trivially_copyable_v<T>;

// A growable array owning its elements, used by the whole core instead of
// std::vector. Every std::vector<T> instantiates some sixty small functions
// (allocator traits, iterator wrappers, relocation helpers) that the compiler
// parses, optimises and mostly inlines away again, for each element type and
// in each unit; this one has a dozen, over plain pointers, and the core
// compiles in a fifth fewer instructions with it. It grows by doubling and
// keeps the standard container's behaviour for what the core uses: element
// order, value semantics, and arguments or ranges that lie in the array itself.
// Sizes are 32-bit, which leaves room in 24 bytes for the arena the array
// lives in.
template <class T>
class Vec {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;

  Vec() = default;
  Vec(std::initializer_list<T> items) : Vec(items.begin(), items.end()) {}
  Vec(const T* first, const T* last) : Vec() {
    reserve(static_cast<std::size_t>(last - first));
    append(first, last);
  }
  // n value-initialised elements, or n copies of a value.
  explicit Vec(std::size_t n) : Vec() { resize(n); }
  Vec(std::size_t n, const T& value) : Vec() { assign(n, value); }
  Vec(const Vec& other) : Vec(other.begin(), other.end()) {}
  Vec(Vec&& other) noexcept
      : data_(other.data_), size_(other.size_), capacity_(other.capacity_), arena_(other.arena_) {
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
    other.arena_ = nullptr;
  }
  Vec& operator=(const Vec& other) {
    if (this != &other) {
      Vec copy(other);
      swap(copy);
    }
    return *this;
  }
  Vec& operator=(Vec&& other) noexcept {
    Vec taken(std::move(other));
    swap(taken);
    return *this;
  }
  // Most arrays that go hold no room: moved from, or never given any.
  ~Vec() {
    if (data_ != nullptr) drop();
  }

  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  // The arena the room lies in; null on the heap or with no room.
  Arena* arena() const { return arena_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T& front() { return data_[0]; }
  const T& front() const { return data_[0]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  void reserve(std::size_t n) {
    if (n > capacity_) reallocate(n);
  }
  void push_back(const T& item) { emplace_back(item); }
  void push_back(T&& item) { emplace_back(std::move(item)); }
  // The growth is a call of its own, so that the common case is small
  // enough for the build's -Og to inline.
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (size_ == capacity_) return grow_and_put(std::forward<Args>(args)...);
    return put(std::forward<Args>(args)...);
  }
  void pop_back() { data_[--size_].~T(); }
  // Elements with nothing to destroy (pointers, records) go all at once.
  void clear() {
    if constexpr (!std::is_trivially_destructible_v<T>)
      for (T* p = data_ + size_; p != data_;) (--p)->~T();
    size_ = 0;
  }
  void resize(std::size_t n) {
    if constexpr (std::is_trivially_destructible_v<T>) {
      if (size_ > n) size_ = static_cast<std::uint32_t>(n);
    }
    while (size_ > n) pop_back();
    reserve(n);
    while (size_ < n) put();
  }
  // Room for `n` more elements of a trivial type at the end, counted at once
  // and left for the caller to write: a fill of known size writes each
  // element once.
  T* extend(std::size_t n) requires std::is_trivial_v<T> {
    reserve(size_ + n);
    T* first = data_ + size_;
    size_ = static_cast<std::uint32_t>(size_ + n);
    return first;
  }
  // Appends `n` elements whose bytes are those at `image`, copied at once:
  // for elements that own nothing outside themselves (a token whose text is
  // inside it), whose copies are their bytes. `image` lies outside this
  // array. Returns the first of them.
  T* append_bytes(const void* image, std::size_t n) requires kMovesAsBytes<T> {
    if (size_ + n > capacity_) reallocate(grown(size_ + n));
    T* first = data_ + size_;
    if (n != 0) std::memcpy(static_cast<void*>(first), image, n * sizeof(T));
    size_ = static_cast<std::uint32_t>(size_ + n);
    return first;
  }
  // Appends one element whose bytes are those at `image`, which may lie in
  // this array: a slot made from its bytes costs no call per element kind.
  T& push_bytes(const void* image) requires kMovesAsBytes<T> {
    if (size_ == capacity_) return grow_and_push_bytes(image);
    T* slot = data_ + size_;
    std::memcpy(static_cast<void*>(slot), image, sizeof(T));
    ++size_;
    return *slot;
  }
  void assign(std::size_t n, const T& value) {
    Vec filled;
    filled.reserve(n);
    while (filled.size_ < n) filled.put(value);
    swap(filled);
  }
  void swap(Vec& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(arena_, other.arena_);
  }

  // Inserts before `at` and returns where the item went.
  // An array of elements that move as their bytes shifts its tail as bytes.
  T* insert(const T* at, T item) {
    std::size_t offset = static_cast<std::size_t>(at - data_);
    if constexpr (kMovesAsBytes<T>) {
      if (size_ == capacity_) reallocate(grown(size_ + 1));
      T* slot = data_ + offset;
      std::memmove(static_cast<void*>(slot + 1), static_cast<const void*>(slot), (size_ - offset) * sizeof(T));
      new (slot) T(std::move(item));
      ++size_;
      return slot;
    } else {
      emplace_back(std::move(item));
      for (std::size_t i = size_ - 1; i > offset; --i) std::swap(data_[i], data_[i - 1]);
      return data_ + offset;
    }
  }
  template <class... Args>
  T* emplace(const T* at, Args&&... args) {
    return insert(at, T(std::forward<Args>(args)...));
  }
  // Inserts the range before `at` and returns where its first item went.
  template <class It>
  requires(!std::is_integral_v<It>) T* insert(const T* at, It first, It last) {
    std::size_t offset = static_cast<std::size_t>(at - data_);
    std::size_t count = 0;
    for (It i = first; i != last; ++i) ++count;
    if (offset == size_ && size_ + count <= capacity_) {
      append(first, last);
      return data_ + offset;
    }
    // The range is read first, as it may lie in this array.
    Vec items;
    items.reserve(count);
    items.append(first, last);
    Vec out;
    out.reallocate(grown(size_ + count));
    for (std::size_t i = 0; i < offset; ++i) out.put(std::move(data_[i]));
    for (T& item : items) out.put(std::move(item));
    for (std::size_t i = offset; i < size_; ++i) out.put(std::move(data_[i]));
    swap(out);
    return data_ + offset;
  }
  T* insert(const T* at, std::size_t n, const T& value) {
    Vec copies(n, value);
    return insert(at, copies.begin(), copies.end());
  }
  T* erase(const T* at) { return erase(at, at + 1); }
  T* erase(const T* first, const T* last) {
    T* to = data_ + (first - data_);
    T* from = data_ + (last - data_);
    if (to == from) return to;
    if constexpr (kMovesAsBytes<T>) {
      for (T* gone = to; gone != from; ++gone) gone->~T();
      std::size_t tail = static_cast<std::size_t>(end() - from);
      std::memmove(static_cast<void*>(to), static_cast<const void*>(from), tail * sizeof(T));
      size_ -= static_cast<std::uint32_t>(from - to);
    } else {
      for (T* end_ = end(); from != end_; ++to, ++from) *to = std::move(*from);
      std::size_t keep = static_cast<std::size_t>(to - data_);
      while (size_ > keep) pop_back();
    }
    return data_ + (first - data_);
  }

  friend bool operator==(const Vec& a, const Vec& b) {
    if (a.size_ != b.size_) return false;
    for (std::size_t i = 0; i < a.size_; ++i)
      if (!(a.data_[i] == b.data_[i])) return false;
    return true;
  }

 private:
  // Constructs the next element in room already there; the size counts it
  // only once it exists.
  template <class... Args>
  T& put(Args&&... args) {
    T* slot = new (data_ + size_) T(std::forward<Args>(args)...);
    ++size_;
    return *slot;
  }
  template <class... Args>
  T& grow_and_put(Args&&... args) {
    // The first element is made in its room: there is no element the
    // arguments could refer to.
    if (size_ == 0) {
      reallocate(grown(1));
      return put(std::forward<Args>(args)...);
    }
    // The arguments may refer to an element, so they are used before the
    // old elements move.
    T item(std::forward<Args>(args)...);
    reallocate(grown(size_ + 1));
    return put(std::move(item));
  }
  // The bytes are held aside first, as they may lie in the old room; an
  // empty array (most that grow: a node's first child) has nothing to hold.
  T& grow_and_push_bytes(const void* image) {
    alignas(T) unsigned char held[sizeof(T)];
    if (size_ != 0) image = std::memcpy(held, image, sizeof(T));
    if (data_ == nullptr) {
      take_first_room();
    } else {
      reallocate(grown(size_ + 1));
    }
    std::memcpy(static_cast<void*>(data_ + size_), image, sizeof(T));
    return data_[size_++];
  }
  std::size_t grown(std::size_t need) const {
    std::size_t doubled = std::size_t{capacity_} * 2;
    return doubled > need ? doubled : need;
  }
  // Copies or moves the range in at the end; the room is already there when
  // the range is counted beforehand, or is made as it goes.
  template <class It>
  void append(It first, It last) {
    for (; first != last; ++first) emplace_back(*first);
  }
  void reallocate(std::size_t capacity) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ && (!kArenaArrays<T> || alignof(T) <= 8));
    static_assert(sizeof(T) <= kSmallestRecycled / 2, "whole elements of recycled room tell its size");
    // An array that lies in an arena grows in it: the tree it belongs to is
    // changed only while its arena is current, which spares the look-up.
    Arena* arena = !kArenaArrays<T> ? nullptr : arena_ != nullptr ? arena_ : current_arena();
    std::size_t bytes = capacity * sizeof(T);
    T* data;
    if (arena != nullptr) {
      data = static_cast<T*>(arena->allocate(bytes));
    } else {
      // Heap room may be larger than asked, and all of it is used.
      std::size_t room = bytes;
      data = static_cast<T*>(take_room(room));
      capacity = room / sizeof(T);
    }
    if constexpr (kMovesAsBytes<T>) {
      if (size_ != 0) std::memcpy(static_cast<void*>(data), static_cast<const void*>(data_), size_ * sizeof(T));
    } else {
      for (std::size_t i = 0; i < size_; ++i) {
        new (data + i) T(std::move(data_[i]));
        data_[i].~T();
      }
    }
    if (data_ != nullptr) release_room();
    data_ = data;
    capacity_ = static_cast<std::uint32_t>(capacity);
    arena_ = arena;
  }
  // Room for one element in an array that has none: half the nodes of a
  // tree have one child, and their arrays are made here, in the arena when
  // there is one, without the steps of a move.
  void take_first_room() {
    Arena* arena = kArenaArrays<T> ? current_arena() : nullptr;
    if (arena == nullptr) return reallocate(1);
    data_ = static_cast<T*>(arena->allocate(sizeof(T)));
    capacity_ = 1;
    arena_ = arena;
  }
  // The elements (unless the arena drops them) and the room.
  void drop() {
    if (arena_ == nullptr) clear();
    release_room();
  }
  void release_room() {
    if (arena_ != nullptr) {
      arena_->release(data_, capacity_ * sizeof(T));
    } else if (data_ != nullptr) {
      give_room(data_, std::size_t{capacity_} * sizeof(T));
    }
  }

  T* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
  Arena* arena_ = nullptr;  // where data_ lies; null for the heap
};

// Removes the elements the predicate holds for; how many went.
template <class T, class Pred>
std::size_t erase_if(Vec<T>& v, Pred pred) {
  T* kept = v.begin();
  for (T& item : v)
    if (!pred(item)) {
      if (kept != &item) *kept = std::move(item);
      ++kept;
    }
  std::size_t removed = static_cast<std::size_t>(v.end() - kept);
  v.erase(kept, v.end());
  return removed;
}

// A stack whose first N entries live in place, for the walks that keep their
// own stack instead of recursing: a tree of ordinary depth is walked without
// an allocation, a deeper one spills the rest into a Vec. T is trivial (a
// pointer or two).
template <class T, std::size_t N>
class SmallStack {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);

 public:
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  T& back() { return size_ <= N ? inline_[size_ - 1] : spill_.back(); }
  void push(const T& item) {
    if (size_ < N) {
      inline_[size_] = item;
    } else {
      spill_.push_back(item);
    }
    ++size_;
  }
  void pop() {
    if (size_ > N) spill_.pop_back();
    --size_;
  }

 private:
  T inline_[N];
  Vec<T> spill_;
  std::size_t size_ = 0;
};

}  // namespace syntax
