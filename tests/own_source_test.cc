// SPDX-License-Identifier: MIT
// The conversion never destroys its own source: one file under two names, names
// that the system would cut short, standard streams that are closed, limits of the
// system and named pipes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/process.h"
#include "tests/screen.h"

namespace tests {
namespace {

using Names = std::vector<std::string>;

std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + " \xe4\xf6\xfc\xdf\r\n";
  return text;
}

class OwnSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.Write("kolvane.cfg", kLatin1Configuration);
    folder.Write("x.tex", source);
  }

  std::string Path(const std::string& name) const { return folder.path() + "/" + name; }

  const std::string source = NumberedLines(5000);
  ScratchFolder folder;
};

TEST_F(OwnSourceTest, OneFileUnderTwoNames) {
  enum class Link { kNone, kSymbolic, kHard };
  struct Case {
    std::string name;
    Link link;
    std::string input;
    std::vector<std::string> arguments;
    std::string refusedName;
  };
  const Case cases[] = {
      {"symbolic link", Link::kSymbolic, "x\nn\n", {}, "x.txc"},
      {"hard link", Link::kHard, "x\nn\n", {}, "x.txc"},
      // A prepared name of 81 blanks takes the next argument.
      {"two paths from the command line",
       Link::kNone,
       std::string(81, ' ') + "x\nn\n",
       {"x.tex", "./x.tex"},
       "./x.tex"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(Path("x.txc"));
    if (c.link == Link::kSymbolic) {
      ASSERT_EQ(0, symlink("x.tex", Path("x.txc").c_str()));
    } else if (c.link == Link::kHard) {
      ASSERT_EQ(0, link(Path("x.tex").c_str(), Path("x.txc").c_str()));
    }
    Outcome outcome =
        RunProgram({ProgramUnderTest(), folder.path(), c.input, c.arguments, Console::kPipes});
    EXPECT_EQ(1, outcome.status) << c.name;
    EXPECT_EQ(
        Report("F6413: OPEN(" + c.refusedName + ")\r\n- file already open on another channel"),
        outcome.errors)
        << c.name;
    EXPECT_EQ(source, folder.Read("x.tex")) << c.name;
  }
}

TEST_F(OwnSourceTest, OneNumberOnTwoFileSystemsIsTwoFiles) {
  // Two new memory file systems number their first files alike. The names come
  // from the command line: a prepared name of 81 blanks takes the next argument.
  std::filesystem::create_directory(Path("one"));
  std::filesystem::create_directory(Path("two"));
  SmallDisk one(Path("one"), "size=64k");
  SmallDisk two(Path("two"), "size=64k");
  if (!one.mounted() || !two.mounted()) GTEST_SKIP() << "no file system to mount: " << one.why();
  folder.Write("one/f.tex", "\xe4\r\n");
  folder.Write("two/f.txc", "");
  struct stat input {};
  struct stat output {};
  ASSERT_EQ(0, stat(Path("one/f.tex").c_str(), &input));
  ASSERT_EQ(0, stat(Path("two/f.txc").c_str(), &output));
  if (input.st_ino != output.st_ino) GTEST_SKIP() << "the two files have different numbers";
  Outcome outcome = RunProgram({ProgramUnderTest(),
                                folder.path(),
                                std::string(81, ' ') + "x\nn\n",
                                {"one/f.tex", "two/f.txc"},
                                Console::kPipes});
  EXPECT_EQ(0, outcome.status);
  EXPECT_EQ("", outcome.errors);
  EXPECT_EQ("{\\\"a}\r\n", folder.Read("two/f.txc"));
}

TEST_F(OwnSourceTest, TheNullDeviceServesBothChannels) {
  Outcome outcome = RunProgram({ProgramUnderTest(), folder.path(), "nul\nn\n", {}});
  EXPECT_EQ(0, outcome.status);
  EXPECT_EQ("", outcome.errors);
}

TEST_F(OwnSourceTest, ANameWithAZeroByteOpensNothing) {
  Outcome outcome =
      RunProgram({ProgramUnderTest(), folder.path(), std::string("x\0y\nn\n", 6), {}});
  EXPECT_EQ(1, outcome.status);
  EXPECT_EQ(Report(std::string("F6412: OPEN(x\0y.tex)\r\n- invalid request", 39)), outcome.errors);
  EXPECT_EQ((Names{"kolvane.cfg", "x.tex"}), folder.Names());
  EXPECT_EQ(source, folder.Read("x.tex"));
}

TEST_F(OwnSourceTest, AClosedErrorStreamTakesNoFile) {
  // The output cannot be opened, and the report has nowhere to go.
  std::filesystem::create_directory(Path("x.txc"));
  Launch launch{ProgramUnderTest(), folder.path(), "x\nn\n", {}};
  launch.closeErrors = true;
  Outcome outcome = RunProgram(launch);
  EXPECT_EQ(1, outcome.status);
  EXPECT_EQ(source, folder.Read("x.tex"));
}

TEST_F(OwnSourceTest, AFileSizeLimitIsAFullDisk) {
  std::string expected;
  for (int i = 1; i <= 5000; ++i) {
    expected += "line " + std::to_string(i) + " {\\\"a}{\\\"o}{\\\"u}{\\ss}\r\n";
  }
  // The output is written in blocks of 1024 bytes, each once another byte follows
  // it, and its last part at the close: a limit falls in the block that reaches it.
  const std::size_t lastPart = (expected.size() - 1) / 1024 * 1024;
  struct Row {
    std::size_t limit;
    std::string report;  // empty: the run ends well
  };
  const Row rows[] = {
      {1024, "F6422: WRITE(x.txc)\r\n- no space left on disk"},
      {20 * 1024, "F6422: WRITE(x.txc)\r\n- no space left on disk"},
      {20 * 1024 + 100, "F6422: WRITE(x.txc)\r\n- no space left on disk"},
      {lastPart - 1, "F6422: WRITE(x.txc)\r\n- no space left on disk"},
      {lastPart, "F6422: CLOSE(x.txc)\r\n- no space left on disk"},
      {lastPart + 100, "F6422: CLOSE(x.txc)\r\n- no space left on disk"},
      {expected.size(), ""},
  };
  for (const Row& row : rows) {
    std::filesystem::remove(Path("x.txc"));
    Launch launch{ProgramUnderTest(), folder.path(), "x\nn\n", {}};
    launch.fileSizeLimit = static_cast<long>(row.limit);
    Outcome outcome = RunProgram(launch);
    EXPECT_EQ(row.report.empty() ? 0 : 1, outcome.status) << row.limit;
    EXPECT_EQ(row.report.empty() ? "" : Report(row.report), outcome.errors) << row.limit;
    EXPECT_EQ(expected.substr(0, row.limit), folder.Read("x.txc")) << row.limit;
  }
}

TEST_F(OwnSourceTest, AConfigurationThatIsTheStandardInputTakesOneBlockOfIt) {
  // A pipe is read a block at a time, as any file that is not an ordinary one: the
  // answers after the configuration's block are still there for the console.
  ASSERT_EQ(0, std::remove(Path("kolvane.cfg").c_str()));
  ASSERT_EQ(0, symlink("/dev/stdin", Path("kolvane.cfg").c_str()));
  folder.Write("a.tex", "\xfc\r\n");
  std::string block = kLatin1Configuration;
  while (block.size() < 1024) {
    block += std::string(std::min<std::size_t>(60, 1023 - block.size()), 'x') + "\n";
  }
  ASSERT_EQ(1024u, block.size());
  Outcome outcome = RunProgram({ProgramUnderTest(), folder.path(), block + "a\nn\n", {}});
  EXPECT_EQ(0, outcome.status) << outcome.errors;
  EXPECT_EQ("", outcome.errors);
  EXPECT_EQ(Opening() + Pass("a.txc") + "\r\n", outcome.output);
  EXPECT_EQ("{\\\"u}\r\n", folder.Read("a.txc"));
}

TEST_F(OwnSourceTest, AFullDirectoryRefusesTheOpen) {
  std::string disk = Path("disk");
  std::filesystem::create_directory(disk);
  // The folder itself, kolvane.cfg and x.tex take the three inodes.
  SmallDisk small(disk, "size=1m,nr_inodes=3");
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (" << small.why() << ")";
  std::filesystem::copy_file(Path("kolvane.cfg"), disk + "/kolvane.cfg");
  std::filesystem::copy_file(Path("x.tex"), disk + "/x.tex");
  ASSERT_FALSE(std::filesystem::exists(disk + "/x.txc"));
  Outcome outcome = RunProgram({ProgramUnderTest(), disk, "x\nn\n", {}});
  EXPECT_EQ(1, outcome.status);
  EXPECT_EQ(Report("F6414: OPEN(x.txc)\r\n- access to the file refused"), outcome.errors);
}

// Which end of a named pipe comes first.
enum class First { kWriter, kProgram };

// A writer of a named pipe that opens it, writes `data` and closes it. Coming
// first, it waits in its open for the program to open the pipe for reading; coming
// second, it opens the pipe once the program has had the time to open it and to
// wait for the writer.
class PipeWriter {
 public:
  PipeWriter(const std::string& path, const std::string& data, First first)
      : path_(path), thread_([path, data, first] {
          if (first == First::kProgram) std::this_thread::sleep_for(std::chrono::milliseconds(500));
          int fd = open(path.c_str(), O_WRONLY);
          if (fd < 0) return;
          if (!data.empty()) {
            EXPECT_EQ(static_cast<ssize_t>(data.size()), write(fd, data.data(), data.size()));
          }
          close(fd);
        }) {
    // Long enough for a first writer to be waiting in its open.
    if (first == First::kWriter) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  // A writer still waiting for a reader is let go, so that a program that never
  // opened the pipe fails the test instead of hanging it.
  ~PipeWriter() {
    int reader = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    thread_.join();
    if (reader >= 0) close(reader);
  }

 private:
  std::string path_;
  std::thread thread_;
};

TEST_F(OwnSourceTest, ANamedPipeAsInputIsReadUntilItsWriterCloses) {
  struct Row {
    First first;
    std::string data;
    std::string output;
  };
  const Row rows[] = {
      {First::kWriter,
       "Gr\xfc\xdf"
       "e\r\n",
       "Gr{\\\"u}{\\ss}e\r\n"},
      {First::kProgram,
       "Gr\xfc\xdf"
       "e\r\n",
       "Gr{\\\"u}{\\ss}e\r\n"},
      {First::kWriter, "", ""},
      {First::kProgram, "", ""},
  };
  for (const Row& row : rows) {
    std::filesystem::remove(Path("f.tex"));
    std::filesystem::remove(Path("f.txc"));
    ASSERT_EQ(0, mkfifo(Path("f.tex").c_str(), 0600));
    Outcome outcome;
    {
      PipeWriter writer(Path("f.tex"), row.data, row.first);
      outcome = RunProgram({ProgramUnderTest(), folder.path(), "f\nn\n", {}});
    }
    std::string where = std::string(row.first == First::kWriter ? "writer" : "program") +
                        " first, " + std::to_string(row.data.size()) + " bytes";
    EXPECT_EQ(0, outcome.status) << where;
    EXPECT_EQ("", outcome.errors) << where;
    EXPECT_EQ(row.output, folder.Read("f.txc")) << where;
  }
}

TEST_F(OwnSourceTest, ANamedPipeAsConfigurationIsReadFromItsWriter) {
  for (First first : {First::kWriter, First::kProgram}) {
    std::filesystem::remove(Path("kolvane.cfg"));
    ASSERT_EQ(0, mkfifo(Path("kolvane.cfg").c_str(), 0600));
    Outcome outcome;
    {
      PipeWriter writer(Path("kolvane.cfg"), kLatin1Configuration, first);
      outcome = RunProgram({ProgramUnderTest(), folder.path(), "x\nn\n", {}});
    }
    EXPECT_EQ(0, outcome.status) << outcome.errors;
    EXPECT_NE(std::string::npos, outcome.output.find(" will be TeXchanged"));
    EXPECT_EQ("line 1 {\\\"a}", folder.Read("x.txc").substr(0, 12));
  }
}

TEST_F(OwnSourceTest, ANamedPipeAsOutputIsRefusedAtOnce) {
  ASSERT_EQ(0, mkfifo(Path("x.txc").c_str(), 0600));
  Outcome outcome = RunProgram({ProgramUnderTest(), folder.path(), "x\nn\n", {}});
  EXPECT_EQ(1, outcome.status);
  EXPECT_EQ(Report("F6421: WRITE(x.txc)\r\n- write refused"), outcome.errors);
  EXPECT_EQ(source, folder.Read("x.tex"));
}

}  // namespace
}  // namespace tests
