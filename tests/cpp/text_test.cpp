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

// Joined pieces are one text like any other, on either side of the inline
// limit, in an arena or not; equality sees no difference.
TEST(Text, JoinedPiecesAreTheTextOfTheirConcatenation) {
  auto check = [](std::initializer_list<std::string_view> pieces, const std::string& whole) {
    Text joined = Text::joined(pieces);
    EXPECT_EQ(joined.view(), whole);
    EXPECT_EQ(joined, Text(whole));
  };
  const std::string_view kLong = "a text past every inline limit, kept outside the token";
  syntax::Arena arena;
  for (syntax::Arena* in : {static_cast<syntax::Arena*>(nullptr), &arena}) {
    syntax::ArenaScope scope(in);
    check({}, "");
    check({"", ""}, "");
    check({"life", "12"}, "life12");
    check({"fifteen", "_bytes__"}, "fifteen_bytes__");
    check({"sixteen", "_bytes", "___"}, "sixteen_bytes___");
    check({"expected ", kLong}, "expected " + std::string(kLong));
  }
}

TEST(Decimal, WritesTheDigitsWithoutLeadingZeros) {
  EXPECT_EQ(syntax::Decimal(0).view(), "0");
  EXPECT_EQ(syntax::Decimal(7).view(), "7");
  EXPECT_EQ(syntax::Decimal(10).view(), "10");
  EXPECT_EQ(syntax::Decimal(18446744073709551615u).view(), "18446744073709551615");
}

}  // namespace
