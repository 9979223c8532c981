// SPDX-License-Identifier: MIT
#include "textio/file_stream.h"

#include <algorithm>
#include <cerrno>

namespace textio {

FileStream::FileStream(Platform& platform, std::string name, OwnedHandle handle, bool created,
                       std::optional<FileIdentity> file, std::size_t bufferSize)
    : Connection(std::move(name)),
      platform_(platform),
      handle_(std::move(handle)),
      file_(file),
      buffer_(new char[bufferSize]),
      bufferSize_(bufferSize),
      reader_(buffer_.get(), bufferSize, false),
      needsCut_(!created) {}

bool FileStream::NextLine(std::string_view* line, std::size_t limit, const Operation& operation) {
  return reader_.NextLine(platform_, handle_.get(), line, limit, operation);
}

void FileStream::WriteRecord(std::initializer_list<std::string_view> pieces) {
  if (needsCut_) Cut();
  for (std::string_view piece : pieces) Append(piece);
  Append(kLineEnd);
}

void FileStream::AppendSlowly(std::string_view data) {
  while (!data.empty()) {
    if (pendingCount_ == bufferSize_) Flush(Writing());
    std::size_t count = std::min(data.size(), bufferSize_ - pendingCount_);
    std::memcpy(buffer_.get() + pendingCount_, data.data(), count);
    pendingCount_ += count;
    data.remove_prefix(count);
  }
}

void FileStream::Flush(const Operation& operation) {
  std::size_t count = pendingCount_;
  if (count == 0) return;
  // The bytes count as handed over once their write begins: a failed write is
  // never repeated, so closing after a failure always ends.
  pendingCount_ = 0;
  HandOver(platform_, handle_.get(), {buffer_.get(), count}, operation);
}

void FileStream::Cut() {
  std::int64_t position = reader_.consumed();
  reader_.Discard();
  for (;;) {
    PlatformError error = platform_.Truncate(handle_.get(), position);
    if (error == EINTR) continue;
    if (error != 0) Writing().Fail(FailureCause::kWriteRefused);
    break;
  }
  needsCut_ = false;
}

void FileStream::Close() {
  Operation closing{OperationKind::kClose, name()};
  Flush(closing);
  PlatformError error = handle_.Close();
  if (error != 0) closing.Fail(WriteFailureCause(error));
}

}  // namespace textio
