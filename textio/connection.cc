// SPDX-License-Identifier: MIT
#include "textio/connection.h"

#include <cerrno>

namespace textio {

void HandOver(Platform& platform, Handle handle, std::string_view data,
              const Operation& operation) {
  while (!data.empty()) {
    Transfer transfer = platform.Write(handle, data.data(), data.size());
    if (transfer.error == EINTR) continue;
    if (transfer.error != 0) operation.Fail(WriteFailureCause(transfer.error));
    if (transfer.count == 0) operation.Fail(FailureCause::kDiskFull);
    data.remove_prefix(transfer.count);
  }
}

}  // namespace textio
