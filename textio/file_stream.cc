// SPDX-License-Identifier: MIT
#include "textio/file_stream.h"

#include <algorithm>
#include <utility>

#include "textio/channel.h"
#include "textio/transfer.h"

namespace textio {

// Writes an ordinary file through the buffer of its Connection and closes it. For a file that
// existed, the first record goes through WriteOwnRecord, which cuts the file and then sends later
// records straight to the buffer; a created file starts in that state. Close flushes before it
// gives up the handle.
FileStream::FileStream(OrderedPlatform& platform, std::string_view name, OwnedHandle handle,
                       bool created, std::optional<FileIdentity> file, std::size_t bufferSize)
    : Connection(platform, name, handle.get(), handle.get(), bufferSize,
                 std::min(bufferSize, kFileBlockSize), false, false, false),
      platform_(platform),
      handle_(std::move(handle)),
      file_(file) {
  // A file the open created has nothing to cut.
  if (created) SendRecordsToBuffer();
}

void FileStream::WriteOwnRecord(std::string_view text, std::size_t blanks) {
  // Counts what the program has read, not what the reader took ahead: after "one\r\n" the cut
  // falls at 5.
  std::int64_t position = reader().consumed();
  reader().Discard();
  if (CutAt(platform_, handle_.get(), position) != 0) {
    Operation{OperationKind::kWrite, name()}.Fail(FailureCause::kWriteRefused);
  }
  SendRecordsToBuffer();
  buffer().AppendRecord(text, blanks);
}

void FileStream::Close() {
  const Operation closing{OperationKind::kClose, name()};
  // Bytes still pending are written under the closing operation, so their failure is reported as
  // CLOSE.
  buffer().Flush(closing);
  PlatformError error = handle_.Close();
  if (error != 0) closing.Fail(WriteFailureCause(error));
}

}  // namespace textio
