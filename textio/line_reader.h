// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_LINE_READER_H_
#define TEXCHANGE_TEXTIO_LINE_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "textio/byte_classes.h"
#include "textio/copy_bytes.h"
#include "textio/failure.h"
#include "textio/platform.h"

namespace textio {

// Reads the lines of a stream through a buffer that its owner lends it, one
// platform read per refill of the whole buffer. A line lies in the buffer and is
// handed out as a view of it; only a line that crosses a refill is copied.
//
// The rules of every line read: a line ends at its line feed, and a last line
// without one reads as if it had it; its data ends at its first carriage return.
// A run of 0x1A and 0x00 bytes that reaches the end of a stream is not text. Where
// 0x1A ends the input, a line whose last byte before its line feed, or before a
// carriage return there, is 0x1A is the end of the input.
//
// Each read into the buffer classifies what it brought in one pass (ClassifyBytes);
// line ends are then found from the masks, and a reader that asks is told where
// the line's bytes above 0x7F lie.
class LineReader {
 public:
  // Reads `handle` through `buffer` of `size` bytes, which must outlive the reader.
  LineReader(Platform& platform, Handle handle, char* buffer, std::size_t size,
             bool ctrlZEndsInput);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Reads the next line, as Connection::NextLine does; sets `*marks`, when it is
  // given, to where the line's bytes above 0x7F lie. A line that lies in the
  // buffer is handed out here, in line; the others go the long way.
  bool NextLine(std::string_view* line, LineMarks* marks, const Operation& operation) {
    std::size_t dataEnd;
    std::size_t lineFeed = TakeLineEnds(&dataEnd);
    if (lineFeed == validCount_) return NextLineAcrossRefills(dataEnd, line, marks, operation);
    const char* start = buffer_ + readPosition_;
    *line = std::string_view(start, dataEnd - readPosition_);
    if (marks != nullptr) *marks = {HighByteMasks(), readPosition_};
    std::size_t segment = lineFeed - readPosition_;
    readPosition_ = lineFeed + 1;
    return !ctrlZEndsInput_ || !EndsInput(start, segment);
  }

  // Reads one line typed at a terminal, which one platform read delivers with its
  // line end; what the read brings beyond the line is dropped. A line that fills
  // the whole buffer without its line feed, counted as carriage return and line
  // feed, is ConsoleLineTooLong.
  bool NextTypedLine(std::string_view* line, LineMarks* marks, const Operation& operation);

  // How many bytes have been consumed from the stream so far.
  std::int64_t consumed() const {
    return bytesRead_ - static_cast<std::int64_t>(validCount_ - readPosition_);
  }

  // Forgets what the buffer holds, before its owner writes into it.
  void Discard();

 private:
  // Takes the line ends of the buffer up to its next line feed. Returns the line
  // feed's position, or validCount_ when the buffer holds none; `*dataEnd` is set
  // to the first line end taken, where the line's data ends.
  std::size_t TakeLineEnds(std::size_t* dataEnd) {
    std::size_t end = lineEnds_.Next(validCount_);
    *dataEnd = end;
    while (end != validCount_ && buffer_[end] == '\r') end = lineEnds_.Next(validCount_);
    return end;
  }
  // Reads a line that the buffer does not hold to its line feed; its data in the
  // buffer ends at `dataEnd`.
  bool NextLineAcrossRefills(std::size_t dataEnd, std::string_view* line, LineMarks* marks,
                             const Operation& operation);
  // Whether the `size` bytes of a line before its line feed make it the end of
  // the input, where 0x1A ends it.
  static bool EndsInput(const char* start, std::size_t size);
  // Hands out the line gathered in spill_.
  bool HandOutSpill(std::string_view* line, LineMarks* marks);
  bool Refill(const Operation& operation);
  // Classifies the first `count` bytes of the buffer.
  void Classify(std::size_t count);
  const std::uint64_t* LineEndMasks() const { return masks_.get(); }
  const std::uint64_t* HighByteMasks() const { return masks_.get() + BlockCount(size_); }

  Platform& platform_;
  Handle handle_;
  char* buffer_;
  std::size_t size_;
  bool ctrlZEndsInput_;
  std::size_t readPosition_ = 0;  // the next unread byte of the buffer
  std::size_t validCount_ = 0;    // the bytes the buffer holds
  std::int64_t bytesRead_ = 0;
  // The masks of the buffer's bytes: its line ends (line feeds and carriage
  // returns) and its bytes above 0x7F, BlockCount(size_) of each.
  std::unique_ptr<std::uint64_t[]> masks_;
  MarkCursor lineEnds_;  // the line ends of the buffer that no line has taken yet
  // The data of a line that crosses a refill, spillLength_ bytes, and then
  // kCopySlack bytes.
  std::string spill_;
  std::size_t spillLength_ = 0;
  ClassifiedText spillClasses_;  // of the line in spill_, when a reader asks for them
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_LINE_READER_H_
