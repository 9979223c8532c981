// SPDX-License-Identifier: MIT
// Every allocation of a whole dialogue failed in turn, once and from there on for
// good: each run ends normally or with exactly one report, keeps what it converted
// before the failure and leaves no handle open.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "tests/process.h"
#include "tests/screen.h"

namespace tests {
namespace {

constexpr char kOldOutput[] = "the old contents of b.txc\r\n";

// Lines of every kind: short, split, longer than a read of the file, with umlauts,
// with runs of 0x00 and 0x1A across reads that text follows, and long enough to be
// counted before they are converted.
std::string Text(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    std::string line = "Zeile " + std::to_string(i) + " \xe4\xf6\xfc\xdf";
    if (i % 7 == 3) line += std::string(90, 'w') + " und " + std::string(40, 'v');
    if (i % 50 == 10) line += " " + std::string(3000, '\xc4');
    if (i % 50 == 20) {
      line += std::string(1500, '\0');
      for (int run = 0; run < 400; ++run) line += run % 2 == 0 ? '\x1a' : '\0';
      line += "x";
    }
    if (i % 100 == 40) line += " " + std::string(5000, 'z');
    text += line + "\r\n";
  }
  return text;
}

struct DialogueRun {
  Outcome outcome;
  std::map<std::string, std::string> files;
};

class AllocationFaultTest : public ::testing::Test {
 protected:
  // Runs the dialogue on a.tex and b.tex with allocation `failing` failing (0:
  // none), alone or for good.
  DialogueRun RunWith(long failing, bool forGood, const std::string& countPath = "") {
    for (const char* name : {"a.txc", "b.txc"}) std::remove((folder.path() + "/" + name).c_str());
    folder.Write("b.txc", kOldOutput);
    setenv("TEXCHANGE_FAILING_ALLOCATION", std::to_string(failing).c_str(), 1);
    if (forGood) {
      setenv("TEXCHANGE_FAILING_FOR_GOOD", "1", 1);
    } else {
      unsetenv("TEXCHANGE_FAILING_FOR_GOOD");
    }
    if (countPath.empty()) {
      unsetenv("TEXCHANGE_ALLOCATION_COUNT");
    } else {
      setenv("TEXCHANGE_ALLOCATION_COUNT", countPath.c_str(), 1);
    }
    DialogueRun run{RunProgram({TEXCHANGE_ALLOCATION_FAULTS, folder.path(), "a\ny\nb\nn\n", {}}),
                    {}};
    for (const char* name : {"a.txc", "b.txc"}) run.files[name] = folder.Read(name);
    return run;
  }

  void SetUp() override {
    folder.Write("kolvane.cfg", kLatin1Configuration);
    folder.Write("a.tex", Text(300));
    folder.Write("b.tex", Text(120));
  }

  ScratchFolder folder;
};

TEST_F(AllocationFaultTest, EveryAllocationFailedOnceAndForGood) {
  const std::string countPath = folder.path() + "/count";
  const DialogueRun clean = RunWith(0, false, countPath);
  ASSERT_EQ(0, clean.outcome.status) << clean.outcome.errors;
  ASSERT_EQ("", clean.outcome.errors);
  const long count = std::atol(ReadFile(countPath).c_str());
  ASSERT_GT(count, 0);
  std::remove(countPath.c_str());

  int failures = 0;
  for (long failing = 1; failing <= count + 1; ++failing) {
    for (bool forGood : {false, true}) {
      DialogueRun run = RunWith(failing, forGood);
      std::string where = "allocation " + std::to_string(failing) + " of " + std::to_string(count) +
                          (forGood ? " and every later one" : " alone");
      if (failing > count) {
        EXPECT_EQ(0, run.outcome.status) << where;
        EXPECT_EQ(clean.files, run.files) << where;
        continue;
      }
      ++failures;
      ASSERT_EQ(1, run.outcome.status) << where << "\n" << run.outcome.errors;
      ASSERT_EQ(1, CountReports(run.outcome.errors)) << where << "\n" << run.outcome.errors;
      EXPECT_EQ(0u, run.outcome.errors.find("\r\nrun-time error F6700")) << where;
      EXPECT_NE(std::string::npos, run.outcome.errors.find("\r\n- not enough memory\r\n")) << where;
      EXPECT_EQ(std::string::npos, run.outcome.errors.find("still open")) << where;
      // What was converted before the failure is in its file: whole lines, each of
      // them all its pieces.
      const std::string& a = run.files["a.txc"];
      const std::string& fullA = clean.files.at("a.txc");
      EXPECT_TRUE(IsPrefix(a, fullA)) << where;
      EXPECT_TRUE(a.size() == fullA.size() || fullA.compare(a.size(), 6, "Zeile ") == 0)
          << where << ": a.txc ends inside a line";
      const std::string& b = run.files["b.txc"];
      EXPECT_TRUE(b == kOldOutput || IsPrefix(b, clean.files.at("b.txc"))) << where;
      EXPECT_TRUE(b == kOldOutput || b.size() == clean.files.at("b.txc").size() ||
                  clean.files.at("b.txc").compare(b.size(), 6, "Zeile ") == 0)
          << where << ": b.txc ends inside a line";
      if (b != kOldOutput) {
        EXPECT_EQ(clean.files.at("a.txc"), a) << where << ": a.txc was done";
      }
      EXPECT_TRUE(IsPrefix(run.outcome.output, clean.outcome.output) ||
                  IsPrefix(run.outcome.output.substr(0, run.outcome.output.size() - 2),
                           clean.outcome.output))
          << where;
    }
  }
  EXPECT_EQ(2 * count, failures);
  std::printf("allocation faults: %ld allocations, each failed alone and for good\n", count);
}

}  // namespace
}  // namespace tests
