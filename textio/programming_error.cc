// SPDX-License-Identifier: MIT
#include "textio/programming_error.h"

#include <cstdio>
#include <cstdlib>

namespace textio {

// Reports a broken rule on stderr and aborts, so control never returns to the caller.
void ProgrammingError(const char* what) {
  std::fputs("texchange: programming error: ", stderr);
  std::fputs(what, stderr);
  std::fputs("\n", stderr);
  std::abort();
}

}  // namespace textio
