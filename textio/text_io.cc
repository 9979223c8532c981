// SPDX-License-Identifier: MIT
#include "textio/text_io.h"

#include <new>

#include "textio/transfer.h"

namespace textio {

TextIo::TextIo(Platform& platform, std::size_t fileBufferSize, std::size_t deviceBufferSize)
    : platform_(platform), channels_(platform, fileBufferSize, deviceBufferSize) {}

int TextIo::Run(const std::function<void()>& program) {
  try {
    channels_.StartChannels();
    program();
  } catch (const Failure& failure) {
    Report(failure);
    return EndProgram(1);
  } catch (const std::bad_alloc&) {
    Report({FailureCause::kOutOfMemory, OperationKind::kNone, {}});
    return EndProgram(1);
  }
  return EndProgram(0);
}

int TextIo::EndProgram(int status) {
  // A failure while closing is reported and the closing starts again with what is
  // still connected; the output that failed is not written twice, so this ends.
  for (;;) {
    try {
      channels_.CloseAllChannels();
      return status;
    } catch (const Failure& failure) {
      Report(failure);
      status = 1;
    }
  }
}

void TextIo::Report(const Failure& failure) {
  // Standard error is the last resort: when it cannot take the report, nothing can.
  WriteAll(platform_, platform_.StandardError(), FailureReport(failure).view());
}

void TextIo::Write(Channel channel, std::initializer_list<MessageItem> items) {
  Connection& connection = channels_.Resolve(channel, Direction::kWrite);
  BuildConsoleRecords(items, [&](std::string_view record) { connection.WriteRecord({record}); });
}

void TextIo::FailAtEnd(const Connection& connection) {
  Operation{OperationKind::kRead, connection.name()}.Fail(FailureCause::kEndOfFile);
}

}  // namespace textio
