// SPDX-License-Identifier: MIT
#include "textio/connection.h"

#include "textio/transfer.h"

namespace textio {

// Writes all of `data` to `handle`; a platform error is thrown as a failure of `operation`, with
// the cause WriteFailureCause picks.
void HandOver(Platform& platform, Handle handle, std::string_view data,
              const Operation& operation) {
  if (PlatformError error = WriteAll(platform, handle, data); error != 0) {
    operation.Fail(WriteFailureCause(error));
  }
}

}  // namespace textio
