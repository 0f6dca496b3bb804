// Token text: inline up to 15 bytes, on the heap beyond. Copies, moves and
// assignments between the two forms must keep the text, and equality must
// not depend on what a text held before (inline texts compare as bytes).
#include "syntax/text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using syntax::Text;

TEST(Text, CopiesMovesAndAssignmentsKeepTheTextInBothForms) {
  const std::string samples[] = {"", "a", "fifteen_bytes__", "sixteen_bytes___", std::string(300, 'x')};
  for (const std::string& from : samples) {
    for (const std::string& to : samples) {
      SCOPED_TRACE(from.size() * 1000 + to.size());
      Text original(from);
      Text copy(original);
      EXPECT_EQ(copy.view(), from);
      Text assigned(to);
      assigned = original;
      EXPECT_EQ(assigned.view(), from);
      EXPECT_EQ(assigned, copy);
      Text moved(to);
      moved = std::move(copy);
      EXPECT_EQ(moved.view(), from);
      EXPECT_EQ(copy, Text());
      // A text that held a longer one equals a fresh text of the same bytes.
      Text reused(to);
      reused = std::string_view(from);
      EXPECT_EQ(reused, Text(from));
      EXPECT_EQ(reused == Text(to), from == to);
    }
  }
}

TEST(Text, EqualityComparesTheBytes) {
  EXPECT_EQ(Text("abc"), Text("abc"));
  EXPECT_FALSE(Text("abc") == Text("abd"));
  EXPECT_FALSE(Text("abc") == Text("ab"));
  EXPECT_FALSE(Text(std::string(15, 'a')) == Text(std::string(16, 'a')));
  EXPECT_EQ(Text(std::string(16, 'a')), Text(std::string(16, 'a')));
  EXPECT_TRUE(Text("") == Text());
}

}  // namespace
