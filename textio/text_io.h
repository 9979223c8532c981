// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_TEXT_IO_H_
#define TEXCHANGE_TEXTIO_TEXT_IO_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "textio/channels.h"
#include "textio/failure.h"
#include "textio/fixed_text.h"
#include "textio/formatting.h"
#include "textio/platform.h"

namespace textio {

// The operations a program performs on channels. Each completes, or a read with an
// end branch returns -1 at the end of its input, or the failure is reported on
// standard error and the program ends.
class TextIo {
 public:
  // Buffers hold `fileBufferSize` bytes for a file and `deviceBufferSize` for a
  // device or the console.
  explicit TextIo(Platform& platform, std::size_t fileBufferSize = kFileBufferSize,
                  std::size_t deviceBufferSize = kDeviceBufferSize);
  TextIo(const TextIo&) = delete;
  TextIo& operator=(const TextIo&) = delete;

  // Makes the console connections, runs `program` and closes every channel. Returns
  // the exit status: 0 when `program` returns, 1 after a failure report.
  int Run(const std::function<void()>& program);

  void Open(std::int16_t channel, std::string_view name);
  void Close(Channel channel);

  // Shows a console message on `channel` (the default console channel, or 6).
  void Write(Channel channel, std::initializer_list<MessageItem> items);

  // Writes the text that `pieces` make, joined, as one record with the line format.
  void WriteLine(Channel channel, std::initializer_list<std::string_view> pieces) {
    Connection& connection = channels_.Resolve(channel, Direction::kWrite);
    Track(OperationKind::kWrite, connection);
    connection.WriteRecord(pieces);
  }

  // Reads one record into `fields` through `format`. At the end of the input it
  // returns -1 when `hasEndBranch` is set; otherwise that is a failure.
  int Read(Channel channel, Format format, std::initializer_list<FixedText*> fields,
           bool hasEndBranch = false);

  // Reads the next line of `channel` whole and sets `*line` to it, valid until the
  // next transfer on that channel. At the end of the input it returns -1 when
  // `hasEndBranch` is set; otherwise that is a failure.
  int ReadLine(Channel channel, std::string_view* line, bool hasEndBranch = false) {
    Connection& connection = channels_.Resolve(channel, Direction::kRead);
    Track(OperationKind::kRead, connection);
    if (connection.NextLine(line, kWholeLine)) return 0;
    return EndOfInput(connection, hasEndBranch);
  }

 private:
  static constexpr std::size_t kWholeLine = static_cast<std::size_t>(-1);

  // Remembers the running operation, for a lack of memory met outside the layer.
  // A connection goes only in an open or a close, which keep a copy of its name.
  void Track(OperationKind kind, const Connection& connection) {
    lastKind_ = kind;
    lastConnection_ = &connection;
  }
  void ForgetConnection() {
    if (lastConnection_ != nullptr) lastName_ = lastConnection_->name();
    lastConnection_ = nullptr;
  }
  int EndOfInput(const Connection& connection, bool hasEndBranch);
  int EndProgram(int status);
  void Report(const Failure& failure);

  Platform& platform_;
  ChannelTable channels_;
  OperationKind lastKind_ = OperationKind::kNone;
  const Connection* lastConnection_ = nullptr;  // the last one's name, when set
  std::string lastName_;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_TEXT_IO_H_
