// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_BATCH_MESSAGES_H_
#define TEXCHANGE_BATCH_MESSAGES_H_

#include <cstdint>
#include <string_view>

#include "textio/byte_output.h"
#include "textio/platform.h"
#include "textio/slack_text.h"

namespace batch {

// The messages of a run on standard error, in the form compilers give them,
// gathered and handed over in large writes and at the end.
class Messages {
 public:
  explicit Messages(textio::Platform& platform);

  // "FILE:LINE: warning: TEXT".
  void Warning(std::string_view file, std::int64_t line, std::string_view text);
  // "texchange-batch: FILE: REASON", or "texchange-batch: REASON" without a file.
  void Error(std::string_view file, std::string_view reason);
  // "FILE:LINE: error: REASON".
  void Error(std::string_view file, std::int64_t line, std::string_view reason);
  // A line of its own.
  void Say(std::string_view text);

  // Hands over what is gathered.
  void Flush() { errors_.Flush(); }

 private:
  void Append(std::string_view text) { errors_.Append(text); }
  void Number(std::int64_t number);

  textio::SlackBuffer buffer_;
  textio::ByteOutput errors_;
};

}  // namespace batch

#endif  // TEXCHANGE_BATCH_MESSAGES_H_
