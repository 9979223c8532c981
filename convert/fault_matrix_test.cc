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

// The errors that each kind of call is failed with; 0 transfers only part.
const std::map<CallKind, std::vector<textio::PlatformError>> kErrorsFor = {
    {CallKind::kOpen, {ENOENT, EACCES, EEXIST, EMFILE, EINVAL}},
    {CallKind::kRead, {EIO, EINTR, 0}},
    {CallKind::kWrite, {ENOSPC, EACCES, EIO, EINTR, 0}},
    {CallKind::kTruncate, {EACCES}},
    {CallKind::kClose, {EIO}},
};

// The fault-free run of a scenario, and what a run with one of its calls failed
// must give.
class FaultMatrix {
 public:
  explicit FaultMatrix(Console console) : console_(console), clean_(RunScenario(console, {})) {}

  const Result& clean() const { return clean_; }

  // Fails call number n (counting from 0), the nth of its kind on its name, with
  // `error`, and checks the run. Returns whether it reported a failure.
  bool Check(std::size_t n, int nth, textio::PlatformError error) const {
    const FakePlatform::Call& call = clean_.calls[n];
    Result faulty = RunScenario(console_, {{call.kind, call.name, nth, error}});
    std::string where =
        "call " + std::to_string(n + 1) + " on " + call.name + ", error " + std::to_string(error);
    EXPECT_EQ(0, faulty.openHandles) << where;
    // An interrupted or short transfer is repeated; only the failed attempt of an
    // open fails, and the open falls back to less access.
    if (error == EINTR || error == 0 || (call.kind == CallKind::kOpen && faulty.status == 0)) {
      EXPECT_EQ(0, faulty.status) << where;
      EXPECT_EQ(clean_.output, faulty.output) << where;
      EXPECT_EQ(clean_.files, faulty.files) << where;
      return false;
    }
    EXPECT_EQ(1, faulty.status) << where;
    EXPECT_EQ(1, CountReports(faulty.errors)) << where << "\n" << faulty.errors;
    EXPECT_EQ("\r\nrun-time error " + ExpectedReport(n, error) + "\r\n", faulty.errors) << where;
    ExpectNothingLost(faulty, where);
    return true;
  }

 private:
  // The report of a run whose call number n failed with `error`.
  std::string ExpectedReport(std::size_t n, textio::PlatformError error) const {
    const FakePlatform::Call& call = clean_.calls[n];
    std::string name = call.name == "stdin" || call.name == "stdout" ? "CON" : call.name;
    switch (call.kind) {
      case CallKind::kOpen:  // opened for reading only, the output's first write fails
      case CallKind::kTruncate:
        return "F6421: WRITE(" + name + ")\r\n- write refused";
      case CallKind::kRead:
        return "F6500: READ(" + name + ")\r\n- error while reading";
      case CallKind::kWrite:
        return std::string(error == ENOSPC ? "F6422" : "F6421") +
               (BeforeRead(n) ? ": READ("
                : AtClose(n)  ? ": CLOSE("
                              : ": WRITE(") +
               name + ")\r\n- " + (error == ENOSPC ? "no space left on disk" : "write refused");
      case CallKind::kClose:
        return "F6421: CLOSE(" + name + ")\r\n- write refused";
    }
    return "";
  }

  // Whether write number n is the last one to its file before that file is
  // closed: then it is the closing hand-over of the last buffer.
  bool AtClose(std::size_t n) const {
    const std::string& name = clean_.calls[n].name;
    for (std::size_t later = n + 1; later < clean_.calls.size(); ++later) {
      if (clean_.calls[later].name != name) continue;
      return clean_.calls[later].kind == CallKind::kClose;
    }
    return true;  // the console's last line end, written as the run ends
  }

  // Whether write number n is the line end that a terminal read writes first.
  bool BeforeRead(std::size_t n) const {
    return console_ == Console::kTerminal && n + 1 < clean_.calls.size() &&
           clean_.calls[n + 1].kind == CallKind::kRead && clean_.calls[n + 1].name == "stdin";
  }

  // Nothing written before the fault is lost, reordered or written twice.
  void ExpectNothingLost(const Result& faulty, const std::string& where) const {
    for (const auto& [file, contents] : faulty.files) {
      bool untouched = file == "b.txc" && contents == kOldOutput;
      EXPECT_TRUE(untouched || IsPrefix(contents, clean_.files.at(file))) << where << ": " << file;
    }
    std::string output = faulty.output;
    if (!IsPrefix(output, clean_.output) && output.size() >= 2) output.resize(output.size() - 2);
    EXPECT_TRUE(IsPrefix(output, clean_.output)) << where;
  }

  Console console_;
  Result clean_;
};

void FailEveryCallWithEveryError(Console console) {
  const FaultMatrix matrix(console);
  const Result& clean = matrix.clean();
  ASSERT_EQ(0, clean.status) << clean.errors;
  ASSERT_NE(std::string::npos, clean.output.find("Danger!!!")) << "the scenario draws warnings";
  int runs = 0;
  int reports = 0;
  std::map<std::pair<CallKind, std::string>, int> seen;
  for (std::size_t n = 0; n < clean.calls.size(); ++n) {
    const FakePlatform::Call& call = clean.calls[n];
    int nth = ++seen[{call.kind, call.name}];
    for (textio::PlatformError error : kErrorsFor.at(call.kind)) {
      // A terminal read delivers a typed line whole.
      if (console == Console::kTerminal && call.name == "stdin" && error == 0) continue;
      ++runs;
      if (matrix.Check(n, nth, error)) ++reports;
    }
  }
  std::printf("fault matrix: %zu calls, %d runs, %d of them reported a failure\n",
              clean.calls.size(), runs, reports);
}

TEST(FaultMatrixTest, EveryCallWithEveryErrorThroughPipes) {
  FailEveryCallWithEveryError(Console::kPipes);
}

TEST(FaultMatrixTest, EveryCallWithEveryErrorOnATerminal) {
  FailEveryCallWithEveryError(Console::kTerminal);
}

}  // namespace
}  // namespace convert
