// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_STREAM_BUFFER_H_
#define TEXCHANGE_TEXTIO_STREAM_BUFFER_H_

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "textio/copy_bytes.h"
#include "textio/failure.h"
#include "textio/platform.h"

namespace textio {

// The one buffer of a connection. Written bytes gather in it and go to the
// platform in one transfer of the whole buffer once it is full and more bytes
// follow, and at a flush; a LineReader borrows it for reading, and its owner
// makes the reader forget what it read before writing. A few lead bytes can go
// ahead of the next transfer, in the same write. kCopySlack bytes follow the
// buffer, for the copies in and out of it.
class StreamBuffer {
 public:
  // The most lead bytes a transfer takes.
  static constexpr std::size_t kLeadRoom = 6;

  // A buffer of `size` bytes whose written bytes go to `output`; a failed
  // hand-over while bytes are appended is reported as a write of `name`, which
  // must outlive the buffer.
  StreamBuffer(Platform& platform, Handle output, std::size_t size, std::string_view name)
      : platform_(platform),
        output_(output),
        storage_(new char[kLeadRoom + size + kCopySlack]()),
        data_(storage_.get() + kLeadRoom),
        size_(size),
        name_(name) {}
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  char* data() const { return data_; }
  std::size_t size() const { return size_; }

  // Appends `bytes`.
  void Append(std::string_view bytes) {
    if (bytes.size() <= size_ - pendingCount_) {
      CopyBytes(data_ + pendingCount_, bytes.data(), bytes.size());
      pendingCount_ += bytes.size();
      return;
    }
    AppendAcrossHandOvers(bytes);
  }

  // Appends `pieces`, then a carriage return and a line feed. With CopyWithSlack as
  // `copy`, each piece must be followed by kCopySlack bytes.
  template <void (*copy)(char*, const char*, std::size_t) = CopyBytes>
  void AppendRecord(std::initializer_list<std::string_view> pieces) {
    std::size_t total = 2;
    for (std::string_view piece : pieces) total += piece.size();
    if (total > size_ - pendingCount_) {
      AppendRecordAcrossHandOvers(pieces);
      return;
    }
    char* out = data_ + pendingCount_;
    for (std::string_view piece : pieces) {
      copy(out, piece.data(), piece.size());
      out += piece.size();
    }
    out[0] = '\r';
    out[1] = '\n';
    pendingCount_ += total;
  }

  // Makes `bytes`, at most kLeadRoom of them, go ahead of the next hand-over.
  void Lead(std::string_view bytes) {
    leadCount_ = bytes.size();
    std::memcpy(data_ - leadCount_, bytes.data(), leadCount_);
  }

  // Hands over the lead and the bytes appended since the last hand-over. They count as handed
  // over once their write begins: a failed write is never repeated, so closing
  // after a failure always ends.
  void Flush(const Operation& operation);

 private:
  void AppendAcrossHandOvers(std::string_view bytes);
  void AppendRecordAcrossHandOvers(std::initializer_list<std::string_view> pieces);

  Platform& platform_;
  Handle output_;
  std::unique_ptr<char[]> storage_;  // the room for the lead, then the buffer
  char* data_;
  std::size_t size_;
  std::string_view name_;
  std::size_t pendingCount_ = 0;  // bytes appended and not yet handed over
  std::size_t leadCount_ = 0;     // the lead bytes just before data_
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_STREAM_BUFFER_H_
