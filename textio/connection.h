// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_CONNECTION_H_
#define TEXCHANGE_TEXTIO_CONNECTION_H_

#include <initializer_list>
#include <string_view>

#include "textio/failure.h"
#include "textio/platform.h"

namespace textio {

inline constexpr std::string_view kLineEnd = "\r\n";

// A connected file or device: it reads lines, writes records and is closed once.
// Every failure it meets is thrown with the operation that met it.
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
  // valid until the next transfer on any connection, or this one's close. Returns
  // false at the end of the input. Failures are reported as `operation`.
  virtual bool NextLine(std::string_view* line, const Operation& operation) = 0;
  bool NextLine(std::string_view* line) { return NextLine(line, {OperationKind::kRead, name()}); }

  // Writes one record, the pieces joined.
  virtual void WriteRecord(std::initializer_list<std::string_view> pieces) = 0;

  // Hands over what is still pending and closes what the connection opened.
  virtual void Close() = 0;

  // The ordinary file the connection is open on, if it is one.
  virtual const FileIdentity* file() const { return nullptr; }

 private:
  ReportName name_;
};

// Writes `data` to `handle` completely, or fails as `operation`.
void HandOver(Platform& platform, Handle handle, std::string_view data, const Operation& operation);

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_CONNECTION_H_
