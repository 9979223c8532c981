// SPDX-License-Identifier: MIT
#include "textio/failure.h"

#include <cerrno>

namespace textio {

// Turns a failure into the text a fatal report shows. A platform error first becomes a cause,
// through OpenFailureCause for an open and WriteFailureCause for a write, cut or close.
// Operation::Fail then throws that cause as a Failure, together with the kind and name of the
// running operation. FailureReport puts the caught parts into three lines, taking the number and
// the phrase from two parallel switches, so a new cause needs an entry in both.
int FailureNumber(FailureCause cause) {
  switch (cause) {
    case FailureCause::kEndOfFile:
      return 6501;
    case FailureCause::kReadRefused:
      return 6500;
    case FailureCause::kConsoleLineTooLong:
      return 6407;
    case FailureCause::kAlreadyConnected:
      return 6413;
    case FailureCause::kOpenAccessRefused:
      return 6414;
    case FailureCause::kOpenFileExists:
      return 6415;
    case FailureCause::kOpenNotFound:
      return 6416;
    case FailureCause::kOpenNoHandle:
      return 6417;
    case FailureCause::kOpenInvalid:
      return 6412;
    case FailureCause::kOpenRefused:
      return 6419;
    case FailureCause::kChannelTableFull:
      return 6418;
    case FailureCause::kDiskFull:
      return 6422;
    case FailureCause::kWriteRefused:
      return 6421;
    case FailureCause::kOutOfMemory:
      return 6700;
  }
  // Reached only by a value that matches no case. Neither switch has a default label, which lets a
  // compiler warn about an enumerator left out. The fallback keeps four digits, as the report
  // needs.
  return 6000;
}

std::string_view FailureReason(FailureCause cause) {
  switch (cause) {
    case FailureCause::kEndOfFile:
      return "end of file encountered";
    case FailureCause::kReadRefused:
      return "error while reading";
    case FailureCause::kConsoleLineTooLong:
      return "console line too long";
    case FailureCause::kAlreadyConnected:
      return "file already open on another channel";
    case FailureCause::kOpenAccessRefused:
      return "access to the file refused";
    case FailureCause::kOpenFileExists:
      return "file already exists";
    case FailureCause::kOpenNotFound:
      return "file or path not found";
    case FailureCause::kOpenNoHandle:
      return "too many open files";
    case FailureCause::kOpenInvalid:
      return "invalid request";
    case FailureCause::kOpenRefused:
      return "the file cannot be opened";
    case FailureCause::kChannelTableFull:
      return "no free channel";
    case FailureCause::kDiskFull:
      return "no space left on disk";
    case FailureCause::kWriteRefused:
      return "write refused";
    case FailureCause::kOutOfMemory:
      return "not enough memory";
  }
  return "unknown failure";
}

FailureReport::FailureReport(FailureCause cause, OperationKind kind, std::string_view name) {
  text_.Append("\r\nrun-time error F");
  char digits[4];
  // Fills the digits from the right: 6501 gives '1', '0', '5', then '6' at index 0. The array
  // holds four digits, so a number above 9999 would lose its leading ones.
  for (int number = FailureNumber(cause), at = 3; at >= 0; --at, number /= 10) {
    digits[at] = static_cast<char>('0' + number % 10);
  }
  // The length is passed explicitly because digits has no terminating zero.
  text_.Append({digits, sizeof digits});
  std::string_view operation;
  switch (kind) {
    case OperationKind::kNone:
      break;
    case OperationKind::kOpen:
      operation = ": OPEN(";
      break;
    case OperationKind::kRead:
      operation = ": READ(";
      break;
    case OperationKind::kWrite:
      operation = ": WRITE(";
      break;
    case OperationKind::kClose:
      operation = ": CLOSE(";
      break;
  }
  // With kNone the name is dropped as well, so a lack of memory outside an operation reads
  // "run-time error F6700" and goes straight on to the reason.
  if (!operation.empty()) {
    text_.Append(operation);
    text_.Append(name);
    text_.Append(")");
  }
  text_.Append("\r\n- ");
  text_.Append(FailureReason(cause));
  text_.Append("\r\n");
}

// ENOSPC depends on the operation: here it gives F6414, access refused, while WriteFailureCause
// turns it into F6422, disk full.
FailureCause OpenFailureCause(PlatformError error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return FailureCause::kOpenNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ENOSPC:  // no room for the directory entry of a new file
      return FailureCause::kOpenAccessRefused;
    case EEXIST:
      return FailureCause::kOpenFileExists;
    case EMFILE:
    case ENFILE:
      return FailureCause::kOpenNoHandle;
    case EINVAL:
    case ENAMETOOLONG:
      return FailureCause::kOpenInvalid;
    case ENOMEM:
      return FailureCause::kOutOfMemory;
    default:
      return FailureCause::kOpenRefused;
  }
}

FailureCause WriteFailureCause(PlatformError error) {
  switch (error) {
    case ENOSPC:
    case EFBIG:
      return FailureCause::kDiskFull;
    default:
      return FailureCause::kWriteRefused;
  }
}

void Operation::Fail(FailureCause cause, PlatformError error) const {
  throw Failure{cause, kind, ReportName(name), error};
}

}  // namespace textio
