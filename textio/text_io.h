// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_TEXT_IO_H_
#define TEXCHANGE_TEXTIO_TEXT_IO_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "textio/channels.h"
#include "textio/failure.h"
#include "textio/formatting.h"
#include "textio/platform.h"

namespace textio {

// The operations a program performs on channels. Each completes, or a read with an
// end branch returns false at the end of its input, or the failure is reported on
// standard error and the program ends.
class TextIo {
 public:
  // Buffers hold `fileBufferSize` bytes for a file and `deviceBufferSize` for a
  // device or the console. Making it allocates nothing.
  explicit TextIo(Platform& platform, std::size_t fileBufferSize = kFileBufferSize,
                  std::size_t deviceBufferSize = kDeviceBufferSize);
  TextIo(const TextIo&) = delete;
  TextIo& operator=(const TextIo&) = delete;

  // Makes the console connections, runs `program` and closes every channel. Returns
  // the exit status: 0 when `program` returns, 1 after a failure report. A lack of
  // memory met outside an operation of this layer is reported without one.
  int Run(const std::function<void()>& program);

  void Open(std::int16_t channel, std::string_view name) { channels_.OpenChannel(channel, name); }
  void Close(Channel channel) { channels_.CloseChannel(channel); }

  // Shows a console message on `channel` (the default console channel, or 6).
  void Write(Channel channel, std::initializer_list<MessageItem> items);

  // Writes the text that `pieces` make, joined, as one record with the line format.
  void WriteLine(Channel channel, std::initializer_list<std::string_view> pieces) {
    channels_.Resolve(channel, Direction::kWrite).WriteRecord(pieces);
  }

  // Reads the next line of `channel` and sets `*line` to its data, the bytes before
  // its first carriage return or line feed. The view stays valid until the next
  // transfer on any channel, or the close of this one: the console channels share
  // one buffer. At the end of the input it returns false when `hasEndBranch` is
  // set; otherwise that is a failure.
  bool ReadLine(Channel channel, std::string_view* line, bool hasEndBranch = false) {
    return ReadLine(Connected(channel, Direction::kRead), line, nullptr, hasEndBranch);
  }

  // The connection that transfers on `channel` in `direction` use, looked up once
  // for a run of them: it stays valid until the channel is closed or opened again.
  Connection& Connected(Channel channel, Direction direction) {
    return channels_.Resolve(channel, direction);
  }

  // Reads the next line of `connection` as ReadLine does; `marks`, when given, is
  // set as Connection::NextLine sets it.
  static bool ReadLine(Connection& connection, std::string_view* line, LineMarks* marks,
                       bool hasEndBranch) {
    if (connection.NextLine(line, marks)) return true;
    if (!hasEndBranch) FailAtEnd(connection);
    return false;
  }

 private:
  [[noreturn]] static void FailAtEnd(const Connection& connection);
  int EndProgram(int status);
  void Report(const Failure& failure);

  Platform& platform_;
  ChannelTable channels_;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_TEXT_IO_H_
