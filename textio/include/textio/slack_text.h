// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_SLACK_TEXT_H_
#define TEXCHANGE_TEXTIO_SLACK_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "textio/programming_error.h"

namespace textio {

// The bytes after every text a SlackText views, and after every buffer the layer
// writes a text into, that a copy may read or overwrite.
inline constexpr std::size_t kCopySlack = 64;

class Line;
class LineBatch;
class LineReader;
class SlackBuffer;

// A view of bytes that kCopySlack more bytes follow, which copies may read: a line
// that a read hands out, a text built by TextBuilder, any part of either. Only a
// SlackBuffer makes one, from its own memory, or a read (a reader or its batch of
// lines) from the buffer it reads into, or a Line from its own text, so a text without its slack
// cannot be made, and the copies that rely on the slack take nothing else.
class SlackText {
 public:
  // No bytes, followed by slack of its own.
  SlackText() : SlackText(kNothing, 0) {}

  std::string_view view() const { return {data_, size_}; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }

  // The part of the text that `part`, a view of it, views. A view of other bytes
  // is a programming error: the program is aborted.
  SlackText Part(std::string_view part) const {
    // A view that starts before the text has an offset that wraps to past it.
    auto offset =
        reinterpret_cast<std::uintptr_t>(part.data()) - reinterpret_cast<std::uintptr_t>(data_);
    if (part.size() > size_ || offset > size_ - part.size()) OutsideText();
    return {part.data(), part.size()};
  }

 private:
  friend class Line;
  friend class LineBatch;
  friend class LineReader;
  friend class SlackBuffer;
  static constexpr char kNothing[kCopySlack] = {};

  SlackText(const char* data, std::size_t size) : data_(data), size_(size) {}
  [[noreturn]] static void OutsideText() {
    ProgrammingError("a text outside the memory it was taken from");
  }

  const char* data_;
  std::size_t size_;
};

// The bytes of a text, whether it keeps its slack or not.
inline std::string_view ViewOf(std::string_view text) { return text; }
inline std::string_view ViewOf(SlackText text) { return text.view(); }

// Memory of size() bytes, followed by kCopySlack bytes for the copies in and out
// of it and preceded by leadRoom() bytes, the lead room it was made with, which
// every resize keeps: data() - leadRoom() up to data() + size() + kCopySlack is
// its own. It is zeroed when made. It is neither copied nor moved: texts and
// readers point into it for its life. Only a buffer that is not const hands out
// its bytes for writing.
class SlackBuffer {
 public:
  // Throws std::bad_alloc when the memory cannot be had, a size whose lead room
  // and slack do not fit in a size_t included.
  explicit SlackBuffer(std::size_t size, std::size_t leadRoom = 0)
      : storage_(Allocate(size, leadRoom)),
        data_(storage_.get() + leadRoom),
        size_(size),
        leadRoom_(leadRoom) {}
  SlackBuffer(const SlackBuffer&) = delete;
  SlackBuffer& operator=(const SlackBuffer&) = delete;

  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t leadRoom() const { return leadRoom_; }

  // The `count` bytes at `from` as a text; they must lie in the buffer, or the
  // program is aborted.
  SlackText Text(std::size_t from, std::size_t count) const {
    if (from > size_ || count > size_ - from) SlackText::OutsideText();
    return {data_ + from, count};
  }

  // Makes the buffer `size` bytes, with the lead room it was made with, keeping
  // its first `keep` bytes, at most its size; the bytes after them and the lead
  // room are zeroed. Texts of the buffer are no longer valid. Throws
  // std::bad_alloc as making one does, and then leaves the buffer as it was.
  void Resize(std::size_t size, std::size_t keep);

 private:
  static std::unique_ptr<char[]> Allocate(std::size_t size, std::size_t leadRoom);

  std::unique_ptr<char[]> storage_;
  char* data_;
  std::size_t size_;
  std::size_t leadRoom_;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_SLACK_TEXT_H_
