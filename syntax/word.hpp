// The identifiers the grammar asks about by name: the keywords and reserved
// words of every edition, the path keywords and the words that are keywords
// only in some places (`union`, `auto`, `default`, `macro_rules`, …). A token
// buffer finds the word of each identifier once, so that a rule asking
// whether a token is `fn` compares one byte instead of the token's text.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace syntax {

class Text;

// How a word counts as a name: strict words are never identifiers (from the
// edition they were taken in), path words begin paths, weak words are
// identifiers except where a rule looks for them.
enum class WordClass : uint8_t { Strict, Strict2018, Strict2024, StrictPath, Path, Weak };

struct WordInfo {
  const char* text;
  uint8_t size;
  WordClass word_class;
};

// In byte order of their text, so that the words that begin with one
// character are neighbours.
inline constexpr WordInfo kWords[] = {
    {"$crate", 6, WordClass::Path},        {"Self", 4, WordClass::StrictPath},
    {"_", 1, WordClass::Strict},           {"abstract", 8, WordClass::Strict},
    {"as", 2, WordClass::Strict},          {"async", 5, WordClass::Strict2018},
    {"auto", 4, WordClass::Weak},          {"await", 5, WordClass::Strict2018},
    {"become", 6, WordClass::Strict},      {"box", 3, WordClass::Strict},
    {"break", 5, WordClass::Strict},       {"builtin", 7, WordClass::Weak},
    {"const", 5, WordClass::Strict},       {"continue", 8, WordClass::Strict},
    {"crate", 5, WordClass::StrictPath},   {"default", 7, WordClass::Weak},
    {"do", 2, WordClass::Strict},          {"dyn", 3, WordClass::Strict2018},
    {"else", 4, WordClass::Strict},        {"enum", 4, WordClass::Strict},
    {"extern", 6, WordClass::Strict},      {"false", 5, WordClass::Strict},
    {"final", 5, WordClass::Strict},       {"fn", 2, WordClass::Strict},
    {"for", 3, WordClass::Strict},         {"gen", 3, WordClass::Strict2024},
    {"if", 2, WordClass::Strict},          {"impl", 4, WordClass::Strict},
    {"in", 2, WordClass::Strict},          {"let", 3, WordClass::Strict},
    {"loop", 4, WordClass::Strict},        {"macro", 5, WordClass::Strict},
    {"macro_rules", 11, WordClass::Weak},  {"match", 5, WordClass::Strict},
    {"mod", 3, WordClass::Strict},         {"move", 4, WordClass::Strict},
    {"mut", 3, WordClass::Strict},         {"override", 8, WordClass::Strict},
    {"priv", 4, WordClass::Strict},        {"pub", 3, WordClass::Strict},
    {"raw", 3, WordClass::Weak},           {"ref", 3, WordClass::Strict},
    {"return", 6, WordClass::Strict},      {"safe", 4, WordClass::Weak},
    {"self", 4, WordClass::StrictPath},    {"static", 6, WordClass::Strict},
    {"struct", 6, WordClass::Strict},      {"super", 5, WordClass::StrictPath},
    {"trait", 5, WordClass::Strict},       {"true", 4, WordClass::Strict},
    {"try", 3, WordClass::Strict2018},     {"type", 4, WordClass::Strict},
    {"typeof", 6, WordClass::Strict},      {"union", 5, WordClass::Weak},
    {"unsafe", 6, WordClass::Strict},      {"unsized", 7, WordClass::Strict},
    {"use", 3, WordClass::Strict},         {"virtual", 7, WordClass::Strict},
    {"where", 5, WordClass::Strict},       {"while", 5, WordClass::Strict},
    {"yield", 5, WordClass::Strict},
};
inline constexpr unsigned kWordCount = sizeof kWords / sizeof kWords[0];

// One of the words above, or none (any other identifier, or no identifier).
// Written as its text where a rule names it, `Word("fn")`, the word is found
// while compiling: a text not in the list does not compile.
class Word {
 public:
  constexpr Word() = default;
  consteval Word(const char* text) : code_(code_of(text)) {}

  // The word whose text this is, or none; found at run time.
  static Word find(const Text& text);

  explicit operator bool() const { return code_ != 0; }
  // The word's text; empty for none.
  std::string_view text() const { return code_ == 0 ? std::string_view() : kWords[code_ - 1].text; }
  WordClass word_class() const { return kWords[code_ - 1].word_class; }
  friend constexpr bool operator==(Word, Word) = default;

 private:
  explicit constexpr Word(uint8_t code) : code_(code) {}
  static consteval uint8_t code_of(const char* text) {
    std::string_view wanted(text);
    for (unsigned i = 0; i < kWordCount; ++i)
      if (wanted == kWords[i].text) return static_cast<uint8_t>(i + 1);
    not_a_word();
    return 0;
  }
  // Never defined: reached only while compiling a Word of an unknown text.
  static void not_a_word();

  uint8_t code_ = 0;  // 1 + the index in kWords; 0 for none
};

}  // namespace syntax
