// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_FILE_STREAM_H_
#define TEXCHANGE_TEXTIO_FILE_STREAM_H_

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "textio/connection.h"
#include "textio/line_reader.h"
#include "textio/owned_handle.h"
#include "textio/platform.h"

namespace textio {

// A file channel: lines read and records written through one buffer, in transfers
// of the whole buffer (only the last write of the file may be shorter). An
// existing file is cut, at what has been read of it, by its first write; a record
// is its bytes and a line end.
class FileStream : public Connection {
 public:
  // The stream of the file open on `handle`, created empty by the open when
  // `created` is set; `file` is its identity when it is an ordinary file.
  FileStream(Platform& platform, std::string name, OwnedHandle handle, bool created,
             std::optional<FileIdentity> file, std::size_t bufferSize);

  using Connection::NextLine;
  bool NextLine(std::string_view* line, std::size_t limit, const Operation& operation) override;
  void WriteRecord(std::initializer_list<std::string_view> pieces) override;
  void Close() override;
  const FileIdentity* file() const override { return file_ ? &*file_ : nullptr; }

 private:
  Operation Writing() const { return {OperationKind::kWrite, name()}; }
  // Puts bytes into the buffer, handing it over whenever it is full and more
  // bytes follow.
  void Append(std::string_view data) {
    if (data.size() <= bufferSize_ - pendingCount_) {
      if (data.empty()) return;  // an empty piece may have no storage at all
      std::memcpy(buffer_.get() + pendingCount_, data.data(), data.size());
      pendingCount_ += data.size();
      return;
    }
    AppendSlowly(data);
  }
  void AppendSlowly(std::string_view data);
  void Flush(const Operation& operation);
  void Cut();

  Platform& platform_;
  OwnedHandle handle_;
  std::optional<FileIdentity> file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t bufferSize_;
  LineReader reader_;
  std::size_t pendingCount_ = 0;  // bytes of the buffer not yet handed over
  bool needsCut_;                 // the file existed and nothing was written yet
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_FILE_STREAM_H_
