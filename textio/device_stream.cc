// SPDX-License-Identifier: MIT
#include "textio/device_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace textio {
namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kEndOfInput = 0x1A;

}  // namespace

DeviceStream::DeviceStream(Platform& platform, std::string name, Handles handles, bool terminal,
                           bool ctrlZEndsInput, std::size_t bufferSize)
    : Connection(std::move(name)),
      platform_(platform),
      handles_(std::move(handles)),
      buffer_(new char[bufferSize]),
      bufferSize_(bufferSize),
      reader_(buffer_.get(), bufferSize, ctrlZEndsInput),
      terminal_(terminal) {}

bool DeviceStream::NextLine(std::string_view* line, std::size_t limit, const Operation& operation) {
  // On a shared connection this ends the prompt's line, so the user types below it.
  if (terminal_) EndLine(operation);
  return NextLineKeepingTheLineOpen(line, limit, operation);
}

bool DeviceStream::NextLineKeepingTheLineOpen(std::string_view* line, std::size_t limit,
                                              const Operation& operation) {
  if (!terminal_) return reader_.NextLine(platform_, handles_.read, line, limit, operation);
  return NextTypedLine(line, limit, operation);
}

bool DeviceStream::NextTypedLine(std::string_view* line, std::size_t limit,
                                 const Operation& operation) {
  std::size_t count = 0;
  for (;;) {
    Transfer transfer = platform_.Read(handles_.read, buffer_.get(), bufferSize_);
    if (transfer.error == EINTR) continue;
    if (transfer.error != 0) operation.Fail(FailureCause::kReadRefused);
    count = transfer.count;
    break;
  }
  // The rest of the read is discarded with the buffer's next use.
  reader_.Discard();
  if (count == 0) return false;
  const char* typed = buffer_.get();
  bool hasLineFeed = typed[count - 1] == kLineFeed;
  // A terminal here ends a typed line with a line feed alone; it is counted as the
  // two bytes of a line end, so the same line length fits on every platform.
  std::size_t lineBytes = count;
  if (hasLineFeed && (count < 2 || typed[count - 2] != kCarriageReturn)) ++lineBytes;
  if (lineBytes > bufferSize_ || (!hasLineFeed && count == bufferSize_)) {
    operation.Fail(FailureCause::kConsoleLineTooLong);
  }
  std::size_t content = hasLineFeed ? count - 1 : count;
  if (content > 0 && typed[content - 1] == kCarriageReturn) --content;
  if (content > 0 && typed[content - 1] == kEndOfInput) return false;
  const void* carriageReturn = std::memchr(typed, kCarriageReturn, content);
  std::size_t dataBytes =
      carriageReturn != nullptr
          ? static_cast<std::size_t>(static_cast<const char*>(carriageReturn) - typed)
          : content;
  *line = std::string_view(typed, std::min(dataBytes, limit));
  return true;
}

void DeviceStream::WriteRecord(std::initializer_list<std::string_view> pieces) {
  const Operation writing{OperationKind::kWrite, name()};
  // The record's first byte is its control character; an empty record has a blank.
  char control = ' ';
  for (std::string_view piece : pieces) {
    if (!piece.empty()) {
      control = piece.front();
      break;
    }
  }
  std::string_view controlBytes;
  switch (control) {
    case '0':
      controlBytes = lineOpen_ ? "\r\n\r\n" : "\r\n";
      break;
    case '1':
      controlBytes = "\r\n\f\b \r";
      break;
    case '+':
      controlBytes = "\r";
      break;
    default:
      controlBytes = lineOpen_ ? "\r\n" : "";
      break;
  }
  // Once its write has begun, the line end before the record is not owed any more.
  lineOpen_ = false;
  reader_.Discard();
  pendingCount_ = 0;
  HandOver(platform_, handles_.write, controlBytes, writing);
  bool controlTaken = false;
  for (std::string_view piece : pieces) {
    if (!controlTaken && !piece.empty()) {
      piece.remove_prefix(1);
      controlTaken = true;
    }
    while (!piece.empty()) {
      if (pendingCount_ == bufferSize_) Flush(writing);
      std::size_t count = std::min(piece.size(), bufferSize_ - pendingCount_);
      std::memcpy(buffer_.get() + pendingCount_, piece.data(), count);
      pendingCount_ += count;
      piece.remove_prefix(count);
    }
  }
  Flush(writing);
  lineOpen_ = true;
}

void DeviceStream::Flush(const Operation& operation) {
  std::size_t count = pendingCount_;
  pendingCount_ = 0;
  HandOver(platform_, handles_.write, {buffer_.get(), count}, operation);
}

void DeviceStream::EndLine(const Operation& operation) {
  if (!lineOpen_) return;
  lineOpen_ = false;
  HandOver(platform_, handles_.write, kLineEnd, operation);
}

void DeviceStream::Close() {
  const Operation closing{OperationKind::kClose, name()};
  EndLine(closing);
  PlatformError error = handles_.owned.Close();
  if (error != 0) closing.Fail(WriteFailureCause(error));
}

}  // namespace textio
