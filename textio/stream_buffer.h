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
// makes the reader forget what it read before writing.
class StreamBuffer {
 public:
  // A buffer of `size` bytes whose written bytes go to `output`; a failed
  // hand-over while bytes are appended is reported as a write of `name`, which
  // must outlive the buffer.
  StreamBuffer(Platform& platform, Handle output, std::size_t size, std::string_view name)
      : platform_(platform), output_(output), data_(new char[size]), size_(size), name_(name) {}
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }

  // Appends `bytes`.
  void Append(std::string_view bytes) {
    if (bytes.size() <= size_ - pendingCount_) {
      CopyBytes(data_.get() + pendingCount_, bytes.data(), bytes.size());
      pendingCount_ += bytes.size();
      return;
    }
    AppendAcrossHandOvers(bytes);
  }

  // Appends `pieces`, then a carriage return and a line feed.
  void AppendRecord(std::initializer_list<std::string_view> pieces) {
    std::size_t total = 2;
    for (std::string_view piece : pieces) total += piece.size();
    if (total > size_ - pendingCount_) {
      AppendRecordAcrossHandOvers(pieces);
      return;
    }
    char* out = data_.get() + pendingCount_;
    for (std::string_view piece : pieces) {
      CopyBytes(out, piece.data(), piece.size());
      out += piece.size();
    }
    out[0] = '\r';
    out[1] = '\n';
    pendingCount_ += total;
  }

  // Hands over the bytes appended since the last hand-over. They count as handed
  // over once their write begins: a failed write is never repeated, so closing
  // after a failure always ends.
  void Flush(const Operation& operation);

 private:
  void AppendAcrossHandOvers(std::string_view bytes);
  void AppendRecordAcrossHandOvers(std::initializer_list<std::string_view> pieces);

  Platform& platform_;
  Handle output_;
  std::unique_ptr<char[]> data_;
  std::size_t size_;
  std::string_view name_;
  std::size_t pendingCount_ = 0;  // bytes appended and not yet handed over
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_STREAM_BUFFER_H_
