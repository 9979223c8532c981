// SPDX-License-Identifier: MIT
#include "textio/transfer.h"

#include <algorithm>
#include <cerrno>

#include "textio/programming_error.h"

namespace textio {
namespace {

// Carries out the layer's reads, writes and cuts on the platform, making a call again while it
// ends in EINTR. WriteInBlocks completes short writes and narrows a failure down to its block;
// WriteAll is the case of a single block, and HandOver turns a remaining error into a failure of
// the operation.
PlatformError ErrorOf(const Transfer& transfer) { return transfer.error; }
PlatformError ErrorOf(PlatformError error) { return error; }

// Makes `call` until a signal no longer interrupts it.
template <typename Call>
auto Repeated(Call call) {
  for (;;) {
    auto result = call();
    if (ErrorOf(result) != EINTR) return result;
  }
}

}  // namespace

Transfer ReadSome(Platform& platform, Handle handle, char* buffer, std::size_t size) {
  return Repeated([&] { return platform.Read(handle, buffer, size); });
}

PlatformError WriteAll(Platform& platform, Handle handle, std::string_view data) {
  // All of `data` is one block, which has a byte even when `data` is empty.
  std::size_t written;
  return WriteInBlocks(platform, handle, data, 0, std::max<std::size_t>(data.size(), 1), &written);
}

PlatformError WriteInBlocks(Platform& platform, Handle handle, std::string_view data,
                            std::size_t lead, std::size_t blockSize, std::size_t* written) {
  if (blockSize == 0) ProgrammingError("a transfer in blocks of no bytes");
  // The end of the block that byte `at` lies in.
  auto blockEnd = [&](std::size_t at) {
    return at < lead ? lead + blockSize : lead + ((at - lead) / blockSize + 1) * blockSize;
  };
  std::size_t done = 0;
  // After a failed transfer that reached past its block, the rest goes a block a
  // transfer, none of which reaches past its own.
  bool singleBlocks = false;
  while (done < data.size()) {
    std::size_t size = data.size() - done;
    if (singleBlocks) size = std::min(size, blockEnd(done) - done);
    Transfer transfer = Repeated([&] { return platform.Write(handle, data.data() + done, size); });
    // What a failed write stored is written too.
    const std::size_t asked = done + size;
    done += transfer.count;
    if (transfer.error == 0 && transfer.count != 0) continue;
    if (asked > blockEnd(done)) {
      singleBlocks = true;
      continue;
    }
    *written = done;
    return transfer.error != 0 ? transfer.error : ENOSPC;
  }
  *written = done;
  return 0;
}

void HandOver(Platform& platform, Handle handle, std::string_view data,
              const Operation& operation) {
  if (PlatformError error = WriteAll(platform, handle, data); error != 0) {
    operation.Fail(WriteFailureCause(error));
  }
}

PlatformError CutAt(Platform& platform, Handle handle, std::int64_t length) {
  return Repeated([&] { return platform.Truncate(handle, length); });
}

}  // namespace textio
