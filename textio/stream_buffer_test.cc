// SPDX-License-Identifier: MIT
#include "textio/stream_buffer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "textio/testing/fake_platform.h"
#include "textio/text_builder.h"

namespace textio {
namespace {

using CallKind = FakePlatform::CallKind;

// out.txc, created on `platform` for a stream buffer to write.
Handle Output(FakePlatform& platform) {
  Handle handle = kNoHandle;
  EXPECT_EQ(0, platform.Open("out.txc", Access::kReadWrite, true, &handle));
  return handle;
}

const Operation writing{OperationKind::kWrite, "out.txc"};

// The 25 records of 100 bytes make 2500: two transfers of 1024 leave while records are appended,
// each once a further byte needs room, and the flush writes the last 452.
TEST(StreamBufferTest, BytesGoOutInTransfersOfTheWholeBuffer) {
  FakePlatform platform;
  // The door is declared before the buffer, so it is destroyed after it: the buffer's destructor
  // still calls the door.
  OrderedPlatform door(platform);
  StreamBuffer buffer(door, Output(platform), 1024, 1024, "out.txc");
  std::string record(98, 'w');
  for (int i = 0; i < 25; ++i) buffer.AppendRecord(std::string_view(record), 0);
  buffer.Flush(writing);
  std::string expected;
  for (int i = 0; i < 25; ++i) expected += record + "\r\n";
  EXPECT_EQ(expected, platform.files["out.txc"].data);
  EXPECT_EQ((std::vector<std::size_t>{1024, 1024, 452}), platform.WriteSizes("out.txc"));
}

TEST(StreamBufferTest, RecordsAndTheirBlanksCrossTheEdgesOfASmallBuffer) {
  // A text that keeps its slack and a plain view give the same bytes.
  struct Case {
    std::string text;
    std::size_t blanks;
  };
  const Case cases[] = {{"", 0},   {"a", 0},  {"bcd", 2}, {"efghijk", 0}, {"", 5},
                        {"l", 63}, {"m", 64}, {"n", 65},  {"o", 200}};
  std::string expected;
  for (const Case& c : cases) expected += c.text + std::string(c.blanks, ' ') + "\r\n";
  // The records come to 432 bytes. At 1024 they all fit and leave in the flush alone; at 64 the
  // records of 66 bytes and more do not fit even an empty buffer; at 1 every byte crosses an edge.
  for (std::size_t size : {1, 4, 64, 1024}) {
    for (bool slack : {false, true}) {
      FakePlatform platform;
      OrderedPlatform door(platform);
      StreamBuffer buffer(door, Output(platform), size, size, "out.txc");
      TextBuilder text;
      for (const Case& c : cases) {
        if (slack) {
          // One builder serves all the records, so its text is good only until the next round
          // clears it; AppendRecord has copied the bytes by then.
          text.Clear();
          text.Append(c.text);
          buffer.AppendRecord(text.text(), c.blanks);
        } else {
          buffer.AppendRecord(std::string_view(c.text), c.blanks);
        }
      }
      buffer.Flush(writing);
      EXPECT_EQ(expected, platform.files["out.txc"].data) << size << (slack ? " with slack" : "");
      for (std::size_t written : platform.WriteSizes("out.txc")) EXPECT_LE(written, size);
    }
  }
}

// The first flush writes two lead bytes and four of text as one transfer of 6. The second has no
// pending bytes, yet its lead of one byte is enough for a write.
TEST(StreamBufferTest, TheLeadGoesAheadOfTheNextHandOverInTheSameWrite) {
  FakePlatform platform;
  OrderedPlatform door(platform);
  StreamBuffer buffer(door, Output(platform), 132, 132, "out.txc");
  buffer.Lead("\r\n");
  buffer.Append("text");
  buffer.Flush(writing);
  buffer.Lead("\r");
  buffer.Flush(writing);
  EXPECT_EQ("\r\ntext\r", platform.files["out.txc"].data);
  EXPECT_EQ((std::vector<std::size_t>{6, 1}), platform.WriteSizes("out.txc"));
}

// The new size, 264, is still a whole number of blocks of 132, as the buffer requires. Nothing is
// pending at the resize, so no bytes need keeping.
TEST(StreamBufferTest, TheLeadKeepsItsRoomThroughAResizeOfTheMemory) {
  FakePlatform platform;
  OrderedPlatform door(platform);
  StreamBuffer buffer(door, Output(platform), 132, 132, "out.txc");
  buffer.memory().Resize(264, 0);
  buffer.Lead("\r\n");
  buffer.Append("text");
  buffer.Flush(writing);
  EXPECT_EQ("\r\ntext", platform.files["out.txc"].data);
  EXPECT_EQ((std::vector<std::size_t>{6}), platform.WriteSizes("out.txc"));
}

// Seven bytes against a room of six: the check comes before the copy, which would otherwise start
// ahead of the memory's lead room.
TEST(StreamBufferDeathTest, ALeadLongerThanItsRoomAborts) {
  FakePlatform platform;
  OrderedPlatform door(platform);
  StreamBuffer buffer(door, Output(platform), 132, 132, "out.txc");
  EXPECT_DEATH(buffer.Lead(std::string(StreamBuffer::kLeadRoom + 1, '\r')),
               "programming error: a lead longer than its room");
}

TEST(StreamBufferDeathTest, BytesOfItsOwnMemoryAppendedToItAbort) {
  // A line that a reader of the buffer handed out is a view of its memory: copied
  // into the buffer, its bytes would be written over as they are read.
  FakePlatform platform;
  OrderedPlatform door(platform);
  StreamBuffer buffer(door, Output(platform), 132, 132, "out.txc");
  const SlackText own = buffer.memory().Text(1, 4);
  // The memory's last byte, at offset 131 of 132, is the furthest that still counts as the
  // buffer's own.
  const SlackText last = buffer.memory().Text(131, 1);
  EXPECT_DEATH(buffer.Append(own.view()), "programming error: bytes of a buffer appended to it");
  EXPECT_DEATH(buffer.AppendRecord(own, 0), "programming error: bytes of a buffer appended to it");
  EXPECT_DEATH(buffer.AppendRecord(last, 2), "programming error: bytes of a buffer appended to it");
  // Bytes around the memory are not its own.
  TextBuilder other;
  other.Append("else");
  buffer.AppendRecord(other.text(), 0);
  // An empty view at offset 132, just past the end, is accepted, as the check refuses only offsets
  // below the size.
  buffer.Append(std::string_view(buffer.memory().data() + buffer.memory().size(), 0));
  buffer.Flush(writing);
  EXPECT_EQ("else\r\n", platform.files["out.txc"].data);
}

TEST(StreamBufferTest, AFailedHandOverIsNotRepeated) {
  FakePlatform platform;
  OrderedPlatform door(platform);
  StreamBuffer buffer(door, Output(platform), 16, 16, "out.txc");
  // The fault hits the first write only, so the later flushes reach the file.
  platform.FailNth(CallKind::kWrite, "out.txc", 1, ENOSPC);
  buffer.Append("lost");
  EXPECT_THROW(buffer.Flush(writing), Failure);
  // Nothing is pending any more, so this flush makes no write and cannot throw.
  buffer.Flush(writing);
  buffer.Append("kept");
  buffer.Flush(writing);
  EXPECT_EQ("kept", platform.files["out.txc"].data);
  // The fake records a write before it applies a fault, so the first 4 is the failed attempt and
  // the second is "kept". A repeat of the lost bytes would show as a third entry.
  EXPECT_EQ((std::vector<std::size_t>{4, 4}), platform.WriteSizes("out.txc"));
}

}  // namespace
}  // namespace textio
