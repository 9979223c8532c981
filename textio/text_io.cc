// SPDX-License-Identifier: MIT
#include "textio/text_io.h"

#include <cerrno>
#include <new>

namespace textio {

TextIo::TextIo(Platform& platform)
    : platform_(platform), lineIo_(platform, boundary_), channels_(platform, boundary_, lineIo_) {}

int TextIo::Run(const std::function<void()>& program) {
  try {
    try {
      channels_.StartChannels();
      program();
    } catch (const std::bad_alloc&) {
      boundary_.Raise(FailureCause::kOutOfMemory);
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
  std::string report = boundary_.Report(failure);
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
  channels_.OpenChannel(channel, name);
}

void TextIo::Close(Channel channel) { channels_.CloseChannel(channel); }

void TextIo::Write(Channel channel, std::initializer_list<MessageItem> items) {
  Connection& connection = channels_.Resolve(channel, Direction::kWrite);
  boundary_.Begin(OperationKind::kWrite, connection.name);
  BuildConsoleRecords(items,
                      [&](std::string_view record) { lineIo_.WriteRecord(connection, {record}); });
}

void TextIo::WriteLine(Channel channel, std::initializer_list<std::string_view> pieces) {
  Connection& connection = channels_.Resolve(channel, Direction::kWrite);
  boundary_.Begin(OperationKind::kWrite, connection.name);
  lineIo_.WriteRecord(connection, pieces);
}

int TextIo::Read(Channel channel, Format format, std::initializer_list<FixedText*> fields,
                 bool hasEndBranch) {
  Connection& connection = channels_.Resolve(channel, Direction::kRead);
  boundary_.Begin(OperationKind::kRead, connection.name);
  std::span<FixedText* const> destination(fields.begin(), fields.size());
  if (!lineIo_.NextLine(connection, record_, RecordDemand(format, destination))) {
    if (hasEndBranch) return -1;
    boundary_.Raise(FailureCause::kEndOfFile);
  }
  TakeFields(record_, format, destination);
  return 0;
}

}  // namespace textio
