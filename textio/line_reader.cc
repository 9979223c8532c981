// SPDX-License-Identifier: MIT
#include "textio/line_reader.h"

#include <new>

#include "textio/transfer.h"

namespace textio {
namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kEndOfInput = 0x1A;

// Bytes that, in a run reaching the end of a stream, are not text.
bool IsPadding(char c) { return c == kEndOfInput || c == '\0'; }

// The bytes of a line before its line feed, as far as the 0x1A rule looks at them.
class LineTail {
 public:
  LineTail() = default;
  LineTail(const char* start, std::size_t size) { Add(start, size); }

  void Add(const char* start, std::size_t size) {
    if (size >= 2) {
      beforeLast_ = start[size - 2];
      last_ = start[size - 1];
    } else if (size == 1) {
      beforeLast_ = last_;
      last_ = start[0];
    }
    length_ += size;
  }

  // Whether the line is the end of the input: its last byte, before a carriage
  // return there, is 0x1A.
  bool EndsInput() const {
    if (length_ >= 1 && last_ == kEndOfInput) return true;
    return length_ >= 2 && last_ == kCarriageReturn && beforeLast_ == kEndOfInput;
  }

 private:
  char last_ = 0;
  char beforeLast_ = 0;
  std::size_t length_ = 0;
};

}  // namespace

LineReader::LineReader(Platform& platform, Handle handle, char* buffer, std::size_t size,
                       bool ctrlZEndsInput)
    : platform_(platform),
      handle_(handle),
      buffer_(buffer),
      size_(size),
      ctrlZEndsInput_(ctrlZEndsInput),
      masks_(new std::uint64_t[2 * BlockCount(size)]) {}

void LineReader::Discard() {
  readPosition_ = validCount_ = 0;
  lineEnds_.Reset(nullptr, 0);
}

bool LineReader::EndsInput(const char* start, std::size_t size) {
  return LineTail(start, size).EndsInput();
}

bool LineReader::NextLineAcrossRefills(std::size_t dataEnd, std::string_view* line,
                                       LineMarks* marks, const Operation& operation) {
  spillLength_ = 0;
  spillClasses_.Clear();
  bool dataEnded = false;
  LineTail tail;               // the line so far
  bool hasText = false;        // the line holds a byte that is not padding
  std::size_t textEnd = 0;     // one past the line's last byte that is not padding
  LineTail textTail;           // the line up to textEnd
  std::size_t lineLength = 0;  // bytes of the line consumed before the current chunk
  std::size_t lineFeed = validCount_;
  for (;;) {
    // The buffer holds the line from readPosition_ to lineFeed; its data ends at
    // dataEnd, or goes on past lineFeed when that is the end of the buffer.
    const char* start = buffer_ + readPosition_;
    std::size_t segment = lineFeed - readPosition_;
    if (!dataEnded) {
      try {
        spill_.replace(spillLength_, std::string::npos, start, dataEnd - readPosition_);
        spillLength_ = spill_.size();
        spill_.append(kCopySlack, '\0');
        if (marks != nullptr) {
          spillClasses_.Append(HighByteMasks(), readPosition_, dataEnd - readPosition_);
        }
      } catch (const std::bad_alloc&) {
        operation.Fail(FailureCause::kOutOfMemory);
      }
      dataEnded = dataEnd < lineFeed;
    }
    if (lineFeed < validCount_) {
      readPosition_ = lineFeed + 1;
      tail.Add(start, segment);
      if (ctrlZEndsInput_ && tail.EndsInput()) return false;
      return HandOutSpill(line, marks);
    }
    for (std::size_t i = segment; i > 0; --i) {
      if (!IsPadding(start[i - 1])) {
        hasText = true;
        textEnd = lineLength + i;
        textTail = tail;
        textTail.Add(start, i);
        break;
      }
    }
    tail.Add(start, segment);
    lineLength += segment;
    readPosition_ = validCount_;
    if (!Refill(operation)) {
      // The text ends before a run of padding that reaches the end, and its last
      // line reads as if its line feed followed.
      if (!hasText || (ctrlZEndsInput_ && textTail.EndsInput())) return false;
      if (spillLength_ > textEnd) spillLength_ = textEnd;
      return HandOutSpill(line, marks);
    }
    lineFeed = TakeLineEnds(&dataEnd);
  }
}

bool LineReader::HandOutSpill(std::string_view* line, LineMarks* marks) {
  if (marks != nullptr) *marks = spillClasses_.marks();
  *line = std::string_view(spill_.data(), spillLength_);
  return true;
}

bool LineReader::NextTypedLine(std::string_view* line, LineMarks* marks,
                               const Operation& operation) {
  Transfer transfer = ReadSome(platform_, handle_, buffer_, size_);
  if (transfer.error != 0) operation.Fail(FailureCause::kReadRefused);
  std::size_t count = transfer.count;
  if (count == 0) return false;
  const char* typed = buffer_;
  bool hasLineFeed = typed[count - 1] == kLineFeed;
  // A terminal here ends a typed line with a line feed alone; it is counted as the
  // two bytes of a line end, so the same line length fits on every platform.
  std::size_t lineBytes = count;
  if (hasLineFeed && (count < 2 || typed[count - 2] != kCarriageReturn)) ++lineBytes;
  if (lineBytes > size_ || (!hasLineFeed && count == size_)) {
    operation.Fail(FailureCause::kConsoleLineTooLong);
  }
  std::size_t length = hasLineFeed ? count - 1 : count;
  if (ctrlZEndsInput_ && LineTail(typed, length).EndsInput()) return false;
  Classify(count);
  if (marks != nullptr) *marks = {HighByteMasks(), 0};
  // The data ends at the first carriage return; a line feed before the last byte
  // is data.
  std::size_t dataEnd = FirstMarked(LineEndMasks(), 0, length);
  while (dataEnd < length && typed[dataEnd] != kCarriageReturn) {
    dataEnd = FirstMarked(LineEndMasks(), dataEnd + 1, length);
  }
  *line = std::string_view(typed, dataEnd);
  return true;
}

bool LineReader::Refill(const Operation& operation) {
  Transfer transfer = ReadSome(platform_, handle_, buffer_, size_);
  if (transfer.error != 0) operation.Fail(FailureCause::kReadRefused);
  readPosition_ = 0;
  validCount_ = transfer.count;
  Classify(validCount_);
  bytesRead_ += static_cast<std::int64_t>(transfer.count);
  return transfer.count > 0;
}

void LineReader::Classify(std::size_t count) {
  std::uint64_t* lineEnds = masks_.get();
  ClassifyBytes(buffer_, count, {lineEnds, lineEnds + BlockCount(size_)});
  lineEnds_.Reset(lineEnds, BlockCount(count));
}

}  // namespace textio
