// The core's growable array, checked against std::vector: a long seeded run
// of mixed operations on strings (which own memory, so a lost or doubled
// element shows under the sanitizers), held as themselves and behind a
// pointer that moves as its bytes, and the cases where an argument or a
// range lies in the array being changed.
#include "syntax/vec.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using syntax::Vec;

// A string owned through a pointer: it moves as its bytes, as tokens and
// tree slots do, so the array shifts and grows it by copying bytes.
class HeapText {
 public:
  HeapText() : text_(new std::string()) {}
  HeapText(const std::string& s) : text_(new std::string(s)) {}  // NOLINT: converts as std::string does
  HeapText(const std::string& s, size_t pos, size_t n) : text_(new std::string(s, pos, n)) {}
  HeapText(size_t n, char c) : text_(new std::string(n, c)) {}
  HeapText(const HeapText& other) : text_(new std::string(*other.text_)) {}
  HeapText(HeapText&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
  HeapText& operator=(HeapText other) noexcept {
    std::swap(text_, other.text_);
    return *this;
  }
  ~HeapText() { delete text_; }
  operator std::string() const { return *text_; }  // NOLINT: read back as a string

 private:
  std::string* text_;
};

}  // namespace

template <>
inline constexpr bool syntax::kMovesAsBytes<HeapText> = true;

namespace {

template <class T>
std::vector<std::string> as_std(const Vec<T>& v) {
  return std::vector<std::string>(v.begin(), v.end());
}

template <class T>
void run_mixed_operations() {
  Vec<T> v;
  std::vector<std::string> model;
  uint32_t state = 12345;
  auto next = [&state](uint32_t bound) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % bound;
  };
  for (int step = 0; step < 8000; ++step) {
    // Long enough strings live on the heap, so that a bad move is caught.
    std::string item = "item number " + std::to_string(step) + " of a long run";
    size_t at = model.empty() ? 0 : next(static_cast<uint32_t>(model.size() + 1));
    switch (next(model.size() > 64 ? 12 : 9)) {
      case 0:
      case 1:
        v.push_back(item);
        model.push_back(item);
        break;
      case 2:
        v.emplace_back(item, 0, 8);
        model.emplace_back(item, 0, 8);
        break;
      case 3:
        v.insert(v.begin() + at, item);
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), item);
        break;
      case 4: {
        const std::string more[] = {item, "x", item + "!"};
        v.insert(v.begin() + at, std::begin(more), std::end(more));
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), std::begin(more), std::end(more));
        break;
      }
      case 5:
        v.emplace(v.begin() + at, 3, 'c');
        model.emplace(model.begin() + static_cast<std::ptrdiff_t>(at), 3, 'c');
        break;
      case 6: {
        Vec<T> copy = v;
        v = std::move(copy);
        std::vector<std::string> model_copy = model;
        model = std::move(model_copy);
        break;
      }
      case 7: v.reserve(v.size() + next(8)); break;
      case 8:
        if (at < model.size()) {
          v.erase(v.begin() + at);
          model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
        }
        break;
      case 9: {
        size_t end = at + next(4);
        if (end > model.size()) end = model.size();
        v.erase(v.begin() + at, v.begin() + end);
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(at), model.begin() + static_cast<std::ptrdiff_t>(end));
        break;
      }
      case 10:
        v.pop_back();
        model.pop_back();
        break;
      default: {
        char c = static_cast<char>('0' + next(10));
        auto has_c = [c](const std::string& s) { return s.find(c) != std::string::npos; };
        EXPECT_EQ(syntax::erase_if(v, has_c), std::erase_if(model, has_c));
        break;
      }
    }
    ASSERT_EQ(as_std(v), model) << "after step " << step;
  }
  v.resize(3);
  model.resize(3);
  EXPECT_EQ(as_std(v), model);
  v.resize(6);
  model.resize(6);
  EXPECT_EQ(as_std(v), model);
}

TEST(Vec, BehavesAsTheStandardVectorOverAMixedRun) { run_mixed_operations<std::string>(); }

TEST(Vec, ElementsMovedAsBytesBehaveTheSame) { run_mixed_operations<HeapText>(); }

TEST(Vec, ArgumentsAndRangesFromTheArrayItself) {
  struct Case {
    const char* name;
    void (*change)(Vec<std::string>&);
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // With the array full, so that the element would move before it is read.
      {"push_back of an element",
       [](Vec<std::string>& v) { v.push_back(v[0]); },
       {"alpha-long-enough-for-the-heap", "beta", "gamma", "alpha-long-enough-for-the-heap"}},
      {"emplace_back of an element",
       [](Vec<std::string>& v) { v.emplace_back(v.back()); },
       {"alpha-long-enough-for-the-heap", "beta", "gamma", "gamma"}},
      {"insert of an element",
       [](Vec<std::string>& v) { v.insert(v.begin(), v[2]); },
       {"gamma", "alpha-long-enough-for-the-heap", "beta", "gamma"}},
      {"insert of the whole array at its end",
       [](Vec<std::string>& v) { v.insert(v.end(), v.begin(), v.end()); },
       {"alpha-long-enough-for-the-heap", "beta", "gamma", "alpha-long-enough-for-the-heap", "beta", "gamma"}},
      {"insert of the whole array in its middle",
       [](Vec<std::string>& v) { v.insert(v.begin() + 1, v.begin(), v.end()); },
       {"alpha-long-enough-for-the-heap", "alpha-long-enough-for-the-heap", "beta", "gamma", "beta", "gamma"}},
      {"insert of its tail with room to spare",
       [](Vec<std::string>& v) {
         v.reserve(16);
         v.insert(v.end(), v.begin() + 1, v.end());
       },
       {"alpha-long-enough-for-the-heap", "beta", "gamma", "beta", "gamma"}},
      {"copies of an element",
       [](Vec<std::string>& v) { v.insert(v.begin(), 2, v[0]); },
       {"alpha-long-enough-for-the-heap", "alpha-long-enough-for-the-heap", "alpha-long-enough-for-the-heap", "beta",
        "gamma"}},
      {"assignment to itself",
       [](Vec<std::string>& v) {
         Vec<std::string>& same = v;
         v = same;
       },
       {"alpha-long-enough-for-the-heap", "beta", "gamma"}},
  };
  for (const Case& c : cases) {
    Vec<std::string> v;
    v.reserve(3);
    v.push_back("alpha-long-enough-for-the-heap");
    v.push_back("beta");
    v.push_back("gamma");
    c.change(v);
    EXPECT_EQ(as_std(v), c.expected) << c.name;
  }
}

}  // namespace
