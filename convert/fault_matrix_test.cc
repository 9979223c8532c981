// SPDX-License-Identifier: MIT
// Runs the whole dialogue on the fake platform once without faults, then once for
// every platform call with each error that call can meet, and checks that every
// run either ends as the fault-free one or reports exactly one failure and keeps
// what was written before it. Then fails the files' transfers at byte offsets and
// checks that large transfers give what transfers of single blocks give.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "convert/dialogue.h"
#include "tests/screen.h"
#include "textio/testing/fake_platform.h"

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

// A file transfer to fail at a byte offset of the file (FakePlatform::FailAt).
struct OffsetFault {
  CallKind kind;
  std::string name;
  std::size_t offset;
  textio::PlatformError error;
  bool partial;
};

// How a scenario runs: its console, the size of its file buffers, its faults, and
// the seed of random interruptions (none when 0).
struct Setting {
  Console console = Console::kPipes;
  std::size_t fileBufferSize = textio::kFileBufferSize;
  std::vector<Fault> faults;
  std::vector<OffsetFault> offsetFaults;
  unsigned interruptions = 0;
};

// A setting of `console` and file buffers of `fileBufferSize` bytes, with no fault.
Setting On(Console console, std::size_t fileBufferSize) {
  Setting setting;
  setting.console = console;
  setting.fileBufferSize = fileBufferSize;
  return setting;
}

// `setting` with the call fault `fault`.
Setting WithFault(Setting setting, Fault fault) {
  setting.faults.push_back(std::move(fault));
  return setting;
}

// `setting` with the offset faults `faults`, interrupted at random from `seed`.
Setting WithFaults(Setting setting, std::vector<OffsetFault> faults, unsigned seed) {
  setting.offsetFaults = std::move(faults);
  setting.interruptions = seed;
  return setting;
}

Result RunScenario(const Setting& setting, int linesOfA = 1200, int linesOfB = 800) {
  FakePlatform platform;
  platform.files["kolvane.cfg"].data = kConfiguration;
  platform.files["a.tex"].data = Text(linesOfA, 1);
  platform.files["b.tex"].data = Text(linesOfB, 2);
  platform.files["b.txc"].data = kOldOutput;
  if (setting.console == Console::kTerminal) {
    platform.inputIsTerminal = platform.outputIsTerminal = true;
    platform.typedLines = {"a\n", "y\n", "b\n", "n\n"};
  } else {
    platform.input = "a\ny\nb\nn\n";
  }
  for (const Fault& fault : setting.faults)
    platform.FailNth(fault.kind, fault.name, fault.nth, fault.error);
  for (const OffsetFault& fault : setting.offsetFaults)
    platform.FailAt(fault.kind, fault.name, fault.offset, fault.error, fault.partial);
  if (setting.interruptions != 0) platform.InterruptAtRandom(setting.interruptions);
  int status = textio::RunOn(
      platform, [&](textio::TextIo& io) { ConversionDialogue(io, "x@y"); }, setting.fileBufferSize);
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
  FaultMatrix(Console console, std::size_t fileBufferSize)
      : console_(console),
        fileBufferSize_(fileBufferSize),
        clean_(RunScenario(On(console, fileBufferSize))) {}

  const Result& clean() const { return clean_; }

  // Fails call number n (counting from 0), the nth of its kind on its name, with
  // `error`, and checks the run. Returns whether it reported a failure.
  bool Check(std::size_t n, int nth, textio::PlatformError error) const {
    const FakePlatform::Call& call = clean_.calls[n];
    Result faulty =
        RunScenario(WithFault(On(console_, fileBufferSize_), {call.kind, call.name, nth, error}));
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
      case CallKind::kReplace:
      case CallKind::kRemove:
      case CallKind::kMakeFolder:
      case CallKind::kSync:
        break;  // the dialogue makes none of these calls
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
  std::size_t fileBufferSize_;
  Result clean_;
};

// Whether `call` moves the bytes of a file rather than of the console.
bool IsFileTransfer(const FakePlatform::Call& call) {
  return (call.kind == CallKind::kRead || call.kind == CallKind::kWrite) && call.name != "stdin" &&
         call.name != "stdout";
}

// Fails every call of a run with every error it can meet. A transfer of many
// blocks that fails once is made again block by block: its failures are those at
// byte offsets, compared below with single blocks.
void FailEveryCallWithEveryError(Console console, std::size_t fileBufferSize) {
  const FaultMatrix matrix(console, fileBufferSize);
  const bool manyBlocks = fileBufferSize > textio::kFileBlockSize;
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
      if (manyBlocks && IsFileTransfer(call) && error != EINTR && error != 0) continue;
      ++runs;
      if (matrix.Check(n, nth, error)) ++reports;
    }
  }
  std::printf("fault matrix: %zu calls, %d runs, %d of them reported a failure\n",
              clean.calls.size(), runs, reports);
}

