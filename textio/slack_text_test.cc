// SPDX-License-Identifier: MIT
#include "textio/slack_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <type_traits>

namespace textio {
namespace {

constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();

// Texts and readers point into a buffer for its life: it is neither copied nor moved.
static_assert(!std::is_copy_constructible_v<SlackBuffer>);
static_assert(!std::is_move_constructible_v<SlackBuffer>);
static_assert(!std::is_move_assignable_v<SlackBuffer>);

TEST(SlackBufferTest, SizesWhoseLeadAndSlackWouldWrapAreRefused) {
  struct Case {
    std::size_t size;
    std::size_t leadRoom;
  };
  const Case cases[] = {
      {kMost, 0}, {kMost - kCopySlack + 1, 0}, {kMost - kCopySlack - 5, 6},
      {0, kMost}, {1, kMost - kCopySlack},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(SlackBuffer(c.size, c.leadRoom), std::bad_alloc) << c.size << " " << c.leadRoom;
  }
}

// Only a buffer that is not const hands out its bytes for writing.
static_assert(std::is_same_v<decltype(std::declval<const SlackBuffer&>().data()), const char*>);
static_assert(std::is_same_v<decltype(std::declval<SlackBuffer&>().data()), char*>);

TEST(SlackBufferTest, AResizeKeepsWhatItIsAskedToAndZeroesTheRest) {
  SlackBuffer buffer(4, 6);
  std::memcpy(buffer.data() - 6, "leadin", 6);
  std::memcpy(buffer.data(), "abcd", 4);
  buffer.Resize(10, 3);
  EXPECT_EQ(10u, buffer.size());
  EXPECT_EQ(6u, buffer.leadRoom());
  // The lead room, zeroed, the bytes kept and the rest, zeroed, and the slack are
  // all the buffer's own: a sanitized build reports a byte of them that is not.
  const std::string expected = std::string(6, '\0') + "abc" + std::string(7, '\0');
  EXPECT_EQ(expected + std::string(kCopySlack, '\0'),
            std::string(buffer.data() - 6, 6 + 10 + kCopySlack));
  EXPECT_THROW(buffer.Resize(kMost, 3), std::bad_alloc);
  EXPECT_EQ(std::string("abc", 3), std::string(buffer.data(), 3)) << "a refused resize keeps it";
}

TEST(SlackTextTest, PartsStayInsideTheirText) {
  SlackBuffer buffer(8);
  std::memcpy(buffer.data(), "abcdefgh", 8);
  SlackText text = buffer.Text(2, 4);
  EXPECT_EQ("cdef", text.view());
  EXPECT_EQ("ef", text.Part(text.view().substr(2)).view());
  EXPECT_EQ("", text.Part(text.view().substr(4)).view()) << "the empty part at its end";
  EXPECT_EQ("de", text.Part(text.view().substr(1, 2)).view());
  EXPECT_EQ(buffer.data() + 3, text.Part(text.view().substr(1, 2)).data());
}

TEST(SlackTextDeathTest, ATextOutsideItsMemoryAborts) {
  SlackBuffer buffer(8);
  SlackText text = buffer.Text(2, 4);
  EXPECT_DEATH(buffer.Text(5, 4), "programming error: a text outside the memory");
  EXPECT_DEATH(text.Part(std::string_view(buffer.data(), 3)), "programming error");
  EXPECT_DEATH(text.Part(std::string_view(buffer.data() + 4, 3)), "programming error");
}

}  // namespace
}  // namespace textio
