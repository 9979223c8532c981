// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_FILE_STREAM_H_
#define TEXCHANGE_TEXTIO_FILE_STREAM_H_

#include <cstddef>
#include <optional>
#include <string_view>

#include "textio/connection.h"
#include "textio/ordered_platform.h"
#include "textio/owned_handle.h"
#include "textio/platform.h"

namespace textio {

// A file channel: lines read and records written through one buffer, in transfers
// of the whole buffer (only the last write of the file may be shorter), counted in
// blocks of kFileBlockSize bytes, or of the whole buffer when it is smaller. An
// existing file is cut, at what has been read of it, by its first write; a record
// is its bytes and a line end.
class FileStream : public Connection {
 public:
  // The stream of the file open on `handle`, created empty by the open when
  // `created` is set; `file` is its identity when it is an ordinary file.
  FileStream(OrderedPlatform& platform, std::string_view name, OwnedHandle handle, bool created,
             std::optional<FileIdentity> file, std::size_t bufferSize);

  void Close() override;
  const FileIdentity* file() const override { return file_ ? &*file_ : nullptr; }

 private:
  // The first record of a file that existed: it cuts the file first, and the
  // records after it go straight into the buffer.
  void WriteOwnRecord(std::string_view text, std::size_t blanks) override;

  Platform& platform_;
  OwnedHandle handle_;
  std::optional<FileIdentity> file_;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_FILE_STREAM_H_
