// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_TEXT_BUILDER_H_
#define TEXCHANGE_TEXTIO_TEXT_BUILDER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

#include "textio/programming_error.h"
#include "textio/slack_text.h"

namespace textio {

class TextBuilder;

// Writes a text into the room a TextBuilder gave it, from its start. Writing more
// than that room is a programming error: the program is aborted before a byte
// past it is written. It points into its builder's memory and may be used only
// until its builder starts another text, appends to one or ends: then that memory
// may be gone, and the builder takes the writer's room away, so that a byte
// written after that, or the writer's text ended, aborts the program as a
// programming error. It is neither copied nor moved, so it stays where the Write
// that made it put it, and its builder knows where it is.
class TextWriter {
 public:
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;
  ~TextWriter();

  // Appends `run`, with the short copy that its slack allows.
  void Append(SlackText run);
  void Append(std::string_view bytes);
  void Append(char c) {
    MakeRoom(1);
    *out_++ = c;
  }
  // Appends the `Length` bytes at `bytes`, a length known where it is written.
  template <std::size_t Length>
  void Append(const char* bytes) {
    MakeRoom(Length);
    std::memcpy(out_, bytes, Length);
    out_ += Length;
  }

 private:
  friend class TextBuilder;
  TextWriter(TextBuilder* builder, std::uint64_t text, char* start, std::size_t room);
  void MakeRoom(std::size_t count) const {
    if (count > static_cast<std::size_t>(end_ - out_)) Overrun();
  }
  // Takes the room away: the builder moved on.
  void Retire() {
    builder_ = nullptr;
    start_ = out_ = end_ = nullptr;
  }
  [[noreturn]] void Overrun() const;

  TextBuilder* builder_;  // that made it, or none once it moved on
  std::uint64_t text_;    // the number of its builder's text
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
  TextBuilder(const TextBuilder&) = delete;
  TextBuilder& operator=(const TextBuilder&) = delete;
  ~TextBuilder() { MovingOn(); }

  // Starts a new text with room for `count` items of `itemSize` bytes each,
  // written by the writer. When the room cannot be had, it throws and the text
  // so far stays as it was.
  TextWriter Write(std::size_t count, std::size_t itemSize = 1) {
    if (itemSize != 0 && count > std::numeric_limits<std::size_t>::max() / itemSize) {
      throw std::bad_alloc();
    }
    std::size_t room = count * itemSize;
    if (room > buffer_.size()) Grow(room, 0);
    MovingOn();
    size_ = 0;
    return TextWriter(this, ++texts_, buffer_.data(), room);
  }
  // Ends the text that `writer` wrote and returns it; it stays valid until the
  // next text is started or appended to. A writer of another builder, or of an
  // earlier text of this one, is a programming error: the program is aborted.
  SlackText Written(const TextWriter& writer) {
    if (writer.builder_ != this || writer.text_ != texts_) NotItsWriter();
    size_ = static_cast<std::size_t>(writer.out_ - writer.start_);
    return text();
  }

  // Starts a new, empty text that grows as bytes are appended.
  void Clear() {
    MovingOn();
    size_ = 0;
    ++texts_;
  }
  // Appends `bytes` to the text, which from then on no writer of the builder can
  // end.
  void Append(std::string_view bytes);
  // Appends `count` bytes `c`, as Append does.
  void AppendRepeated(std::size_t count, char c);

  // The text so far.
  SlackText text() const { return buffer_.Text(0, size_); }
  std::size_t size() const { return size_; }

 private:
  friend class TextWriter;
  [[noreturn]] static void NotItsWriter();
  // Takes the room away from the writer of the current text, if it has one.
  void MovingOn() {
    if (writer_ != nullptr) {
      writer_->Retire();
      writer_ = nullptr;
    }
  }
  // Makes room for `count` more bytes after the text.
  void MakeRoom(std::size_t count);
  // Makes room for at least `needed` bytes, keeping the first `keep` bytes of the
  // text; when the room cannot be had, it throws and leaves the text as it was.
  void Grow(std::size_t needed, std::size_t keep);

  SlackBuffer buffer_;
  std::size_t size_ = 0;
  std::uint64_t texts_ = 0;       // the texts started: the number of the current one
  TextWriter* writer_ = nullptr;  // the writer of the current text, while it lives
};

inline TextWriter::TextWriter(TextBuilder* builder, std::uint64_t text, char* start,
                              std::size_t room)
    : builder_(builder), text_(text), start_(start), out_(start), end_(start + room) {
  builder->writer_ = this;
}

inline TextWriter::~TextWriter() {
  if (builder_ != nullptr) builder_->writer_ = nullptr;
}

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_TEXT_BUILDER_H_
