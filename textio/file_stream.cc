// SPDX-License-Identifier: MIT
#include "textio/file_stream.h"

#include "textio/transfer.h"

namespace textio {

FileStream::FileStream(Platform& platform, std::string_view name, OwnedHandle handle, bool created,
                       std::optional<FileIdentity> file, std::size_t bufferSize)
    : Connection(name),
      platform_(platform),
      handle_(std::move(handle)),
      file_(file),
      buffer_(platform, handle_.get(), bufferSize, this->name()),
      reader_(platform, handle_.get(), buffer_.data(), bufferSize, false) {
  ReadFrom(&reader_);
  // A file the open created has nothing to cut.
  if (created) WriteTo(&buffer_);
}

void FileStream::WriteOwnRecord(std::initializer_list<std::string_view> pieces) {
  std::int64_t position = reader_.consumed();
  reader_.Discard();
  if (CutAt(platform_, handle_.get(), position) != 0) {
    Operation{OperationKind::kWrite, name()}.Fail(FailureCause::kWriteRefused);
  }
  WriteTo(&buffer_);
  buffer_.AppendRecord(pieces);
}

void FileStream::Close() {
  const Operation closing{OperationKind::kClose, name()};
  buffer_.Flush(closing);
  PlatformError error = handle_.Close();
  if (error != 0) closing.Fail(WriteFailureCause(error));
}

}  // namespace textio
