// SPDX-License-Identifier: MIT
#include "textio/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace textio {
namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kEndOfInput = 0x1A;

// Bytes that, in a run reaching the end of a stream, are not text.
bool IsPadding(char c) { return c == kEndOfInput || c == '\0'; }

// The offset of the first `c` in `size` bytes from `start`, or `size`.
std::size_t Find(const char* start, std::size_t size, char c) {
  const void* found = std::memchr(start, c, size);
  return found == nullptr ? size
                          : static_cast<std::size_t>(static_cast<const char*>(found) - start);
}

// The last two bytes of a line seen so far, for the 0x1A rule.
struct LineTail {
  char last = 0;
  char beforeLast = 0;

  void Add(const char* start, std::size_t size) {
    if (size >= 2) {
      beforeLast = start[size - 2];
      last = start[size - 1];
    } else if (size == 1) {
      beforeLast = last;
      last = start[0];
    }
  }
  // Whether the line, before its carriage return if it has one, ends in 0x1A.
  bool EndsInEndOfInput(std::size_t lineLength) const {
    if (lineLength >= 1 && last == kEndOfInput) return true;
    return lineLength >= 2 && last == kCarriageReturn && beforeLast == kEndOfInput;
  }
};

}  // namespace

bool LineReader::EndsInput(const char* start, std::size_t length) const {
  LineTail tail;
  tail.Add(start, length);
  return tail.EndsInEndOfInput(length);
}

bool LineReader::NextLine(Platform& platform, Handle handle, std::string_view* line,
                          std::size_t limit, const Operation& operation) {
  const char* start = buffer_ + readPosition_;
  std::size_t available = validCount_ - readPosition_;
  std::size_t segment = Find(start, available, kLineFeed);
  if (segment == available) {
    return NextLineAcrossRefills(platform, handle, line, limit, operation);
  }
  if (carriageReturn_ < readPosition_) {
    carriageReturn_ = readPosition_ + Find(start, available, kCarriageReturn);
  }
  std::size_t data = std::min(segment, carriageReturn_ - readPosition_);
  readPosition_ += segment + 1;
  if (ctrlZEndsInput_ && EndsInput(start, segment)) return false;
  *line = std::string_view(start, std::min(data, limit));
  return true;
}

bool LineReader::NextLineAcrossRefills(Platform& platform, Handle handle, std::string_view* line,
                                       std::size_t limit, const Operation& operation) {
  spill_.clear();
  bool dataEnded = false;
  std::size_t lineLength = 0;  // bytes of the line consumed before the current chunk
  bool hasText = false;        // the line holds a byte that is not padding
  std::size_t textEnd = 0;     // one past the line's last byte that is not padding
  LineTail tail;
  for (;;) {
    if (readPosition_ == validCount_ && !Refill(platform, handle, operation)) {
      // A run of padding bytes that reaches the end is not text, and the last line
      // gets the line feed that it lacks.
      if (!hasText) return false;
      if (spill_.size() > textEnd) spill_.resize(textEnd);
      *line = spill_;
      return true;
    }
    const char* start = buffer_ + readPosition_;
    std::size_t available = validCount_ - readPosition_;
    std::size_t segment = Find(start, available, kLineFeed);
    bool lineEnded = segment < available;
    if (!dataEnded) {
      std::size_t dataBytes = Find(start, segment, kCarriageReturn);
      if (spill_.size() < limit) spill_.append(start, std::min(dataBytes, limit - spill_.size()));
      dataEnded = dataBytes < segment;
    }
    if (lineEnded) {
      readPosition_ += segment + 1;
      if (ctrlZEndsInput_) {
        tail.Add(start, segment);
        if (tail.EndsInEndOfInput(lineLength + segment)) return false;
      }
      *line = spill_;
      return true;
    }
    for (std::size_t i = segment; i > 0; --i) {
      if (!IsPadding(start[i - 1])) {
        hasText = true;
        textEnd = lineLength + i;
        break;
      }
    }
    tail.Add(start, segment);
    lineLength += segment;
    readPosition_ = validCount_;
  }
}

bool LineReader::Refill(Platform& platform, Handle handle, const Operation& operation) {
  for (;;) {
    Transfer transfer = platform.Read(handle, buffer_, size_);
    if (transfer.error == EINTR) continue;
    if (transfer.error != 0) operation.Fail(FailureCause::kReadRefused);
    readPosition_ = 0;
    validCount_ = transfer.count;
    carriageReturn_ = Find(buffer_, validCount_, kCarriageReturn);
    bytesRead_ += static_cast<std::int64_t>(transfer.count);
    return transfer.count > 0;
  }
}

}  // namespace textio
