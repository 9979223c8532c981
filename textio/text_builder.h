// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_TEXT_BUILDER_H_
#define TEXCHANGE_TEXTIO_TEXT_BUILDER_H_

#include <cstddef>
#include <string_view>

#include "textio/copy_bytes.h"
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
    CopyWithSlack(out_, run.data(), run.size());
    out_ += run.size();
  }
  void Append(std::string_view bytes) {
    MakeRoom(bytes.size());
    CopyBytes(out_, bytes.data(), bytes.size());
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
  [[noreturn]] static void Overrun();

  char* start_;
  char* out_;
  char* end_;
};

// Memory for texts that keeps the slack of a SlackText and grows to the longest
// text's need; what makes it grow throws std::bad_alloc when it cannot.
class TextBuilder {
 public:
  // No text, in memory that holds only the slack.
  TextBuilder() : buffer_(0) {}

  // Starts a new text with room for `room` bytes, written by the writer.
  TextWriter Write(std::size_t room) {
    size_ = 0;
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

  // The text so far.
  SlackText text() const { return buffer_.Text(0, size_); }
  std::size_t size() const { return size_; }

 private:
  // Makes room for at least `needed` bytes, keeping the text.
  void Grow(std::size_t needed);

  SlackBuffer buffer_;
  std::size_t size_ = 0;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_TEXT_BUILDER_H_
