// SPDX-License-Identifier: MIT
#include "textio/transfer.h"

#include <cerrno>

namespace textio {
namespace {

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
  while (!data.empty()) {
    Transfer transfer = Repeated([&] { return platform.Write(handle, data.data(), data.size()); });
    if (transfer.error != 0) return transfer.error;
    if (transfer.count == 0) return ENOSPC;
    data.remove_prefix(transfer.count);
  }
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
