// SPDX-License-Identifier: MIT
#include "textio/line_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace textio {
namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kEndOfInput = 0x1A;

// Bytes that, in a run reaching the end of a file, are not text.
bool IsPadding(char c) { return c == kEndOfInput || c == '\0'; }

const char* Find(const char* start, std::size_t size, char c) {
  return static_cast<const char*>(std::memchr(start, c, size));
}

// The last two bytes of a line seen so far, for the 0x1A rule of console input.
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

bool LineIo::NextLine(Connection& connection, std::string& data, std::size_t limit) {
  data.clear();
  return connection.terminal ? NextTypedLine(connection, data, limit)
                             : NextFileLine(connection, data, limit);
}

bool LineIo::NextFileLine(Connection& connection, std::string& data, std::size_t limit) {
  bool dataEnded = false;
  std::size_t lineLength = 0;  // bytes of the line consumed before the current chunk
  bool hasText = false;        // the line holds a byte that is not padding
  std::size_t textEnd = 0;     // one past the line's last byte that is not padding
  LineTail tail;
  for (;;) {
    if (connection.readPosition == connection.validCount && !Refill(connection)) {
      // A run of padding bytes that reaches the end of the file is not text, and
      // the last line gets the line feed that it lacks.
      if (!hasText) return false;
      if (data.size() > textEnd) data.resize(textEnd);
      return true;
    }
    const char* start = connection.buffer.get() + connection.readPosition;
    std::size_t available = connection.validCount - connection.readPosition;
    const char* lineFeed = Find(start, available, kLineFeed);
    std::size_t segment =
        lineFeed != nullptr ? static_cast<std::size_t>(lineFeed - start) : available;
    if (!dataEnded) {
      const char* carriageReturn = Find(start, segment, kCarriageReturn);
      std::size_t dataBytes =
          carriageReturn != nullptr ? static_cast<std::size_t>(carriageReturn - start) : segment;
      if (data.size() < limit) data.append(start, std::min(dataBytes, limit - data.size()));
      dataEnded = carriageReturn != nullptr;
    }
    if (lineFeed != nullptr) {
      connection.readPosition += segment + 1;
      if (connection.ctrlZEndsInput) {
        tail.Add(start, segment);
        if (tail.EndsInEndOfInput(lineLength + segment)) return false;
      }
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
    connection.readPosition = connection.validCount;
  }
}

bool LineIo::NextTypedLine(Connection& connection, std::string& data, std::size_t limit) {
  // On a shared connection this ends the prompt's line, so the user types below it.
  EndLine(connection);
  connection.readPosition = connection.validCount = 0;
  if (!Refill(connection)) return false;
  const char* line = connection.buffer.get();
  std::size_t count = connection.validCount;
  connection.readPosition = connection.validCount = 0;  // the rest of the read is discarded
  bool hasLineFeed = line[count - 1] == kLineFeed;
  // A terminal here ends a typed line with a line feed alone; it is counted as the
  // two bytes of a line end, so the same line length fits on every platform.
  std::size_t lineBytes = count;
  if (hasLineFeed && (count < 2 || line[count - 2] != kCarriageReturn)) ++lineBytes;
  if (lineBytes > kDeviceBufferSize || (!hasLineFeed && count == connection.bufferSize)) {
    boundary_.Raise(FailureCause::kConsoleLineTooLong);
  }
  std::size_t content = hasLineFeed ? count - 1 : count;
  if (content > 0 && line[content - 1] == kCarriageReturn) --content;
  if (content > 0 && line[content - 1] == kEndOfInput) return false;
  const char* carriageReturn = Find(line, content, kCarriageReturn);
  std::size_t dataBytes =
      carriageReturn != nullptr ? static_cast<std::size_t>(carriageReturn - line) : content;
  data.assign(line, std::min(dataBytes, limit));
  return true;
}

bool LineIo::Refill(Connection& connection) {
  for (;;) {
    Transfer transfer =
        platform_.Read(connection.readHandle, connection.buffer.get(), connection.bufferSize);
    if (transfer.error == EINTR) continue;
    if (transfer.error != 0) boundary_.Raise(FailureCause::kReadRefused);
    connection.readPosition = 0;
    connection.validCount = transfer.count;
    connection.filePosition += static_cast<std::int64_t>(transfer.count);
    return transfer.count > 0;
  }
}

void LineIo::WriteRecord(Connection& connection, std::initializer_list<std::string_view> pieces) {
  if (connection.kind == ConnectionKind::kFile) {
    WriteFileRecord(connection, pieces);
  } else {
    WriteDeviceRecord(connection, pieces);
  }
}

void LineIo::WriteFileRecord(Connection& connection,
                             std::initializer_list<std::string_view> pieces) {
  if (!connection.writtenLast) {
    Cut(connection);
    connection.writtenLast = true;
  }
  for (std::string_view piece : pieces) Append(connection, piece.data(), piece.size());
  Append(connection, kLineEnd.data(), kLineEnd.size());
}

void LineIo::WriteDeviceRecord(Connection& connection,
                               std::initializer_list<std::string_view> pieces) {
  // The record's first byte is its control character; an empty record has a blank.
  char control = ' ';
  bool controlTaken = false;
  std::string_view controlBytes;
  for (std::string_view piece : pieces) {
    if (!piece.empty()) {
      control = piece.front();
      break;
    }
  }
  bool lineOpen = connection.writtenLast;
  switch (control) {
    case '0':
      controlBytes = lineOpen ? "\r\n\r\n" : "\r\n";
      break;
    case '1':
      controlBytes = "\r\n\f\b \r";
      break;
    case '+':
      controlBytes = "\r";
      break;
    default:
      controlBytes = lineOpen ? "\r\n" : "";
      break;
  }
  // Once its write has begun, the line end before the record is not owed any more.
  connection.writtenLast = false;
  connection.pendingCount = 0;
  if (!controlBytes.empty())
    HandOver(connection.writeHandle, controlBytes.data(), controlBytes.size());
  for (std::string_view piece : pieces) {
    if (!controlTaken && !piece.empty()) {
      piece.remove_prefix(1);
      controlTaken = true;
    }
    Append(connection, piece.data(), piece.size());
  }
  Flush(connection);
  connection.writtenLast = true;
}

void LineIo::AppendSlowly(Connection& connection, const char* data, std::size_t size) {
  while (size > 0) {
    if (connection.pendingCount == connection.bufferSize) Flush(connection);
    std::size_t count = std::min(size, connection.bufferSize - connection.pendingCount);
    std::memcpy(connection.buffer.get() + connection.pendingCount, data, count);
    connection.pendingCount += count;
    data += count;
    size -= count;
  }
}

void LineIo::Flush(Connection& connection) {
  std::size_t count = connection.pendingCount;
  if (count == 0) return;
  // The bytes count as handed over once their write begins: a failed write is
  // never repeated, so closing after a failure always ends.
  connection.pendingCount = 0;
  HandOver(connection.writeHandle, connection.buffer.get(), count);
  connection.filePosition += static_cast<std::int64_t>(count);
}

void LineIo::EndLine(Connection& connection) {
  if (!connection.writtenLast) return;
  connection.writtenLast = false;
  HandOver(connection.writeHandle, kLineEnd.data(), kLineEnd.size());
}

void LineIo::Cut(Connection& connection) {
  std::int64_t position =
      connection.filePosition -
      static_cast<std::int64_t>(connection.validCount - connection.readPosition);
  connection.readPosition = connection.validCount = 0;
  for (;;) {
    PlatformError error = platform_.Truncate(connection.writeHandle, position);
    if (error == EINTR) continue;
    if (error != 0) boundary_.Raise(FailureCause::kWriteRefused);
    break;
  }
  connection.filePosition = position;
}

void LineIo::HandOver(Handle handle, const char* data, std::size_t size) {
  while (size > 0) {
    Transfer transfer = platform_.Write(handle, data, size);
    if (transfer.error == EINTR) continue;
    if (transfer.error != 0) boundary_.Raise(WriteFailureCause(transfer.error));
    if (transfer.count == 0) boundary_.Raise(FailureCause::kDiskFull);
    data += transfer.count;
    size -= transfer.count;
  }
}

}  // namespace textio
