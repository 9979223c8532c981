// SPDX-License-Identifier: MIT
#include "textio/text_builder.h"

#include <gtest/gtest.h>

#include <limits>
#include <new>
#include <string>
#include <type_traits>

#include "textio/testing/fake_platform.h"

namespace textio {
namespace {

constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();

static_assert(!std::is_copy_constructible_v<TextBuilder>);
static_assert(!std::is_move_constructible_v<TextBuilder>);

TEST(TextBuilderTest, WrittenTextsAndAppendedOnes) {
  TextBuilder builder;
  TextWriter writer = builder.Write(3, 5);
  writer.Append(std::string_view("{\\ss}"));
  writer.Append('x');
  EXPECT_EQ("{\\ss}x", builder.Written(writer).view());
  builder.Clear();
  for (int i = 0; i < 300; ++i) builder.Append("ab");
  EXPECT_EQ(600u, builder.text().size());
  EXPECT_EQ("abab", builder.text().view().substr(596));
  builder.Append("");
  EXPECT_EQ(600u, builder.size());
}

TEST(TextBuilderTest, RoomsThatDoNotFitInASizeAreRefused) {
  TextBuilder builder;
  EXPECT_THROW(builder.Write(kMost), std::bad_alloc);
  EXPECT_THROW(builder.Write(kMost / 5 + 1, 5), std::bad_alloc) << "a product that wraps";
  EXPECT_THROW(builder.Write(kMost - internal::kCopySlack + 1), std::bad_alloc);
  EXPECT_EQ("", builder.text().view());
}

TEST(TextBuilderTest, ARefusedRoomIsALackOfMemoryToTheFailureBoundary) {
  FakePlatform platform;
  EXPECT_EQ(1, RunOn(platform, [](TextIo&) {
              TextBuilder builder;
              builder.Write(kMost);
            }));
  EXPECT_EQ("\r\nrun-time error F6700\r\n- not enough memory\r\n", platform.errors);
}

TEST(TextWriterDeathTest, WritingPastTheRoomAborts) {
  TextBuilder builder;
  EXPECT_DEATH(
      {
        TextWriter writer = builder.Write(2);
        writer.Append(std::string_view("abc"));
      },
      "programming error: a text written past its room");
}

TEST(RecordOutputDeathTest, MoreBlanksThanARecordHoldsAbort) {
  EXPECT_DEATH(
      {
        FakePlatform platform;
        RunOn(platform, [](TextIo& io) {
          io.Open(8, "out.txc");
          WriteText(io, 8, "");
          io.Records(8).Write(SlackText(), kMost - 4);
        });
      },
      "programming error: a record of more blanks");
}

}  // namespace
}  // namespace textio
