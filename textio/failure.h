// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_FAILURE_H_
#define TEXCHANGE_TEXTIO_FAILURE_H_

#include <string_view>

#include "textio/in_place_text.h"
#include "textio/platform.h"

namespace textio {

// The failures an I/O operation can meet.
enum class FailureCause {
  kEndOfFile,
  kReadRefused,
  kConsoleLineTooLong,
  kAlreadyConnected,
  kOpenAccessRefused,
  kOpenFileExists,
  kOpenNotFound,
  kOpenNoHandle,
  kOpenInvalid,
  kOpenRefused,  // an open refused for a reason none of the others names
  kChannelTableFull,
  kDiskFull,
  kWriteRefused,
  kOutOfMemory,
};

// The kind of the running operation; it names the operation in a report.
enum class OperationKind { kNone, kOpen, kRead, kWrite, kClose };

// The number a report shows for `cause`, such as 6501.
int FailureNumber(FailureCause cause);

// The short phrase that explains `cause` in a report.
std::string_view FailureReason(FailureCause cause);

// The failure for an open that the platform refused with `error`.
FailureCause OpenFailureCause(PlatformError error);

// The failure for a write, cut or close that the platform refused with `error`.
FailureCause WriteFailureCause(PlatformError error);

// A name as a report shows it. Every name an operation reports fits: names are
// prepared to kLongestName.
using ReportName = InPlaceText<kLongestName>;

// A failure with what its report shows: the cause, and the operation that met it
// with the name of its file or device. The layer throws it where it detects the
// failure; only TextIo catches it.
struct Failure {
  FailureCause cause;
  OperationKind kind;
  ReportName name;
  PlatformError error = 0;  // the platform's error behind it, where one was met
};

// The three lines written to standard error for a fatal failure.
class FailureReport {
 public:
  FailureReport(FailureCause cause, OperationKind kind, std::string_view name);
  explicit FailureReport(const Failure& failure)
      : FailureReport(failure.cause, failure.kind, failure.name.view()) {}
  std::string_view view() const { return text_.view(); }

 private:
  // The line ends, the texts around the number and the name, the longest
  // operation part and reason.
  InPlaceText<2 + 16 + 4 + 8 + kLongestName + 1 + 4 + 40 + 2> text_;
};

// An operation under way: what a failure met in it reports.
struct Operation {
  OperationKind kind;
  std::string_view name;

  // Ends the operation with `cause`, which the platform's `error` led to, if any;
  // never returns.
  [[noreturn]] void Fail(FailureCause cause, PlatformError error = 0) const;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_FAILURE_H_
