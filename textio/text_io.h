// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_TEXT_IO_H_
#define TEXCHANGE_TEXTIO_TEXT_IO_H_

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "textio/channels.h"
#include "textio/failure.h"
#include "textio/fixed_text.h"
#include "textio/formatting.h"
#include "textio/line_io.h"
#include "textio/platform.h"

namespace textio {

// The operations a program performs on channels. Each runs inside the failure
// boundary: it completes, or a read with an end branch returns -1 at the end of its
// file, or the failure is reported on standard error and the program ends.
class TextIo {
 public:
  explicit TextIo(Platform& platform);

  // Makes the console connections, runs `program` and closes every channel. Returns
  // the exit status: 0 when `program` returns, 1 after a failure report.
  int Run(const std::function<void()>& program);

  void Open(std::int16_t channel, std::string_view name);
  void Close(Channel channel);

  // Shows a console message on `channel` (the default console channel, or 6).
  void Write(Channel channel, std::initializer_list<MessageItem> items);

  // Writes the text that `pieces` make, joined, as one record with the line format.
  void WriteLine(Channel channel, std::initializer_list<std::string_view> pieces);

  // Reads one record into `fields` through `format`. At the end of the input it
  // returns -1 when `hasEndBranch` is set; otherwise that is a failure.
  int Read(Channel channel, Format format, std::initializer_list<FixedText*> fields,
           bool hasEndBranch = false);

 private:
  int EndProgram(int status);
  void Report(const Failure& failure);

  Platform& platform_;
  FailureBoundary boundary_;
  LineIo lineIo_;
  ChannelTable channels_;
  std::string record_;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_TEXT_IO_H_