TEST(FaultMatrixTest, EveryCallWithEveryErrorThroughPipes) {
  for (std::size_t size : {textio::kFileBlockSize, textio::kFileBufferSize}) {
    FailEveryCallWithEveryError(Console::kPipes, size);
  }
}

TEST(FaultMatrixTest, EveryCallWithEveryErrorOnATerminal) {
  for (std::size_t size : {textio::kFileBlockSize, textio::kFileBufferSize}) {
    FailEveryCallWithEveryError(Console::kTerminal, size);
  }
}

// The offsets of a file of `size` bytes to fail at, for transfers of `transfer`
// bytes: the first bytes, those around the first block's end, around the edges
// of the blocks that end and begin each transfer, the last byte and a few more.
std::vector<std::size_t> OffsetsToFail(std::size_t size, std::size_t transfer, unsigned seed) {
  const std::size_t block = textio::kFileBlockSize;
  std::vector<std::size_t> offsets = {0, 1, block - 1, block, block + 1, size - 1};
  for (std::size_t edge = transfer; edge < size; edge += transfer) {
    for (std::size_t offset : {edge - block - 1, edge - block, edge - 1, edge, edge + 1}) {
      offsets.push_back(offset);
    }
  }
  std::mt19937 random(seed);
  for (int i = 0; i < 4; ++i) offsets.push_back(random() % size);
  // A read at the end of the file reaches the byte after the last one.
  offsets.push_back(size);
  std::erase_if(offsets, [&](std::size_t offset) { return offset > size; });
  return offsets;
}

// The faults that a file's transfers meet: a disk that fills, a write refused, a
// write that meets an error, and a read that meets one with or without moving
// the bytes before it.
const std::vector<std::pair<CallKind, std::vector<std::pair<textio::PlatformError, bool>>>>
    kOffsetFaults = {
        {CallKind::kWrite, {{ENOSPC, true}, {EACCES, false}, {EIO, false}}},
        {CallKind::kRead, {{EIO, false}, {EIO, true}}},
};

// The files whose bytes differ between `expected` and `actual`, each with its
// sizes and the first offset where they differ.
std::string FilesThatDiffer(const std::map<std::string, std::string>& expected,
                            const std::map<std::string, std::string>& actual) {
  std::string differ;
  for (const auto& [name, contents] : expected) {
    auto other = actual.find(name);
    if (other == actual.end()) {
      differ += name + " is missing; ";
      continue;
    }
    if (other->second == contents) continue;
    std::size_t at = 0;
    while (at < contents.size() && at < other->second.size() && contents[at] == other->second[at])
      ++at;
    differ += name + ": " + std::to_string(contents.size()) + " bytes expected, " +
              std::to_string(other->second.size()) + " found, the first difference at " +
              std::to_string(at) + "; ";
  }
  if (actual.size() != expected.size()) differ += "other files; ";
  return differ;
}

