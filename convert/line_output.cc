// SPDX-License-Identifier: MIT
#include "line_output.h"

namespace convert {

void WarnOfLine(textio::TextIo& io, std::int64_t lineNumber) {
  io.Write(textio::kDefaultConsole, {"Danger!!!"});
  // The number stays 64 bits wide up to the console, so counts beyond 32 bits print whole.
  io.Write(textio::kDefaultConsole, {"Please control Line Number ", lineNumber});
  io.Write(textio::kDefaultConsole, {"Cannot split"});
}

}  // namespace convert
