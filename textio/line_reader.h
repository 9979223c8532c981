// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_LINE_READER_H_
#define TEXCHANGE_TEXTIO_LINE_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "textio/failure.h"
#include "textio/fixed_text.h"
#include "textio/internal/byte_classes.h"
#include "textio/internal/padding_runs.h"
#include "textio/line.h"
#include "textio/platform.h"
#include "textio/slack_text.h"
#include "textio/text_builder.h"

namespace textio {

// Reads the lines of a stream through a buffer that its owner lends it, one
// platform read per refill of the whole buffer. A read of many blocks that fails is made
// again block by block, so that the failure falls in the block where it lies. A
// line that lies in the buffer is handed out as a view of it; only a line that
// crosses a refill is copied, and of it no more than the reader keeps.
//
// The rules of every line read: a line ends at its line feed, and a last line
// without one reads as if it had it; its data ends at its first carriage return.
// A run of 0x1A and 0x00 bytes that reaches the end of a stream is not text. Where
// 0x1A ends the input, a line whose last byte before its line feed, or before a
// carriage return there, is 0x1A is the end of the input.
//
// Each read into the buffer classifies what it brought in one pass (ClassifyBytes);
// line ends are found from the masks, and every line tells where its bytes above
// 0x7F lie.
class LineReader {
 public:
  // Reads `handle` through `buffer`, a whole number of blocks of `blockSize`
  // bytes, which must outlive the reader.
  LineReader(Platform& platform, Handle handle, SlackBuffer& buffer, std::size_t blockSize,
             bool ctrlZEndsInput);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Reads the next line and sets `*line` to at most the first `keep` bytes of its
  // data; the rest of the line, through its line feed, is consumed without being
  // kept. The line stays valid until the next read or write of the buffer. Returns
  // false at the end of the input. Failures are reported as `operation`. A line
  // that lies in the buffer is handed out here, in line; the others go the long
  // way.
  bool NextLine(Line* line, std::size_t keep, const Operation& operation) {
    return NextLine(line, keep, [&] { return operation; });
  }
  // The same, where `operation()` gives the operation, called only on the long
  // way, so that a line in the buffer makes none.
  template <typename MakeOperation>
  bool NextLine(Line* line, std::size_t keep, MakeOperation&& operation) {
    std::size_t dataEnd;
    std::size_t lineFeed = TakeLineEnds(&dataEnd);
    if (lineFeed >= validCount_) return NextLineAcrossRefills(dataEnd, line, keep, operation());
    // The line lies before validCount_, within the buffer.
    const std::size_t start = readPosition_;
    const char* bytes = buffer_.data() + start;
    const std::size_t length = dataEnd - start;
    readPosition_ = lineFeed + 1;
    if (ctrlZEndsInput_ && EndsInput(bytes, lineFeed - start)) return false;
    *line = Line(SlackText(bytes, length < keep ? length : keep), highByteMasks_, start);
    return true;
  }

  // Reads one line typed at a terminal, as NextLine does, in one platform read;
  // what the read brings after the line's first line feed is dropped. A line that
  // fills the whole buffer without its line feed, counted as carriage return and
  // line feed, is ConsoleLineTooLong.
  bool NextTypedLine(Line* line, std::size_t keep, const Operation& operation);

  // The bytes read ahead that no line has taken yet; before the first line, it
  // makes the first read for them. Failures are reported as `operation`.
  std::string_view Ahead(const Operation& operation) {
    if (bytesRead_ == 0 && validCount_ == 0) Refill(operation);
    return {buffer_.data() + readPosition_, validCount_ - readPosition_};
  }

  // How many bytes have been consumed from the stream so far.
  std::int64_t consumed() const {
    return bytesRead_ - static_cast<std::int64_t>(validCount_ - readPosition_);
  }

  // Forgets what the buffer holds, before its owner writes into it.
  void Discard();

 private:
  // Takes the line ends of the buffer up to its next line feed. Returns the line
  // feed's position, or one at or past validCount_ when the buffer holds none;
  // `*dataEnd` is set to the first line end taken, where the line's data ends.
  std::size_t TakeLineEnds(std::size_t* dataEnd) {
    std::size_t end = lineEnds_.Next();
    *dataEnd = end;
    while (end < validCount_ && buffer_.data()[end] == '\r') end = lineEnds_.Next();
    return end;
  }
  // Reads a line that the buffer does not hold to its line feed; its data in the
  // buffer ends at `dataEnd`.
  bool NextLineAcrossRefills(std::size_t dataEnd, Line* line, std::size_t keep,
                             const Operation& operation);
  // Whether the `size` bytes of a line before its line feed make it the end of
  // the input, where 0x1A ends it.
  static bool EndsInput(const char* start, std::size_t size);
  // Keeps the line's data from readPosition_ to `dataEnd`, as far as `keep` allows.
  // Its padding bytes after the last byte that is not are held as runs until a
  // byte that is not padding follows them.
  void Gather(std::size_t dataEnd, std::size_t keep, const Operation& operation);
  // Keeps the padding held as text when `text` is set, as more text follows it,
  // or drops it.
  void KeepPadding(bool text, const Operation& operation);
  bool Refill(const Operation& operation);
  // Classifies the first `count` bytes of the buffer.
  void Classify(std::size_t count);

  Platform& platform_;
  Handle handle_;
  SlackBuffer& buffer_;
  std::size_t blockSize_;
  bool ctrlZEndsInput_;
  std::size_t readPosition_ = 0;  // the next unread byte of the buffer
  std::size_t validCount_ = 0;    // the bytes the buffer holds
  std::int64_t bytesRead_ = 0;
  std::int64_t singleBlocksUntil_ = 0;  // the end of the bytes of a failed read
  // The masks of the buffer's bytes: its line ends (line feeds and carriage
  // returns) and its bytes above 0x7F, BlockCount of the buffer's size of each.
  std::unique_ptr<std::uint64_t[]> masks_;
  std::uint64_t* highByteMasks_;   // the second kind, after the first
  internal::MarkWalker lineEnds_;  // the line ends of the buffer that no line has taken yet
  // What is kept of a line that crosses a refill, and its high-byte masks; then
  // the padding read after it, which is text only if more text follows.
  TextBuilder spill_;
  internal::ClassifiedText spillClasses_;
  internal::PaddingRuns padding_;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_LINE_READER_H_
