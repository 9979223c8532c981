// SPDX-License-Identifier: MIT
#include "textio/fixed_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace textio {
namespace {

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Only a field makes a view of its positions, so a view of other bytes or of a
// length that is not the field's, such as TextRef(data, -1), does not compile.
template <typename Ref>
concept MadeOfBytes = requires(char* data) {
  Ref{data, std::int64_t{-1}};
};
static_assert(!std::is_constructible_v<TextRef, char*, std::int64_t>);
static_assert(!MadeOfBytes<TextRef>);

TEST(FixedTextTest, StartsBlank) {
  FixedText field(5);
  EXPECT_EQ(5, field.length());
  EXPECT_EQ("     ", field.view());
}

TEST(FixedTextTest, AssignCutsAndPads) {
  struct Case {
    int length;
    std::string expected;
  };
  const Case cases[] = {
      {1, "a"}, {3, "abc"}, {4, "abcd"}, {6, "abcd  "}, {8, "abcd    "},
  };
  for (const Case& c : cases) {
    FixedText field(c.length);
    Assign(field.All(), {"ab", "cd"});
    EXPECT_EQ(c.expected, field.view()) << "length " << c.length;
  }
}

TEST(FixedTextTest, ExtensionAfterTypedName) {
  struct Case {
    int nameLength;
    std::string expectedTail;  // what follows the name
  };
  const Case cases[] = {
      {0, ".tex" + Blanks(252)},
      {5, ".tex" + Blanks(247)},
      {252, ".tex"},
      {253, ".te"},
      {255, "."},
      {256, ""},
  };
  for (const Case& c : cases) {
    FixedText typedName(256);
    std::string name(static_cast<std::size_t>(c.nameLength), 'n');
    Assign(typedName.All(), {name, "   trailing"});
    // The name's own first characters are assigned back to the field.
    Assign(typedName.All(),
           {typedName.view().substr(0, static_cast<std::size_t>(c.nameLength)), ".tex"});
    EXPECT_EQ(name + c.expectedTail, typedName.view()) << "name length " << c.nameLength;
  }
}

TEST(FixedTextTest, AFieldMovedFromIsOneBlank) {
  FixedText from(20);
  Assign(from.All(), {"a name long enough to be kept on the heap"});
  FixedText to(std::move(from));
  EXPECT_EQ("a name long enough t", to.view());
  EXPECT_EQ(" ", from.view());
  Assign(from.All(), {"xy"});
  EXPECT_EQ("x", from.view());

  FixedText other(3);
  Assign(other.All(), {"abc"});
  to = std::move(other);
  EXPECT_EQ("abc", to.view());
  EXPECT_EQ(" ", other.view());
  EXPECT_EQ(1, other.length());
}

TEST(FixedTextDeathTest, APositionOutsideTheFieldAborts) {
  FixedText field(10);
  EXPECT_DEATH(field.At(0), "programming error: a position outside its field");
  EXPECT_DEATH(field.At(11), "programming error: a position outside its field");
}

}  // namespace
}  // namespace textio
