// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_FAILURE_H_
#define TEXCHANGE_TEXTIO_FAILURE_H_

#include <functional>
#include <string>
#include <string_view>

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

// The three lines written to standard error for a fatal failure.
std::string FailureReport(FailureCause cause, OperationKind kind, std::string_view name);

// The failure for an open that the platform refused with `error`.
FailureCause OpenFailureCause(PlatformError error);

// The failure for a write, cut or close that the platform refused with `error`.
FailureCause WriteFailureCause(PlatformError error);

// What the layer throws where it detects a failure. Only the failure boundary
// catches it.
struct Failure {
  FailureCause cause;
};

// The state of the operation that is running, which a report describes.
class FailureBoundary {
 public:
  // Starts an operation of `kind` on the connection called `name`, which must stay
  // unchanged until the operation ends or SetName replaces it.
  void Begin(OperationKind kind, const std::string& name) {
    currentKind_ = kind;
    currentName_ = &name;
  }

  // Makes the report show a copy of `name`, for a connection that is about to go.
  void SetName(std::string_view name) {
    ownName_.assign(name);
    currentName_ = &ownName_;
  }

  // Ends the running operation with `cause`; never returns.
  [[noreturn]] void Raise(FailureCause cause);

  // The report for `failure` in the running operation.
  std::string Report(const Failure& failure) const;

  OperationKind currentKind() const { return currentKind_; }
  const std::string& currentName() const { return *currentName_; }

 private:
  OperationKind currentKind_ = OperationKind::kNone;
  std::string ownName_;
  const std::string* currentName_ = &ownName_;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_FAILURE_H_
