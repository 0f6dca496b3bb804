/*
 * Joins pieces in two passes, measuring first so that the bytes go straight to their final place.
 */
#include "text.hpp"

namespace syntax {

Text Text::joined(std::initializer_list<std::string_view> pieces) {
  size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  Text text;
  char* to = size <= kInline ? reinterpret_cast<char*>(text.bytes_) : text.make_outside(size);
  for (std::string_view piece : pieces) {
    if (!piece.empty()) std::memcpy(to, piece.data(), piece.size());
    to += piece.size();
  }
  // A longer text already had its tag set by make_outside.
  if (size <= kInline) text.bytes_[kTag] = static_cast<uint8_t>(size);
  return text;
}

}  // namespace syntax
