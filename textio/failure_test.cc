// SPDX-License-Identifier: MIT
#include "textio/failure.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace textio {
namespace {

TEST(FailureTest, ReportBytes) {
  EXPECT_EQ("\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n",
            FailureReport(FailureCause::kEndOfFile, OperationKind::kRead, "CON").view());
  EXPECT_EQ(
      "\r\nrun-time error F6414: OPEN(kolvane.cfg)\r\n- access to the file refused\r\n",
      FailureReport(FailureCause::kOpenAccessRefused, OperationKind::kOpen, "kolvane.cfg").view());
  EXPECT_EQ("\r\nrun-time error F6422: CLOSE(a.txc)\r\n- no space left on disk\r\n",
            FailureReport(FailureCause::kDiskFull, OperationKind::kClose, "a.txc").view());
  EXPECT_EQ("\r\nrun-time error F6421: WRITE(CON)\r\n- write refused\r\n",
            FailureReport(FailureCause::kWriteRefused, OperationKind::kWrite, "CON").view());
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

TEST(FailureTest, OpenErrors) {
  struct Case {
    PlatformError error;
    FailureCause cause;
  };
  const Case cases[] = {
      {ENOENT, FailureCause::kOpenNotFound},      {ENOTDIR, FailureCause::kOpenNotFound},
      {EACCES, FailureCause::kOpenAccessRefused}, {EPERM, FailureCause::kOpenAccessRefused},
      {EISDIR, FailureCause::kOpenAccessRefused}, {EROFS, FailureCause::kOpenAccessRefused},
      {EEXIST, FailureCause::kOpenFileExists},    {EMFILE, FailureCause::kOpenNoHandle},
      {ENFILE, FailureCause::kOpenNoHandle},      {EINVAL, FailureCause::kOpenInvalid},
      {ENAMETOOLONG, FailureCause::kOpenInvalid}, {EIO, FailureCause::kOpenRefused},
      {ENOSPC, FailureCause::kOpenAccessRefused},
  };
  for (const Case& c : cases) EXPECT_EQ(c.cause, OpenFailureCause(c.error)) << c.error;
}

TEST(FailureTest, WriteErrors) {
  struct Case {
    PlatformError error;
    FailureCause cause;
  };
  const Case cases[] = {
      {ENOSPC, FailureCause::kDiskFull},     {EFBIG, FailureCause::kDiskFull},
      {EACCES, FailureCause::kWriteRefused}, {EPERM, FailureCause::kWriteRefused},
      {EROFS, FailureCause::kWriteRefused},  {EIO, FailureCause::kWriteRefused},
      {EPIPE, FailureCause::kWriteRefused},  {EBADF, FailureCause::kWriteRefused},
  };
  for (const Case& c : cases) EXPECT_EQ(c.cause, WriteFailureCause(c.error)) << c.error;
}

TEST(FailureTest, AFailureCarriesItsOperation) {
  std::string name = "chap1.tex";
  Operation opening{OperationKind::kOpen, name};
  try {
    opening.Fail(FailureCause::kOpenNotFound);
    FAIL() << "Fail returned";
  } catch (const Failure& failure) {
    name = "changed afterwards";
    EXPECT_EQ("\r\nrun-time error F6416: OPEN(chap1.tex)\r\n- file or path not found\r\n",
              FailureReport(failure).view());
  }
}

}  // namespace
}  // namespace textio
