// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_LINE_IO_H_
#define TEXCHANGE_TEXTIO_LINE_IO_H_

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "textio/channels.h"
#include "textio/failure.h"
#include "textio/platform.h"

namespace textio {

inline constexpr std::string_view kLineEnd = "\r\n";

// Moves lines and records between connections and the platform, in chunks of each
// connection's buffer. Every failure is raised through the boundary.
class LineIo {
 public:
  LineIo(Platform& platform, FailureBoundary& boundary)
      : platform_(platform), boundary_(boundary) {}

  // Reads the next line of `connection` and puts the first `limit` bytes of its data
  // (the bytes before its first carriage return or line feed) into `data`; the rest
  // of the line is consumed. Returns false at the end of the input.
  bool NextLine(Connection& connection, std::string& data, std::size_t limit);

  // Writes the record that `pieces` make, joined. A file gets the record and a line
  // end; a device takes its first byte as the control character (Console framing).
  void WriteRecord(Connection& connection, std::initializer_list<std::string_view> pieces);

  // Hands a file channel's pending bytes to the platform.
  void Flush(Connection& connection);

  // Writes the line end that a device's last record still waits for, if any.
  void EndLine(Connection& connection);

  // Writes `data` to `handle` completely, retrying interrupted and short writes.
  void HandOver(Handle handle, const char* data, std::size_t size);

 private:
  bool NextFileLine(Connection& connection, std::string& data, std::size_t limit);
  bool NextTypedLine(Connection& connection, std::string& data, std::size_t limit);
  bool Refill(Connection& connection);
  void WriteFileRecord(Connection& connection, std::initializer_list<std::string_view> pieces);
  void WriteDeviceRecord(Connection& connection, std::initializer_list<std::string_view> pieces);
  // Puts bytes into the connection's buffer, handing it over whenever it is full
  // and more bytes follow.
  void Append(Connection& connection, const char* data, std::size_t size) {
    if (size <= connection.bufferSize - connection.pendingCount) {
      if (size == 0) return;  // an empty piece may have no storage at all
      std::memcpy(connection.buffer.get() + connection.pendingCount, data, size);
      connection.pendingCount += size;
      return;
    }
    AppendSlowly(connection, data, size);
  }
  void AppendSlowly(Connection& connection, const char* data, std::size_t size);
  void Cut(Connection& connection);

  Platform& platform_;
  FailureBoundary& boundary_;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_LINE_IO_H_
