#pragma once

#include <new>
#include <utility>

namespace syntax {

// Marks an empty Opt: `return syntax::none;`.
struct None {};
inline constexpr None none{};

// A value that may be absent, used by the core instead of std::optional for
// the same reason as Vec: each syntax::Opt<T> instantiates a tower of
// payload and base classes that the compiler works through for every element
// type and unit, while this one is a handful of functions. There is no
// checked access: test the Opt, then use `*` or `->`.
template <class T>
class Opt {
 public:
  Opt() {}
  Opt(None) {}
  Opt(const T& value) : has_(true) { new (&value_) T(value); }
  Opt(T&& value) : has_(true) { new (&value_) T(std::move(value)); }
  Opt(const Opt& other) : has_(other.has_) {
    if (has_) new (&value_) T(other.value_);
  }
  Opt(Opt&& other) noexcept : has_(other.has_) {
    if (has_) new (&value_) T(std::move(other.value_));
  }
  Opt& operator=(const Opt& other) {
    if (this != &other) {
      Opt copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  Opt& operator=(Opt&& other) noexcept {
    if (this != &other) {
      reset();
      if (other.has_) emplace(std::move(other.value_));
    }
    return *this;
  }
  ~Opt() { reset(); }

  explicit operator bool() const { return has_; }
  bool has_value() const { return has_; }
  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

  template <class... Args>
  T& emplace(Args&&... args) {
    reset();
    new (&value_) T(std::forward<Args>(args)...);
    has_ = true;
    return value_;
  }
  void reset() {
    if (has_) {
      value_.~T();
      has_ = false;
    }
  }

 private:
  union {
    T value_;
  };
  bool has_ = false;
};

}  // namespace syntax
