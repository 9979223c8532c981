// SPDX-License-Identifier: MIT
// The system's platform where POSIX shows what the calls on names leave: the mode
// that a replaced file gives the new one, and interrupts that remove a file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/process.h"
#include "textio/platform.h"

namespace tests {
namespace {

using Names = std::vector<std::string>;

// The permission bits of the file at `path`, or -1 when there is none.
int ModeOf(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

TEST(SystemPlatformTest, AReplacedFileGivesTheNewOneItsMode) {
  struct Row {
    int oldMode;  // of the file replaced; -1: there is none
    int newMode;  // of the file under its name afterwards
  };
  const Row rows[] = {{0640, 0640}, {0444, 0444}, {0755, 0755}, {-1, 0600}};
  for (const Row& row : rows) {
    ScratchFolder folder;
    const std::string from = folder.path() + "/x.$$$";
    const std::string to = folder.path() + "/x.txc";
    folder.Write("x.$$$", "new");
    ASSERT_EQ(0, ::chmod(from.c_str(), 0600));
    if (row.oldMode >= 0) {
      folder.Write("x.txc", "old");
      ASSERT_EQ(0, ::chmod(to.c_str(), static_cast<mode_t>(row.oldMode)));
    }
    EXPECT_EQ(0, textio::SystemPlatform(0, nullptr).Replace(from, to)) << row.oldMode;
    EXPECT_EQ(row.newMode, ModeOf(to)) << row.oldMode;
    EXPECT_EQ("new", folder.Read("x.txc")) << row.oldMode;
    EXPECT_EQ(Names{"x.txc"}, folder.Names()) << row.oldMode;
  }
}

TEST(SystemPlatformTest, AnInterruptRemovesTheLastNameGiven) {
  struct Row {
    const char* what;
    Names given;               // to RemoveOnInterrupt, in order, in the folder ("": none)
    int ignored;               // a signal the process ignores before it starts (0: none)
    std::vector<int> signals;  // sent in order
    int endedBy;
    Names left;  // of x.txc and y.txc
  };
  const Row rows[] = {
      {"SIGTERM", {"x.txc"}, 0, {SIGTERM}, SIGTERM, {"y.txc"}},
      {"SIGINT", {"x.txc"}, 0, {SIGINT}, SIGINT, {"y.txc"}},
      {"SIGHUP", {"x.txc"}, 0, {SIGHUP}, SIGHUP, {"y.txc"}},
      {"a name cleared", {"x.txc", ""}, 0, {SIGTERM}, SIGTERM, {"x.txc", "y.txc"}},
      {"a second name", {"x.txc", "y.txc"}, 0, {SIGTERM}, SIGTERM, {"x.txc"}},
      {"an ignored SIGINT", {"x.txc"}, SIGINT, {SIGINT, SIGTERM}, SIGTERM, {"y.txc"}},
  };
  for (const Row& row : rows) {
    ScratchFolder folder;
    folder.Write("x.txc", "x");
    folder.Write("y.txc", "y");
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    pid_t child = ::fork();
    ASSERT_LE(0, child);
    if (child == 0) {
      // Ended by SIGALRM if no signal of the row ends it.
      ::alarm(20);
      if (row.ignored != 0) ::signal(row.ignored, SIG_IGN);
      textio::Platform& platform = textio::SystemPlatform(0, nullptr);
      for (const std::string& name : row.given) {
        platform.RemoveOnInterrupt(name.empty() ? "" : folder.path() + "/" + name);
      }
      char byte = 'r';
      if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    EXPECT_EQ(1, ::read(ready[0], &byte, 1)) << row.what;
    ::close(ready[0]);
    for (int signal : row.signals) ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0)) << row.what;
    ASSERT_TRUE(WIFSIGNALED(status)) << row.what << ": status " << status;
    EXPECT_EQ(row.endedBy, WTERMSIG(status)) << row.what;
    EXPECT_EQ(row.left, folder.Names()) << row.what;
  }
}

TEST(SystemPlatformTest, ANameToRemoveOnAnInterruptIsOneThatCallsTake) {
  for (const std::string& name :
       {std::string(textio::kLongestPath + 1, 'x'), std::string("x\0y", 3)}) {
    EXPECT_DEATH(textio::SystemPlatform(0, nullptr).RemoveOnInterrupt(name),
                 "programming error: a name to remove on an interrupt that no call takes");
  }
}

}  // namespace
}  // namespace tests
