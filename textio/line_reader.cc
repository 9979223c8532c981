// SPDX-License-Identifier: MIT
#include "textio/line_reader.h"

#include <cstdint>
#include <limits>
#include <new>

#include "textio/programming_error.h"
#include "textio/transfer.h"

namespace textio {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kEndOfInput = 0x1A;

using internal::IsPadding;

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

LineReader::LineReader(Platform& platform, Handle handle, SlackBuffer& buffer,
                       std::size_t blockSize, bool ctrlZEndsInput)
    : platform_(platform),
      handle_(handle),
      buffer_(buffer),
      blockSize_(blockSize),
      ctrlZEndsInput_(ctrlZEndsInput),
      masks_(new std::uint64_t[internal::kMaskKinds *
                               (internal::BlockCount(buffer.size()) + 1 + Line::kSpareWords)]()),
      listMemory_(new ListedLineFeed[1 + internal::LineFeedList::kEntries]),
      list_{listMemory_.get() + 1} {
  // The listing counts positions of the buffer in 32 bits.
  if (buffer.size() > std::numeric_limits<std::uint32_t>::max()) {
    ProgrammingError("a line buffer of more than 4 GiB");
  }
  StartList(0);
}

void LineReader::StartList(std::size_t from) {
  listed_ = next_ = 0;
  list_.entries[-1] = {static_cast<std::uint32_t>(from) - 1, 0, 0, 0};
}

void LineReader::Discard() {
  if (batchLive_) WithinBatch();
  readPosition_ = validCount_ = 0;
  StartList(0);
  endBlock_ = 0;
  cursor_ = {};
}

void LineReader::Name(const ByteNames& names) {
  if (batchLive_) WithinBatch();
  classes_ = internal::ClassTable(names);
  if (validCount_ > 0) Classify(validCount_, readPosition_);
}

bool LineReader::EndsInput(const char* start, std::size_t size) {
  return LineTail(start, size).EndsInput();
}

void LineReader::Gather(std::size_t dataEnd, std::size_t keep, const Operation& operation) {
  std::uint64_t held = spill_.size() + padding_.size();
  if (held >= keep) return;
  std::size_t count = dataEnd - readPosition_;
  if (count > keep - held) count = static_cast<std::size_t>(keep - held);
  const char* start = buffer_.data() + readPosition_;
  std::size_t text = count;
  while (text > 0 && IsPadding(start[text - 1])) --text;
  try {
    if (text > 0) {
      // The padding held is followed by text here: it is text too.
      KeepPadding(true, operation);
      spill_.Append(std::string_view(start, text));
    }
    if (text < count) padding_.Add(start + text, count - text);
  } catch (const std::bad_alloc&) {
    operation.Fail(FailureCause::kOutOfMemory);
  }
}

void LineReader::KeepPadding(bool text, const Operation& operation) {
  if (padding_.size() == 0) return;
  // Padding that reaches the end of the text is dropped without a look at its runs.
  if (!text) {
    padding_.Clear();
    return;
  }
  try {
    padding_.ForEachRun([&](char value, std::uint64_t length) {
      if (length > std::numeric_limits<std::size_t>::max()) throw std::bad_alloc();
      spill_.AppendRepeated(static_cast<std::size_t>(length), value);
    });
  } catch (const std::bad_alloc&) {
    operation.Fail(FailureCause::kOutOfMemory);
  }
  padding_.Clear();
}

Line LineReader::SpilledLine() {
  const SlackText text = spill_.text();
  spillMasks_.assign(
      internal::kMaskKinds * (internal::BlockCount(text.size()) + 1 + Line::kSpareWords), 0);
  const internal::ByteMasks masks{spillMasks_.data()};
  internal::ClassifyBytes(text.data(), text.size(), classes_, masks);
  return Line::CountedInMasks(text, spillMasks_.data(), 0);
}

bool LineReader::NextLineAcrossRefills(Line* line, std::size_t keep, const Operation& operation) {
  spill_.Clear();
  padding_.Clear();
  bool dataEnded = false;
  LineTail tail;               // the line so far
  bool hasText = false;        // the line holds a byte that is not padding
  std::size_t textEnd = 0;     // one past the line's last byte that is not padding
  LineTail textTail;           // the line up to textEnd
  std::size_t lineLength = 0;  // bytes of the line consumed before the current chunk
  std::size_t lineFeed = validCount_;
  std::size_t dataEnd = DataEnd(readPosition_, lineFeed);
  for (;;) {
    // The buffer holds the line from readPosition_ to lineFeed; its data ends at
    // dataEnd, or goes on past lineFeed when that is the end of the buffer.
    const char* start = buffer_.data() + readPosition_;
    std::size_t segment = lineFeed - readPosition_;
    if (!dataEnded) {
      Gather(dataEnd, keep, operation);
      dataEnded = dataEnd < lineFeed;
    }
    if (lineFeed < validCount_) {
      readPosition_ = lineFeed + 1;
      tail.Add(start, segment);
      if (ctrlZEndsInput_ && tail.EndsInput()) return false;
      // The line feed is text, and so is all the line's padding.
      KeepPadding(true, operation);
      try {
        *line = SpilledLine();
      } catch (const std::bad_alloc&) {
        operation.Fail(FailureCause::kOutOfMemory);
      }
      return true;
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
      // The spill ends in a byte that is not padding, at or before textEnd; the
      // padding held after it lies before textEnd, and is text, unless the spill
      // reaches textEnd.
      KeepPadding(textEnd > spill_.size(), operation);
      try {
        *line = SpilledLine();
      } catch (const std::bad_alloc&) {
        operation.Fail(FailureCause::kOutOfMemory);
      }
      return true;
    }
    lineFeed = TakeLineFeed();
    dataEnd = DataEnd(0, lineFeed);
  }
}

bool LineReader::NextTypedLine(Line* line, std::size_t keep, const Operation& operation) {
  if (batchLive_) WithinBatch();
  Discard();
  Transfer transfer = ReadSome(platform_, handle_, buffer_.data(), buffer_.size());
  if (transfer.error != 0) operation.Fail(FailureCause::kReadRefused, transfer.error);
  std::size_t count = transfer.count;
  if (count == 0) return false;
  const char* typed = buffer_.data();
  Classify(count, 0);
  // The line is the read's bytes through its first line feed; the data ends at
  // the first line end.
  const std::size_t lineFeed = internal::FirstSetBit(Masks()[internal::kLineFeeds], 0, count);
  const std::size_t dataEnd = DataEnd(0, lineFeed);
  bool hasLineFeed = lineFeed < count;
  // A terminal here ends a typed line with a line feed alone; it is counted as the
  // two bytes of a line end, so the same line length fits on every platform.
  std::size_t lineBytes = hasLineFeed ? lineFeed + 1 : count;
  if (hasLineFeed && (lineFeed == 0 || typed[lineFeed - 1] != kCarriageReturn)) ++lineBytes;
  if (lineBytes > buffer_.size() || (!hasLineFeed && count == buffer_.size())) {
    operation.Fail(FailureCause::kConsoleLineTooLong);
  }
  std::size_t length = hasLineFeed ? lineFeed : count;
  // What the read brought after the line is dropped.
  Discard();
  if (ctrlZEndsInput_ && LineTail(typed, length).EndsInput()) return false;
  const std::size_t kept = dataEnd < keep ? dataEnd : keep;
  *line = Line::CountedInMasks(buffer_.Text(0, kept), masks_.get(), 0);
  return true;
}

void LineReader::WithinBatch() {
  ProgrammingError("a transfer on a channel within a batch of its lines");
}

bool LineReader::Refill(const Operation& operation) {
  if (batchLive_) WithinBatch();
  // After a read of many blocks that failed, the reads end where blocks of the
  // stream end, from its start.
  const std::size_t restOfBlock =
      blockSize_ - static_cast<std::size_t>(bytesRead_ % static_cast<std::int64_t>(blockSize_));
  std::size_t size = bytesRead_ < singleBlocksUntil_ ? restOfBlock : buffer_.size();
  Transfer transfer = ReadSome(platform_, handle_, buffer_.data(), size);
  if (transfer.error != 0 && buffer_.size() > blockSize_ && size > restOfBlock) {
    singleBlocksUntil_ = bytesRead_ + static_cast<std::int64_t>(size);
    transfer = ReadSome(platform_, handle_, buffer_.data(), restOfBlock);
  }
  if (transfer.error != 0) operation.Fail(FailureCause::kReadRefused, transfer.error);
  readPosition_ = 0;
  validCount_ = transfer.count;
  Classify(validCount_, 0);
  bytesRead_ += static_cast<std::int64_t>(transfer.count);
  return transfer.count > 0;
}

void LineReader::Classify(std::size_t count, std::size_t from) {
  const internal::ByteMasks masks = Masks();
  internal::ClassifyBytes(buffer_.data(), count, classes_, masks);
  endBlock_ = internal::BlockCount(count);
  StartList(from);
  // The counts start at `from`: the bits of its block before it count below 0.
  const std::size_t block = from / internal::kBlockBytes;
  const std::size_t before = from % internal::kBlockBytes;
  cursor_ = {block, ~std::uint64_t{0} << before,
             0 - static_cast<std::uint32_t>(
                     internal::SetBitCount(masks[internal::kCountedBytes], from - before, from)),
             0 - static_cast<std::uint32_t>(
                     internal::SetBitCount(masks[internal::kCarriageReturns], from - before, from)),
             0 - static_cast<std::uint32_t>(
                     internal::SetBitCount(masks[internal::kMarks], from - before, from))};
}

}  // namespace textio
