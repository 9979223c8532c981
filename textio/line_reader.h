// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_LINE_READER_H_
#define TEXCHANGE_TEXTIO_LINE_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
class LineReader {
 public:
  // Reads through `buffer` of `size` bytes, which must outlive the reader.
  LineReader(char* buffer, std::size_t size, bool ctrlZEndsInput)
      : buffer_(buffer), size_(size), ctrlZEndsInput_(ctrlZEndsInput) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Reads the next line of `handle`, as Connection::NextLine does.
  bool NextLine(Platform& platform, Handle handle, std::string_view* line,
                const Operation& operation);

  // Reads one line typed at a terminal, which one platform read delivers with its
  // line end; what the read brings beyond the line is dropped. A line that fills
  // the whole buffer without its line feed, counted as carriage return and line
  // feed, is ConsoleLineTooLong.
  bool NextTypedLine(Platform& platform, Handle handle, std::string_view* line,
                     const Operation& operation);

  // How many bytes have been consumed from the stream so far.
  std::int64_t consumed() const {
    return bytesRead_ - static_cast<std::int64_t>(validCount_ - readPosition_);
  }

  // Forgets what the buffer holds, before its owner writes into it.
  void Discard() { readPosition_ = validCount_ = carriageReturn_ = 0; }

 private:
  bool NextLineAcrossRefills(Platform& platform, Handle handle, std::string_view* line,
                             const Operation& operation);
  bool Refill(Platform& platform, Handle handle, const Operation& operation);

  char* buffer_;
  std::size_t size_;
  bool ctrlZEndsInput_;
  std::size_t readPosition_ = 0;  // the next unread byte of the buffer
  std::size_t validCount_ = 0;    // the bytes the buffer holds
  // The first carriage return at or after readPosition_, or validCount_ when there
  // is none; searched again only once readPosition_ has passed it.
  std::size_t carriageReturn_ = 0;
  std::int64_t bytesRead_ = 0;
  std::string spill_;  // the data of a line that crosses a refill
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_LINE_READER_H_
