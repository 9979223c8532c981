// SPDX-License-Identifier: MIT
#include "textio/text_io.h"

#include <cerrno>
#include <new>

namespace textio {

TextIo::TextIo(Platform& platform, std::size_t fileBufferSize, std::size_t deviceBufferSize)
    : platform_(platform), channels_(platform, fileBufferSize, deviceBufferSize) {}

int TextIo::Run(const std::function<void()>& program) {
  try {
    try {
      channels_.StartChannels();
      program();
    } catch (const std::bad_alloc&) {
      ForgetConnection();
      throw Failure{FailureCause::kOutOfMemory, lastKind_, lastName_};
    }
  } catch (const Failure& failure) {
    Report(failure);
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
  std::string report = FailureReport(failure);
  const char* data = report.data();
  std::size_t size = report.size();
  // Standard error is the last resort: when it cannot take the report, nothing can.
  while (size > 0) {
    Transfer transfer = platform_.Write(platform_.StandardError(), data, size);
    if (transfer.error == EINTR) continue;
    if (transfer.error != 0 || transfer.count == 0) return;
    data += transfer.count;
    size -= transfer.count;
  }
}

void TextIo::Open(std::int16_t channel, std::string_view name) {
  lastKind_ = OperationKind::kOpen;
  lastConnection_ = nullptr;
  lastName_.clear();
  channels_.OpenChannel(channel, name);
}

void TextIo::Close(Channel channel) {
  ForgetConnection();
  channels_.CloseChannel(channel);
}

void TextIo::Write(Channel channel, std::initializer_list<MessageItem> items) {
  Connection& connection = channels_.Resolve(channel, Direction::kWrite);
  Track(OperationKind::kWrite, connection);
  BuildConsoleRecords(items, [&](std::string_view record) { connection.WriteRecord({record}); });
}

int TextIo::Read(Channel channel, Format format, std::initializer_list<FixedText*> fields,
                 bool hasEndBranch) {
  Connection& connection = channels_.Resolve(channel, Direction::kRead);
  Track(OperationKind::kRead, connection);
  std::span<FixedText* const> destination(fields.begin(), fields.size());
  std::string_view line;
  if (!connection.NextLine(&line, RecordDemand(format, destination))) {
    return EndOfInput(connection, hasEndBranch);
  }
  TakeFields(line, format, destination);
  return 0;
}

int TextIo::EndOfInput(const Connection& connection, bool hasEndBranch) {
  if (!hasEndBranch)
    Operation{OperationKind::kRead, connection.name()}.Fail(FailureCause::kEndOfFile);
  return -1;
}

}  // namespace textio
