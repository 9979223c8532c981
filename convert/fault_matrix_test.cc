// SPDX-License-Identifier: MIT
// Runs the whole dialogue on the fake platform once without faults, then once for
// every platform call with each error that call can meet, and checks that every
// run either ends as the fault-free one or reports exactly one failure and keeps
// what was written before it.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "convert/dialogue.h"
#include "tests/screen.h"
#include "textio/fake_platform.h"

namespace convert {
namespace {

using textio::FakePlatform;
using CallKind = FakePlatform::CallKind;
using tests::CountReports;
using tests::IsPrefix;

constexpr char kConfiguration[] = "\xe4  \xf6  \xfc  \xdf  \xc4  \xd6  \xdc\r\n";
constexpr char kOldOutput[] = "the old contents of b.txc\r\n";

// A text of `lines` lines: short and long lines, umlauts, words too long to split.
std::string Text(int lines, unsigned seed) {
  std::mt19937 random(seed);
  const char* const words[] = {"der",
                               "Stra\xdf"
                               "e",
                               "\xc4nderung",
                               "und",
                               "f\xfcr",
                               "L\xe4nge",
                               "\xd6l",
                               "\xdc"
                               "bung",
                               "Zeile",
                               "\\emph{x}"};
  std::string text;
  for (int i = 0; i < lines; ++i) {
    int shape = static_cast<int>(random() % 100);
    std::size_t length = shape < 10 ? 0 : shape < 90 ? 20 + random() % 70 : 200 + random() % 200;
    std::string line;
    while (line.size() < length) {
      line += random() % 600 == 0 ? std::string(110, 'w') : words[random() % 10];
      line += ' ';
    }
    text += line + "\r\n";
  }
  return text;
}

struct Result {
  int status;
  std::string output;
  std::string errors;
  std::map<std::string, std::string> files;
  int openHandles;
  std::vector<FakePlatform::Call> calls;
};

// A platform call to fail: the nth of its kind on its name, with `error`.
struct Fault {
  CallKind kind;
  std::string name;
  int nth;
  textio::PlatformError error;
};

// The console of a scenario: pipes, or one terminal on which each read takes a line.
enum class Console { kPipes, kTerminal };

Result RunScenario(Console console, const std::vector<Fault>& faults) {
  FakePlatform platform;
  platform.files["kolvane.cfg"].data = kConfiguration;
  static const std::string a = Text(1200, 1);
  static const std::string b = Text(800, 2);
  platform.files["a.tex"].data = a;
  platform.files["b.tex"].data = b;
  platform.files["b.txc"].data = kOldOutput;
  if (console == Console::kTerminal) {
    platform.inputIsTerminal = platform.outputIsTerminal = true;
    platform.typedLines = {"a\n", "y\n", "b\n", "n\n"};
  } else {
    platform.input = "a\ny\nb\nn\n";
  }
  for (const Fault& fault : faults)
    platform.FailNth(fault.kind, fault.name, fault.nth, fault.error);
  int status = textio::RunOn(platform, [&](textio::TextIo& io) { ConversionDialogue(io, "x@y"); });
  Result result{status,        platform.output, platform.errors, {}, platform.OpenHandleCount(),
                platform.calls};
  for (const auto& [name, file] : platform.files) result.files[name] = file.data;
  return result;
}

std::string Shown(const std::string& name) {
  if (name == "stdin" || name == "stdout") return "CON";
  return name;
}

void FailEveryCallWithEveryError(Console console) {
  const Result clean = RunScenario(console, {});
  ASSERT_EQ(0, clean.status) << clean.errors;
  ASSERT_NE(std::string::npos, clean.output.find("Danger!!!")) << "the scenario draws warnings";
  const std::size_t callCount = clean.calls.size();

  // Whether write number n (counting from 0) is the last one to its file before that
  // file is closed: then it is the closing hand-over of the last buffer.
  auto atClose = [&](std::size_t n) {
    const std::string& name = clean.calls[n].name;
    for (std::size_t later = n + 1; later < callCount; ++later) {
      if (clean.calls[later].name != name) continue;
      return clean.calls[later].kind == CallKind::kClose;
    }
    return true;  // the console's last line end, written as the run ends
  };
  // Whether write number n is the line end that a terminal read writes first.
  auto beforeRead = [&](std::size_t n) {
    return console == Console::kTerminal && n + 1 < callCount &&
           clean.calls[n + 1].kind == CallKind::kRead && clean.calls[n + 1].name == "stdin";
  };

  const std::map<CallKind, std::vector<textio::PlatformError>> errorsFor = {
      {CallKind::kOpen, {ENOENT, EACCES, EEXIST, EMFILE, EINVAL}},
      {CallKind::kRead, {EIO, EINTR, 0}},
      {CallKind::kWrite, {ENOSPC, EACCES, EIO, EINTR, 0}},
      {CallKind::kTruncate, {EACCES}},
      {CallKind::kClose, {EIO}},
  };
  int runs = 0;
  int reports = 0;
  std::map<std::pair<CallKind, std::string>, int> seen;
  for (std::size_t n = 0; n < callCount; ++n) {
    const FakePlatform::Call& call = clean.calls[n];
    int nth = ++seen[{call.kind, call.name}];
    for (textio::PlatformError error : errorsFor.at(call.kind)) {
      // A terminal read delivers a typed line whole.
      if (console == Console::kTerminal && call.name == "stdin" && error == 0) continue;
      ++runs;
      Result faulty = RunScenario(console, {{call.kind, call.name, nth, error}});
      std::string where =
          "call " + std::to_string(n + 1) + " on " + call.name + ", error " + std::to_string(error);
      EXPECT_EQ(0, faulty.openHandles) << where;
      if (error == EINTR || error == 0) {
        EXPECT_EQ(0, faulty.status) << where;
        EXPECT_EQ(clean.output, faulty.output) << where;
        EXPECT_EQ(clean.files, faulty.files) << where;
        continue;
      }
      // Only the failed attempt of an open fails; the open falls back to less access.
      if (call.kind == CallKind::kOpen && faulty.status == 0) {
        EXPECT_EQ(clean.output, faulty.output) << where;
        EXPECT_EQ(clean.files, faulty.files) << where;
        continue;
      }
      ++reports;
      ASSERT_EQ(1, faulty.status) << where;
      ASSERT_EQ(1, CountReports(faulty.errors)) << where << "\n" << faulty.errors;
      std::string name = Shown(call.name);
      std::string expected;
      switch (call.kind) {
        case CallKind::kOpen:  // opened for reading only, the output's first write fails
          expected = "F6421: WRITE(" + name + ")\r\n- write refused";
          break;
        case CallKind::kRead:
          expected = "F6500: READ(" + name + ")\r\n- error while reading";
          break;
        case CallKind::kWrite:
          expected = std::string(error == ENOSPC ? "F6422" : "F6421") +
                     (beforeRead(n) ? ": READ("
                      : atClose(n)  ? ": CLOSE("
                                    : ": WRITE(") +
                     name + ")\r\n- " +
                     (error == ENOSPC ? "no space left on disk" : "write refused");
          break;
        case CallKind::kTruncate:
          expected = "F6421: WRITE(" + name + ")\r\n- write refused";
          break;
        case CallKind::kClose:
          expected = "F6421: CLOSE(" + name + ")\r\n- write refused";
          break;
      }
      EXPECT_EQ("\r\nrun-time error " + expected + "\r\n", faulty.errors) << where;
      // Nothing written before the fault is lost, reordered or written twice.
      for (const auto& [file, contents] : faulty.files) {
        const std::string& full = clean.files.at(file);
        bool untouched = file == "b.txc" && contents == kOldOutput;
        EXPECT_TRUE(untouched || IsPrefix(contents, full)) << where << ": " << file;
      }
      std::string output = faulty.output;
      if (!IsPrefix(output, clean.output) && output.size() >= 2) output.resize(output.size() - 2);
      EXPECT_TRUE(IsPrefix(output, clean.output)) << where;
    }
  }
  std::printf("fault matrix: %zu calls, %d runs, %d of them reported a failure\n", callCount, runs,
              reports);
}

TEST(FaultMatrixTest, EveryCallWithEveryErrorThroughPipes) {
  FailEveryCallWithEveryError(Console::kPipes);
}

TEST(FaultMatrixTest, EveryCallWithEveryErrorOnATerminal) {
  FailEveryCallWithEveryError(Console::kTerminal);
}

}  // namespace
}  // namespace convert
