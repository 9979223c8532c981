// SPDX-License-Identifier: MIT
// A line whose converted field is longer than 2^31 columns, read from a sparse
// file. It needs about 1.3 GB of memory, so it carries a label of its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/process.h"
#include "tests/screen.h"

namespace tests {
namespace {

TEST(LargeLineTest, ALineOfFiveTimesItsLengthBeyond32Bits) {
  // 429,496,730 characters: five times as many columns do not fit in 31 bits.
  const std::int64_t length = 429'496'730;
  ASSERT_GT(length * 5, std::int64_t{INT32_MAX});
  ScratchFolder folder;
  folder.Write("kolvane.cfg", kLatin1Configuration);
  // Zero bytes, which are text inside a line, and a letter at the end.
  int fd = open((folder.path() + "/big.tex").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(1, pwrite(fd, "x", 1, length - 1));
  close(fd);

  Outcome outcome = RunProgram({ProgramUnderTest(), folder.path(), "big\nn\n", {}});
  EXPECT_EQ(0, outcome.status) << outcome.errors;
  EXPECT_EQ("", outcome.errors);
  // No blank at all: the first piece ends 101 steps before the end, the second is
  // cut at the end, the third is blanks; each warns.
  std::string warning = "Danger!!!\r\nPlease control Line Number           1\r\nCannot split";
  EXPECT_EQ(Opening() + "\r\n" + kNamePrompt + "\r\n" + OutputIs("big.txc") + "\r\n" + warning +
                "\r\n" + warning + "\r\n" + warning + "\r\n" + kOnceMore + "\r\n",
            outcome.output);
  std::string output = folder.path() + "/big.txc";
  ASSERT_EQ(static_cast<std::uintmax_t>(length + 65), std::filesystem::file_size(output));
  std::ifstream file(output, std::ios::binary);
  const std::size_t tail = 2 + 101 + 2 + 59 + 2;
  file.seekg(length + 65 - static_cast<std::int64_t>(tail));
  std::string end(tail, '?');
  file.read(end.data(), static_cast<std::streamsize>(tail));
  EXPECT_EQ("\r\n" + std::string(100, '\0') + "x\r\n" + std::string(59, ' ') + "\r\n", end);
}

}  // namespace
}  // namespace tests
