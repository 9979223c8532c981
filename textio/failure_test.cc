// SPDX-License-Identifier: MIT
#include "textio/failure.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace textio {
namespace {

// Pins down what a failure shows the user and how platform errors become causes. The reports are
// compared byte for byte, with their CR LF line ends, and each cause in the number table is
// checked by itself. Platform errors go through two mappings, one for opens and one for writes,
// cuts and closes. The last test follows the whole path: an operation throws a Failure, and the
// report is built from the caught object.
TEST(FailureTest, ReportBytes) {
  EXPECT_EQ("\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n",
            FailureReport(FailureCause::kEndOfFile, OperationKind::kRead, "CON").view());
  EXPECT_EQ(
      "\r\nrun-time error F6414: OPEN(kolvane.cfg)\r\n- access to the file refused\r\n",
      FailureReport(FailureCause::kOpenAccessRefused, OperationKind::kOpen, "kolvane.cfg").view());
  // The reason line depends on the cause alone and the first line on number, operation and name,
  // so a full disk met while closing reads CLOSE(a.txc) with the disk phrase.
  EXPECT_EQ("\r\nrun-time error F6422: CLOSE(a.txc)\r\n- no space left on disk\r\n",
            FailureReport(FailureCause::kDiskFull, OperationKind::kClose, "a.txc").view());
  EXPECT_EQ("\r\nrun-time error F6421: WRITE(CON)\r\n- write refused\r\n",
            FailureReport(FailureCause::kWriteRefused, OperationKind::kWrite, "CON").view());
  // With kNone the colon, the operation and the parentheses all drop out: the line end follows the
  // number directly.
  EXPECT_EQ("\r\nrun-time error F6700\r\n- not enough memory\r\n",
            FailureReport(FailureCause::kOutOfMemory, OperationKind::kNone, "").view());
}

TEST(FailureTest, Numbers) {
  struct Case {
    FailureCause cause;
    int number;
  };
  const Case cases[] = {
      {FailureCause::kEndOfFile, 6501},          {FailureCause::kReadRefused, 6500},
      {FailureCause::kConsoleLineTooLong, 6407}, {FailureCause::kAlreadyConnected, 6413},
      {FailureCause::kOpenAccessRefused, 6414},  {FailureCause::kOpenFileExists, 6415},
      {FailureCause::kOpenNotFound, 6416},       {FailureCause::kOpenNoHandle, 6417},
      {FailureCause::kOpenInvalid, 6412},        {FailureCause::kChannelTableFull, 6418},
      {FailureCause::kDiskFull, 6422},           {FailureCause::kWriteRefused, 6421},
      {FailureCause::kOutOfMemory, 6700},
  };
  for (const Case& c : cases) EXPECT_EQ(c.number, FailureNumber(c.cause));
}

TEST(FailureTest, PlatformErrors) {
  // The failure of an open, and of a write, cut or close, for each platform error.
  struct Case {
    PlatformError error;
    FailureCause open;
    FailureCause write;
  };
  // One error can give unrelated causes: ENOSPC is an access refusal for an open but a full disk
  // for a write. In this table just ENOSPC and EFBIG give kDiskFull; the other errors make a write
  // kWriteRefused.
  const Case cases[] = {
      {ENOENT, FailureCause::kOpenNotFound, FailureCause::kWriteRefused},
      {ENOTDIR, FailureCause::kOpenNotFound, FailureCause::kWriteRefused},
      {EACCES, FailureCause::kOpenAccessRefused, FailureCause::kWriteRefused},
      {EPERM, FailureCause::kOpenAccessRefused, FailureCause::kWriteRefused},
      {EISDIR, FailureCause::kOpenAccessRefused, FailureCause::kWriteRefused},
      {EROFS, FailureCause::kOpenAccessRefused, FailureCause::kWriteRefused},
      {EEXIST, FailureCause::kOpenFileExists, FailureCause::kWriteRefused},
      {EMFILE, FailureCause::kOpenNoHandle, FailureCause::kWriteRefused},
      {ENFILE, FailureCause::kOpenNoHandle, FailureCause::kWriteRefused},
      {EINVAL, FailureCause::kOpenInvalid, FailureCause::kWriteRefused},
      {ENAMETOOLONG, FailureCause::kOpenInvalid, FailureCause::kWriteRefused},
      {EIO, FailureCause::kOpenRefused, FailureCause::kWriteRefused},
      {ENOSPC, FailureCause::kOpenAccessRefused, FailureCause::kDiskFull},
      {EFBIG, FailureCause::kOpenRefused, FailureCause::kDiskFull},
      {EPIPE, FailureCause::kOpenRefused, FailureCause::kWriteRefused},
      {EBADF, FailureCause::kOpenRefused, FailureCause::kWriteRefused},
  };
  for (const Case& c : cases) {
    // The error number is added to the message because the loop runs many rows through the same
    // two checks.
    EXPECT_EQ(c.open, OpenFailureCause(c.error)) << c.error;
    EXPECT_EQ(c.write, WriteFailureCause(c.error)) << c.error;
  }
}

TEST(FailureTest, AFailureCarriesItsOperation) {
  // A std::string rather than a literal, so that its characters can change while the failure is
  // still held.
  std::string name = "chap1.tex";
  Operation opening{OperationKind::kOpen, name};
  try {
    opening.Fail(FailureCause::kOpenNotFound);
    FAIL() << "Fail returned";
  } catch (const Failure& failure) {
    // Operation holds a view of the name, but Failure must hold its own copy, since the named text
    // may be gone when the report is made. Changing the string here would show up in the report if
    // the failure still pointed at it.
    name = "changed afterwards";
    EXPECT_EQ("\r\nrun-time error F6416: OPEN(chap1.tex)\r\n- file or path not found\r\n",
              FailureReport(failure).view());
  }
}

}  // namespace
}  // namespace textio
