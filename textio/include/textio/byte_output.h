// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_BYTE_OUTPUT_H_
#define TEXCHANGE_TEXTIO_BYTE_OUTPUT_H_

#include <cstddef>
#include <string_view>

#include "textio/platform.h"
#include "textio/slack_text.h"

namespace textio {

// Bytes written to an open file or stream through a buffer of their own, straight
// through the platform, in transfers of the whole buffer. The first write that
// fails ends the writing: what follows is dropped, and error() tells the failure.
class ByteOutput {
 public:
  // Writes to `handle`, which must stay open while this lives, through `buffer`,
  // of at least two bytes, which must outlive it; a buffer serves one output at a
  // time, and many after another.
  ByteOutput(Platform& platform, Handle handle, SlackBuffer& buffer);
  ByteOutput(const ByteOutput&) = delete;
  ByteOutput& operator=(const ByteOutput&) = delete;

  // Appends one record: `text`, then `blanks` blanks, then `lineEnd`, which holds
  // at most two bytes.
  void Record(SlackText text, std::size_t blanks, std::string_view lineEnd);
  // Appends `bytes`.
  void Append(std::string_view bytes);

  // Hands over what the buffer holds. Returns false once a write has failed.
  bool Flush();

  // The platform's error of the write that failed, 0 while none has.
  PlatformError error() const { return error_; }

 private:
  // Hands over the buffer when `count` more bytes do not fit in it.
  void MakeRoom(std::size_t count);

  Platform& platform_;
  Handle handle_;
  SlackBuffer& buffer_;
  std::size_t count_ = 0;  // the bytes held
  PlatformError error_ = 0;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_BYTE_OUTPUT_H_
