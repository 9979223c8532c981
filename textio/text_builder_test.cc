// SPDX-License-Identifier: MIT
#include "textio/text_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <new>
#include <string>
#include <type_traits>

#include "textio/testing/fake_platform.h"

namespace textio {
namespace {

// Checks what a text holds after it is built, which sizes are refused with std::bad_alloc, and
// which misuses are expected to abort. The usual path is Write, which hands out a writer, then
// appends through it, then Written, which turns the writer's position into the text's length. Two
// tests go through RunOn, to see how a failure met inside a run ends.
constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();

// TextBuilder deletes no copy or move itself: both follow from its buffer, so a buffer that became
// copyable would break the build here.
static_assert(!std::is_copy_constructible_v<TextBuilder>);
static_assert(!std::is_move_constructible_v<TextBuilder>);
// A writer stays where its Write put it: it is neither copied nor moved.
static_assert(!std::is_copy_constructible_v<TextWriter>);
static_assert(!std::is_move_constructible_v<TextWriter>);

TEST(TextBuilderTest, WrittenTextsAndAppendedOnes) {
  TextBuilder builder;
  // Room for 15 bytes, of which 6 get used: the text's length is what was written, not what was
  // asked for.
  TextWriter writer = builder.Write(3, 5);
  writer.Append(std::string_view("{\\ss}"));
  writer.Append('x');
  EXPECT_EQ("{\\ss}x", builder.Written(writer).view());
  builder.Clear();
  // Clear leaves length 0, so 300 appends of 2 bytes give 600, and offset 596 starts the last two
  // of them.
  for (int i = 0; i < 300; ++i) builder.Append("ab");
  EXPECT_EQ(600u, builder.text().size());
  EXPECT_EQ("abab", builder.text().view().substr(596));
  builder.Append("");
  EXPECT_EQ(600u, builder.size());
}

TEST(TextBuilderTest, RoomsThatDoNotFitInASizeAreRefused) {
  TextBuilder builder;
  EXPECT_THROW(builder.Write(kMost), std::bad_alloc);
  // kMost is a multiple of 5, so this product would be kMost + 5 and wrap to 4; Write compares the
  // count with kMost / 5 before it multiplies.
  EXPECT_THROW(builder.Write(kMost / 5 + 1, 5), std::bad_alloc) << "a product that wraps";
  // The smallest room whose slack no longer fits: with kCopySlack added it is kMost + 1, which
  // wraps to 0.
  EXPECT_THROW(builder.Write(kMost - kCopySlack + 1), std::bad_alloc);
  EXPECT_EQ("", builder.text().view());
}

TEST(TextBuilderTest, ARefusedWriteKeepsTheTextSoFar) {
  TextBuilder builder;
  TextWriter writer = builder.Write(4);
  writer.Append(std::string_view("kept"));
  ASSERT_EQ("kept", builder.Written(writer).view());
  EXPECT_THROW(builder.Write(kMost - kCopySlack + 1), std::bad_alloc);
  EXPECT_EQ("kept", builder.text().view());
  builder.Append("!");
  EXPECT_EQ("kept!", builder.text().view());
}

TEST(TextBuilderTest, ARefusedRoomIsALackOfMemoryToTheFailureBoundary) {
  FakePlatform platform;
  // The exception leaves the program's function; Run catches it, reports it as a lack of memory
  // and makes the exit status 1.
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

// Written takes the length from the writer's own pointers, so the writer has to come from this
// builder's latest Write, with nothing appended to the builder since.
TEST(TextWriterDeathTest, OnlyTheWriterOfTheTextBeingWrittenEndsIt) {
  // Each row ends `builder`'s text with a writer that is not that text's.
  struct Row {
    const char* what;
    std::function<void(TextBuilder& builder, TextBuilder& other)> end;
  };
  const Row rows[] = {
      {"another builder's writer",
       [](TextBuilder& builder, TextBuilder& other) {
         TextWriter foreign = other.Write(3);
         foreign.Append(std::string_view("abc"));
         // The same room as the foreign writer's, so the two differ in their builder and not in
         // size.
         builder.Write(3);
         builder.Written(foreign);
       }},
      {"the writer of an earlier text, whose memory a larger Write gave back",
       [](TextBuilder& builder, TextBuilder&) {
         TextWriter earlier = builder.Write(3);
         earlier.Append(std::string_view("abc"));
         builder.Write(1000);
         builder.Written(earlier);
       }},
      {"the writer of a text an Append followed",
       [](TextBuilder& builder, TextBuilder&) {
         TextWriter earlier = builder.Write(3);
         builder.Append("x");
         builder.Written(earlier);
       }},
  };
  for (const Row& row : rows) {
    TextBuilder builder;
    TextBuilder other;
    EXPECT_DEATH(row.end(builder, other), "programming error: a text ended by a writer not its own")
        << row.what;
  }
}

TEST(TextWriterDeathTest, AWriterUsedAfterItsBuilderMovedOnAborts) {
  // Each row moves the builder on while `writer` lives, then writes with it: its
  // memory may be gone.
  struct Row {
    const char* what;
    std::function<void(TextBuilder& builder)> moveOn;
  };
  // The writer has used 1 of its 3 bytes when the builder moves on, so the last append still fits
  // by count and the room check cannot be what ends a row.
  const Row rows[] = {
      {"a larger text, for which the memory grew",
       [](TextBuilder& builder) { builder.Write(1000); }},
      {"another text of the same room", [](TextBuilder& builder) { builder.Write(3); }},
      {"an Append, which grows the text", [](TextBuilder& builder) { builder.Append("xyz"); }},
      {"a run of bytes appended", [](TextBuilder& builder) { builder.AppendRepeated(5, 'r'); }},
      {"a new empty text", [](TextBuilder& builder) { builder.Clear(); }},
  };
  for (const Row& row : rows) {
    EXPECT_DEATH(
        {
          TextBuilder builder;
          TextWriter writer = builder.Write(3);
          writer.Append('a');
          row.moveOn(builder);
          writer.Append('b');
        },
        "programming error: a text written after its builder moved on")
        << row.what;
  }
  // The writer of the current text writes on while the builder is left alone.
  TextBuilder builder;
  TextWriter first = builder.Write(3);
  first.Append('a');
  { TextWriter gone = TextBuilder().Write(1); }
  // Fills the room exactly, 1 + 2 = 3 bytes, which the room check lets through.
  first.Append(std::string_view("bc"));
  EXPECT_EQ("abc", builder.Written(first).view());
}

TEST(RecordOutputDeathTest, MoreBlanksThanARecordHoldsAbort) {
  EXPECT_DEATH(
      {
        FakePlatform platform;
        RunOn(platform, [](TextIo& io) {
          io.Open(8, "out.txc");
          WriteText(io, 8, "");
          // With the 2-byte line end this comes to kMost - 2, which does not wrap: the limit on
          // blanks refuses it, before the connection gets the record.
          io.Records(8).Write(SlackText(), kMost - 4);
        });
      },
      "programming error: a record of more blanks");
}

}  // namespace
}  // namespace textio
