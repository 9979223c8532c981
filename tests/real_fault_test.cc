// SPDX-License-Identifier: MIT
// Faults of the real platform: a full disk, refused access, folders where files
// should be, and standard streams that are gone.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/process.h"
#include "tests/screen.h"

namespace tests {
namespace {

// The conversion expected for SourceLines(count), with the letters in the same order. The number
// that starts each line makes lines differ, so a lost or repeated line shifts the comparison.
// Converted lines have at most 40 characters before the line end, so none needs splitting.
std::string ConvertedLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += std::to_string(i) + " {\\\"A}{\\\"O}{\\\"U}{\\\"a}{\\\"o}{\\\"u}{\\ss}\r\n";
  }
  return text;
}

std::string SourceLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(i) + " \xc4\xd6\xdc\xe4\xf6\xfc\xdf\r\n";
  return text;
}

TEST(RealFaultTest, DiskFull) {
  ScratchFolder folder;
  std::string disk = folder.path() + "/disk";
  std::filesystem::create_directory(disk);
  // Declared after the folder, so it is destroyed first, while the folder that holds its mount
  // point still exists.
  SmallDisk small(disk, "size=64k");
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (" << small.why() << ")";
  const int lines = 2500;  // about 35 KB in and 110 KB out, on a disk of 64 KB
  std::string input = SourceLines(lines);
  std::FILE* file = std::fopen((disk + "/big.tex").c_str(), "wb");
  ASSERT_NE(nullptr, file);
  std::fwrite(input.data(), 1, input.size(), file);
  std::fclose(file);
  file = std::fopen((disk + "/kolvane.cfg").c_str(), "wb");
  std::fputs(kLatin1Configuration, file);
  std::fclose(file);

  // The source takes 33,890 bytes of the disk's 65,536, which leaves less than a third of the
  // 103,890 that the output needs. The run must therefore fail partway through the output.
  Outcome outcome = RunProgram({ProgramUnderTest(), disk, "big\nn\n", {}});
  std::string written;
  if (std::FILE* out = std::fopen((disk + "/big.txc").c_str(), "rb")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
      written.append(buffer, n);
    std::fclose(out);
  }

  EXPECT_EQ(1, outcome.status);
  // The fault may show at a write or at the closing of the file, and either is accepted.
  EXPECT_TRUE(outcome.errors == Report("F6422: WRITE(big.txc)\r\n- no space left on disk") ||
              outcome.errors == Report("F6422: CLOSE(big.txc)\r\n- no space left on disk"))
      << outcome.errors;
  std::string expected = ConvertedLines(lines);
  EXPECT_GT(written.size(), 0u);
  EXPECT_LT(written.size(), expected.size());
  EXPECT_EQ(expected.substr(0, written.size()), written) << "what was stored is a prefix";
}

TEST(RealFaultTest, ReadOnlyOutputFile) {
  if (!RunningAsRoot() || !std::filesystem::exists("/usr/bin/setpriv")) {
    GTEST_SKIP() << "needs root and setpriv to run as an unprivileged user";
  }
  ScratchFolder folder;
  folder.Write("kolvane.cfg", kLatin1Configuration);
  folder.Write("ro.tex", "\xe4\r\n");
  folder.Write("ro.txc", "kept\r\n");
  using std::filesystem::perms;
  // Root passes permission checks, so the program runs as user 65534 without extra groups, and the
  // "others" bits decide what it may do. It can enter the folder and read all three files, but it
  // cannot write to ro.txc.
  std::filesystem::permissions(folder.path(), perms::all);
  std::filesystem::permissions(folder.path() + "/kolvane.cfg",
                               perms::owner_all | perms::others_read);
  std::filesystem::permissions(folder.path() + "/ro.tex", perms::owner_all | perms::others_read);
  std::filesystem::permissions(folder.path() + "/ro.txc",
                               perms::owner_read | perms::group_read | perms::others_read);
  Outcome outcome =
      RunProgram({"/usr/bin/setpriv",
                  folder.path(),
                  "ro\nn\n",
                  {"--reuid=65534", "--regid=65534", "--clear-groups", ProgramUnderTest()}});
  EXPECT_EQ(1, outcome.status);
  // The open succeeds on the read-only file and the refusal comes with the first write, so the
  // report names WRITE and the old content survives.
  EXPECT_EQ(Report("F6421: WRITE(ro.txc)\r\n- write refused"), outcome.errors);
  EXPECT_EQ("kept\r\n", folder.Read("ro.txc"));
}

TEST(RealFaultTest, FoldersWhereFilesShouldBe) {
  struct Case {
    std::string folder;  // made where a file should be; empty: none
    bool configured;
    std::string typed;
    std::string report;
  };
  // The second case leaves the configuration unwritten because a folder takes its name. In the
  // third, the parent folder "no" does not exist, so the open fails, whereas a missing file in an
  // existing folder is created. Each run ends before its output file is opened.
  const Case cases[] = {
      {"d.tex", true, "d", "F6414: OPEN(d.tex)\r\n- access to the file refused"},
      {"kolvane.cfg", false, "a", "F6414: OPEN(kolvane.cfg)\r\n- access to the file refused"},
      {"", true, "no/such", "F6416: OPEN(no/such.tex)\r\n- file or path not found"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    if (c.configured) folder.Write("kolvane.cfg", kLatin1Configuration);
    if (!c.folder.empty()) std::filesystem::create_directory(folder.path() + "/" + c.folder);
    Outcome outcome = RunProgram({ProgramUnderTest(), folder.path(), c.typed + "\nn\n", {}});
    EXPECT_EQ(1, outcome.status) << c.typed;
    EXPECT_EQ(Report(c.report), outcome.errors) << c.typed;
    EXPECT_FALSE(folder.Exists(c.typed + ".txc")) << c.typed;
    if (!c.configured) {
      EXPECT_EQ(Banner() + "\r\n", outcome.output);
    }
  }
}

TEST(RealFaultTest, StandardOutputWhoseReaderHasGone) {
  ScratchFolder folder;
  folder.Write("kolvane.cfg", kLatin1Configuration);
  folder.Write("a.tex", SourceLines(50));
  Launch launch{ProgramUnderTest(), folder.path(), "a\nn\n", {}};
  // Writing to a pipe without a reader raises SIGPIPE, which by default ends a process without a
  // message. Status 1 and a report require the program to see an ordinary failed write instead.
  launch.outputReaderGone = true;
  Outcome outcome = RunProgram(launch);
  EXPECT_EQ(1, outcome.status);
  EXPECT_EQ(Report("F6421: WRITE(CON)\r\n- write refused"), outcome.errors);
  EXPECT_FALSE(folder.Exists("a.txc")) << "the run ended at the banner";
}

}  // namespace
}  // namespace tests
