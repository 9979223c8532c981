// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_CONNECTION_H_
#define TEXCHANGE_TEXTIO_CONNECTION_H_

#include <initializer_list>
#include <string_view>

#include "textio/byte_classes.h"
#include "textio/failure.h"
#include "textio/line_reader.h"
#include "textio/platform.h"
#include "textio/stream_buffer.h"

namespace textio {

inline constexpr std::string_view kLineEnd = "\r\n";

// A connected file or device: it reads lines, writes records and is closed once.
// Every failure it meets is thrown with the operation that met it. A connection
// whose lines come straight from a LineReader, or whose records go straight into
// a StreamBuffer, lends them here, so that the line path runs in line.
class Connection {
 public:
  explicit Connection(std::string_view name) : name_(name) {}
  virtual ~Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The name that the reports of its transfers show.
  std::string_view name() const { return name_.view(); }

  // Reads the next line and sets `*line` to its data: the bytes before its first
  // carriage return or line feed; the rest of the line is consumed. The view stays
  // valid until the next transfer on any connection, or this one's close, and is
  // followed by kCopySlack bytes that may be read. When `marks` is given, it is set to where the
  // line's bytes above 0x7F lie, which stays valid as long as the view. Returns false at the end of
  // the input. Failures are reported as `operation`.
  bool NextLine(std::string_view* line, LineMarks* marks, const Operation& operation) {
    if (lines_ != nullptr) return lines_->NextLine(line, marks, operation);
    return NextOwnLine(line, marks, operation);
  }
  bool NextLine(std::string_view* line, LineMarks* marks = nullptr) {
    return NextLine(line, marks, {OperationKind::kRead, name()});
  }

  // Writes one record, the pieces joined.
  void WriteRecord(std::initializer_list<std::string_view> pieces) {
    WriteRecordBy<CopyBytes>(pieces);
  }

  // Writes one record as WriteRecord does, where each piece is followed by
  // kCopySlack bytes that may be read.
  void WriteRecordFollowedBySlack(std::initializer_list<std::string_view> pieces) {
    WriteRecordBy<CopyWithSlack>(pieces);
  }

  // Hands over what is still pending and closes what the connection opened.
  virtual void Close() = 0;

  // The ordinary file the connection is open on, if it is one.
  virtual const FileIdentity* file() const { return nullptr; }

 protected:
  // From now on, lines are read from `lines` and records appended to `records`;
  // either may be null, and then the connection's own read or write is used.
  void ReadFrom(LineReader* lines) { lines_ = lines; }
  void WriteTo(StreamBuffer* records) { records_ = records; }

 private:
  // The read and the write of a connection that has lent no reader or buffer.
  virtual bool NextOwnLine(std::string_view* line, LineMarks* marks,
                           const Operation& operation) = 0;
  virtual void WriteOwnRecord(std::initializer_list<std::string_view> pieces) = 0;

  // Writes a record into the lent buffer with `copy`, or the connection's own way.
  template <void (*copy)(char*, const char*, std::size_t)>
  void WriteRecordBy(std::initializer_list<std::string_view> pieces) {
    if (records_ != nullptr) {
      records_->AppendRecord<copy>(pieces);
      return;
    }
    WriteOwnRecord(pieces);
  }

  ReportName name_;
  LineReader* lines_ = nullptr;
  StreamBuffer* records_ = nullptr;
};

// Writes `data` to `handle` completely, or fails as `operation`.
void HandOver(Platform& platform, Handle handle, std::string_view data, const Operation& operation);

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_CONNECTION_H_
