// SPDX-License-Identifier: MIT
#include "batch/messages.h"

#include <charconv>

namespace batch {
namespace {

// Composes each message from pieces appended to one buffer, bound for standard error through a
// ByteOutput. Each message ends with its own line feed, and nothing here flushes, so whoever owns
// the Messages decides when the text must be out.
constexpr std::string_view kProgram = "texchange-batch: ";
constexpr std::size_t kMessageBuffer = 64 * 1024;

}  // namespace

// buffer_ is declared before errors_ and so is built first, as errors_ takes it here.
Messages::Messages(textio::Platform& platform)
    : buffer_(kMessageBuffer), errors_(platform, platform.StandardError(), buffer_) {}

// The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of the
// 24 and its error code needs no look.
void Messages::Number(std::int64_t number) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  Append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void Messages::Warning(std::string_view file, std::int64_t line, std::string_view text) {
  Append(file);
  Append(":");
  Number(line);
  Append(": warning: ");
  Append(text);
  Append("\n");
}

void Messages::Error(std::string_view file, std::string_view reason) {
  Append(kProgram);
  if (!file.empty()) {
    Append(file);
    Append(": ");
  }
  Append(reason);
  Append("\n");
}

void Messages::Error(std::string_view file, std::int64_t line, std::string_view reason) {
  Append(file);
  Append(":");
  Number(line);
  Append(": error: ");
  Append(reason);
  Append("\n");
}

void Messages::Say(std::string_view text) {
  Append(text);
  Append("\n");
}

}  // namespace batch
