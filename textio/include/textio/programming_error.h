// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_PROGRAMMING_ERROR_H_
#define TEXCHANGE_TEXTIO_PROGRAMMING_ERROR_H_

namespace textio {

// Ends the program at once on a call that breaks its contract: writes
// "texchange: programming error: ", `what` and a line end to standard error, and
// aborts. It allocates nothing.
[[noreturn]] void ProgrammingError(const char* what);

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_PROGRAMMING_ERROR_H_