// Fails each file's transfers at the offsets to fail at, and checks that large
// transfers, also when interrupted or cut short at random, end as transfers of
// single blocks do: the same console bytes, report, status and file bytes.
void LargeTransfersFailAsSingleBlocks(Console console) {
  constexpr int kLinesOfA = 300;
  constexpr int kLinesOfB = 200;
  const Result clean = RunScenario(On(console, textio::kFileBlockSize), kLinesOfA, kLinesOfB);
  ASSERT_EQ(0, clean.status) << clean.errors;
  ASSERT_NE(std::string::npos, clean.output.find("Danger!!!")) << "the scenario draws warnings";
  const std::vector<std::pair<std::string, CallKind>> transfers = {{"kolvane.cfg", CallKind::kRead},
                                                                   {"a.tex", CallKind::kRead},
                                                                   {"b.tex", CallKind::kRead},
                                                                   {"a.txc", CallKind::kWrite},
                                                                   {"b.txc", CallKind::kWrite}};
  int runs = 0;
  unsigned seed = 1;
  for (const auto& [name, kind] : transfers) {
    const std::size_t size = clean.files.at(name).size();
    if (name != "kolvane.cfg") {
      ASSERT_GT(size, 4 * textio::kFileBlockSize) << name;
    }
    for (const auto& [faultKind, faults] : kOffsetFaults) {
      if (faultKind != kind) continue;
      for (const auto& [error, partial] : faults) {
        for (std::size_t transfer : {std::size_t{4096}, textio::kFileBufferSize}) {
          for (std::size_t offset : OffsetsToFail(size, transfer, ++seed)) {
            const std::vector<OffsetFault> fault = {{kind, name, offset, error, partial}};
            const Result single = RunScenario(
                WithFaults(On(console, textio::kFileBlockSize), fault, 0), kLinesOfA, kLinesOfB);
            std::string where = name + " at " + std::to_string(offset) + ", error " +
                                std::to_string(error) +
                                (partial ? " after the bytes before it" : "") + ", transfers of " +
                                std::to_string(transfer);
            if (offset < size) {
              EXPECT_EQ(1, single.status) << where;
            }
            // A place that fails a transfer whole lets a short transfer before it
            // through, so the bytes moved then depend on where transfers end.
            std::vector<unsigned> seeds = {0};
            if (partial) seeds.push_back(seed);
            for (unsigned interrupted : seeds) {
              const Result large = RunScenario(
                  WithFaults(On(console, transfer), fault, interrupted), kLinesOfA, kLinesOfB);
              std::string how = where + (interrupted != 0 ? ", interrupted" : "");
              EXPECT_EQ(single.status, large.status) << how;
              EXPECT_EQ(single.errors, large.errors) << how;
              EXPECT_EQ(single.output, large.output) << how;
              EXPECT_EQ("", FilesThatDiffer(single.files, large.files)) << how;
              EXPECT_EQ(0, large.openHandles) << how;
              ++runs;
            }
          }
        }
      }
    }
  }
  std::printf("large transfers against single blocks: %d runs\n", runs);
}

// What a run's calls let be seen of its order: each call but the outputs' own
// writes, with the bytes written to each output before it. Reads of a file are
// kept where they begin at a multiple of `transfer` bytes, which transfers of
// single blocks and of `transfer` bytes both make.
std::vector<std::string> SeenOrder(const Result& result, std::size_t transfer) {
  std::map<std::string, std::size_t> written;
  std::map<std::string, std::size_t> position;
  std::vector<std::string> seen;
  for (const FakePlatform::Call& call : result.calls) {
    const bool output = call.name.ends_with(".txc");
    if (call.kind == CallKind::kWrite && output) {
      written[call.name] += call.size;
      continue;
    }
    std::string event = std::to_string(static_cast<int>(call.kind)) + " " + call.name;
    if (IsFileTransfer(call)) {
      // A read moves what it asks for, but past the end of the file.
      std::size_t at = std::min(position[call.name], result.files.at(call.name).size());
      position[call.name] += call.size;
      if (at % transfer != 0) continue;
      event += " at " + std::to_string(at);
    } else if (call.kind == CallKind::kWrite || call.kind == CallKind::kRead) {
      event += " of " + std::to_string(call.size);
    }
    for (const auto& [name, count] : written) event += ", " + name + " " + std::to_string(count);
    seen.push_back(event);
  }
  return seen;
}

TEST(FaultMatrixTest, TheDueBlocksGoAheadOfEveryOtherCall) {
  for (Console console : {Console::kPipes, Console::kTerminal}) {
    const Result single = RunScenario(On(console, textio::kFileBlockSize), 300, 200);
    for (std::size_t transfer : {std::size_t{4096}, textio::kFileBufferSize}) {
      const Result large = RunScenario(On(console, transfer), 300, 200);
      const std::vector<std::string> expected = SeenOrder(single, transfer);
      const std::vector<std::string> seen = SeenOrder(large, transfer);
      std::size_t n = 0;
      while (n < expected.size() && n < seen.size() && expected[n] == seen[n]) ++n;
      EXPECT_EQ(expected.size(), n) << "transfers of " << transfer << ", call " << n << ": "
                                    << (n < expected.size() ? expected[n] : "none") << " expected, "
                                    << (n < seen.size() ? seen[n] : "none") << " seen";
      EXPECT_EQ(expected.size(), seen.size()) << transfer;
    }
  }
}

TEST(FaultMatrixTest, LargeTransfersFailAsSingleBlocksThroughPipes) {
  LargeTransfersFailAsSingleBlocks(Console::kPipes);
}

TEST(FaultMatrixTest, LargeTransfersFailAsSingleBlocksOnATerminal) {
  LargeTransfersFailAsSingleBlocks(Console::kTerminal);
}

}  // namespace
}  // namespace convert
