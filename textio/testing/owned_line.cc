// SPDX-License-Identifier: MIT
#include "textio/testing/owned_line.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace textio {
namespace {

constexpr char kFileName[] = "line";

std::string Contents(std::string_view before, std::string_view line, std::string_view after) {
  std::string contents;
  if (!before.empty()) contents.append(before).push_back('\n');
  contents.append(line).push_back('\n');
  return contents.append(after);
}

Handle OpenedFile(FakePlatform& platform, const std::string& contents) {
  platform.files[kFileName].data = contents;
  Handle handle = kNoHandle;
  if (platform.Open(kFileName, Access::kReadOnly, false, &handle) != 0) std::abort();
  return handle;
}

}  // namespace

OwnedLine::OwnedLine(std::string_view before, std::string_view line, std::string_view after,
                     const ByteNames& names)
    : contents_(Contents(before, line, after)),
      buffer_(contents_.size()),
      reader_(platform_, OpenedFile(platform_, contents_), buffer_, buffer_.size(), false) {
  // The slack after the buffer holds bytes of every class, which no line may take
  // for its own.
  std::memset(buffer_.data() + buffer_.size(), '\xe4', kCopySlack);
  reader_.Name(names);
  const Operation reading{OperationKind::kRead, kFileName};
  // One read brings the whole text: both lines lie in the buffer.
  if (!before.empty()) reader_.NextLine(&line_, before.size(), reading);
  reader_.NextLine(&line_, line.size(), reading);
}

}  // namespace textio
