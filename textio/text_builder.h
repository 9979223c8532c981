// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_TEXT_BUILDER_H_
#define TEXCHANGE_TEXTIO_TEXT_BUILDER_H_

#include <cstddef>
#include <limits>
#include <new>
#include <string_view>

#include "textio/internal/copy_bytes.h"
#include "textio/programming_error.h"
#include "textio/slack_text.h"

namespace textio {

class TextBuilder;

// Writes a text into the room a TextBuilder gave it, from its start. Writing more
// than that room is a programming error: the program is aborted before a byte
// past it is written.
class TextWriter {
 public:
  // Appends `run`, with the short copy that its slack allows.
  void Append(SlackText run) {
    MakeRoom(run.size());
    internal::CopyWithSlack(out_, run.data(), run.size());
    out_ += run.size();
  }
  void Append(std::string_view bytes) {
    MakeRoom(bytes.size());
    internal::CopyBytes(out_, bytes.data(), bytes.size());
    out_ += bytes.size();
  }
  void Append(char c) {
    MakeRoom(1);
    *out_++ = c;
  }

 private:
  friend class TextBuilder;
  TextWriter(char* start, std::size_t room) : start_(start), out_(start), end_(start + room) {}
  void MakeRoom(std::size_t count) const {
    if (count > static_cast<std::size_t>(end_ - out_)) Overrun();
  }
  [[noreturn]] static void Overrun() { ProgrammingError("a text written past its room"); }

  char* start_;
  char* out_;
  char* end_;
};

// Memory for texts that keeps the slack of a SlackText and grows to the longest
// text's need; what makes it grow throws std::bad_alloc when it cannot, a size
// that does not fit in a size_t included. Like its memory, it is neither copied
// nor moved.
class TextBuilder {
 public:
  // No text, in memory that holds only the slack.
  TextBuilder() : buffer_(0) {}

  // Starts a new text with room for `count` items of `itemSize` bytes each,
  // written by the writer.
  TextWriter Write(std::size_t count, std::size_t itemSize = 1) {
    size_ = 0;
    if (itemSize != 0 && count > std::numeric_limits<std::size_t>::max() / itemSize) {
      throw std::bad_alloc();
    }
    std::size_t room = count * itemSize;
    if (room > buffer_.size()) Grow(room);
    return TextWriter(buffer_.data(), room);
  }
  // Ends the text that `writer` wrote and returns it; it stays valid until the
  // next text is started or appended to.
  SlackText Written(const TextWriter& writer) {
    size_ = static_cast<std::size_t>(writer.out_ - writer.start_);
    return text();
  }

  // Starts a new, empty text that grows as bytes are appended.
  void Clear() { size_ = 0; }
  void Append(std::string_view bytes);
  // Appends `count` bytes `c`.
  void AppendRepeated(std::size_t count, char c);

  // The text so far.
  SlackText text() const { return buffer_.Text(0, size_); }
  std::size_t size() const { return size_; }

 private:
  // Makes room for `count` more bytes after the text.
  void MakeRoom(std::size_t count);
  // Makes room for at least `needed` bytes, keeping the text.
  void Grow(std::size_t needed);

  SlackBuffer buffer_;
  std::size_t size_ = 0;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_TEXT_BUILDER_H_
