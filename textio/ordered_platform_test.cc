// SPDX-License-Identifier: MIT
#include "textio/ordered_platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "textio/stream_buffer.h"
#include "textio/testing/fake_platform.h"

namespace textio {
namespace {

using CallKind = FakePlatform::CallKind;

// Every call that a path through the layer can make on the door, each as such a
// path would make it, with nothing of its own to hand over what is due.
const std::pair<const char*, std::function<void(Platform&)>> kEveryCall[] = {
    {"Exists", [](Platform& p) { p.Exists("x"); }},
    {"Open",
     [](Platform& p) {
       Handle handle = kNoHandle;
       p.Open("x", Access::kReadWrite, true, &handle);
     }},
    {"IdentifyFile",
     [](Platform& p) {
       FileIdentity identity;
       p.IdentifyFile(p.StandardInput(), &identity);
     }},
    {"OpenDevice",
     [](Platform& p) {
       Handle handle = kNoHandle;
       p.OpenDevice(Device::kNull, Access::kReadWrite, &handle);
     }},
    {"Read",
     [](Platform& p) {
       char byte;
       p.Read(p.StandardInput(), &byte, 1);
     }},
    {"Write", [](Platform& p) { p.Write(p.StandardOutput(), "x", 1); }},
    {"Truncate", [](Platform& p) { p.Truncate(p.StandardOutput(), 0); }},
    {"Close", [](Platform& p) { p.Close(p.StandardError()); }},
    {"Sync", [](Platform& p) { p.Sync(p.StandardOutput()); }},
    {"StandardInput", [](Platform& p) { p.StandardInput(); }},
    {"StandardOutput", [](Platform& p) { p.StandardOutput(); }},
    {"StandardError", [](Platform& p) { p.StandardError(); }},
    {"IsTerminal", [](Platform& p) { p.IsTerminal(0); }},
    {"Replace", [](Platform& p) { p.Replace("x.$$$", "x"); }},
    {"Remove", [](Platform& p) { p.Remove("x"); }},
    {"MakeFolder", [](Platform& p) { p.MakeFolder("x"); }},
    {"ErrorText", [](Platform& p) { p.ErrorText(ENOENT); }},
    {"RemoveOnInterrupt", [](Platform& p) { p.RemoveOnInterrupt("x"); }},
    {"ProgramFolder", [](Platform& p) { p.ProgramFolder(); }},
    {"Arguments", [](Platform& p) { p.Arguments(); }},
};

TEST(OrderedPlatformTest, EveryCallHandsTheDueBlocksOverFirst) {
  for (const auto& [what, call] : kEveryCall) {
    FakePlatform platform;
    OrderedPlatform door(platform);
    Handle output = kNoHandle;
    ASSERT_EQ(0, platform.Open("out.txc", Access::kReadWrite, true, &output));
    StreamBuffer buffer(door, output, 4 * kFileBlockSize, kFileBlockSize, "out.txc");
    // Two whole blocks and a byte after them: the two blocks are due.
    buffer.Append(std::string(2 * kFileBlockSize + 1, 'b'));
    ASSERT_EQ("", platform.files["out.txc"].data) << what;
    const std::size_t callsBefore = platform.calls.size();
    call(door);
    EXPECT_EQ(std::string(2 * kFileBlockSize, 'b'), platform.files["out.txc"].data) << what;
    // The hand-over is the first call the door makes behind it.
    ASSERT_LT(callsBefore, platform.calls.size()) << what;
    EXPECT_EQ(CallKind::kWrite, platform.calls[callsBefore].kind) << what;
    EXPECT_EQ("out.txc", platform.calls[callsBefore].name) << what;
  }
}

TEST(OrderedPlatformTest, OnlyTheOutputThatTookTheLastBytesHoldsDueBlocks) {
  FakePlatform platform;
  OrderedPlatform door(platform);
  Handle a = kNoHandle;
  Handle b = kNoHandle;
  ASSERT_EQ(0, platform.Open("a.txc", Access::kReadWrite, true, &a));
  ASSERT_EQ(0, platform.Open("b.txc", Access::kReadWrite, true, &b));
  StreamBuffer first(door, a, 4 * kFileBlockSize, kFileBlockSize, "a.txc");
  StreamBuffer second(door, b, 4 * kFileBlockSize, kFileBlockSize, "b.txc");
  first.Append(std::string(kFileBlockSize + 1, 'a'));
  // Bytes of the other output: the due block of the first goes before them, as a
  // writer of single blocks wrote it when its next byte came.
  second.Append(std::string(kFileBlockSize + 1, 'b'));
  EXPECT_EQ(std::string(kFileBlockSize, 'a'), platform.files["a.txc"].data);
  EXPECT_EQ("", platform.files["b.txc"].data);
  door.StandardInput();
  EXPECT_EQ(std::string(kFileBlockSize, 'b'), platform.files["b.txc"].data);
  EXPECT_EQ((std::vector<std::size_t>{kFileBlockSize}), platform.WriteSizes("a.txc"));
}

TEST(OrderedPlatformTest, AHandOverThatFailsAtACloseLeavesNoHandleOpen) {
  // The null device closes first, and the file's due blocks go ahead of that
  // close, as a writer of single blocks wrote them: their failure comes before the
  // device gives its handle up, and the closing after the report closes it.
  std::vector<std::string> single;
  for (std::size_t size : {kFileBlockSize, 4 * kFileBlockSize, kFileBufferSize}) {
    FakePlatform platform;
    platform.FailAt(CallKind::kWrite, "b.txc", 0, EIO, false);
    EXPECT_EQ(1, RunOn(
                     platform,
                     [](TextIo& io) {
                       io.Open(1, "NUL");
                       io.Open(2, "b.txc");
                       WriteText(io, 2, std::string(1500, 'b'));
                     },
                     size));
    EXPECT_EQ("\r\nrun-time error F6421: WRITE(b.txc)\r\n- write refused\r\n", platform.errors)
        << size;
    EXPECT_EQ(0, platform.OpenHandleCount()) << size;
    // The first failed write and the closes, in their order.
    std::vector<std::string> order;
    for (const FakePlatform::Call& call : platform.calls) {
      if (call.kind == CallKind::kClose) order.push_back("close " + call.name);
      if (call.kind == CallKind::kWrite && call.name == "b.txc" && order.empty()) {
        order.push_back("write b.txc");
      }
    }
    if (size == kFileBlockSize) single = order;
    EXPECT_EQ(single, order) << size;
  }
  EXPECT_EQ("write b.txc", single.front());
}

TEST(OrderedPlatformTest, AnExceptionOfTheProgramHandsNothingOverFromADestructor) {
  // What is due stays with the output when the program leaves by an exception
  // of its own: the handles close behind the door, and nothing throws there.
  FakePlatform platform;
  platform.FailAt(CallKind::kWrite, "b.txc", 0, EIO, false);
  EXPECT_THROW(RunOn(platform,
                     [](TextIo& io) {
                       io.Open(2, "b.txc");
                       WriteText(io, 2, std::string(2100, 'b'));
                       throw std::logic_error("the program's own");
                     }),
               std::logic_error);
  EXPECT_EQ("", platform.files["b.txc"].data);
  EXPECT_EQ(0, platform.OpenHandleCount());
}

// Runs of the layer in which a file output's first block fails, with file buffers
// of one block and of many: what follows the failure is the same, and at the edges
// of blocks it is what the row writes out.

// File buffers of many blocks, to be compared with one of a single block.
constexpr std::size_t kManyBlocks[] = {4 * kFileBlockSize, kFileBufferSize};

// What a run lets be seen: its status and reports, the console, the files, how
// many typed lines it left, and the order of every write to a standard stream or
// a file other than a.txc, whose first byte cannot be written.
struct Seen {
  int status = 0;
  std::string output;
  std::string errors;
  std::map<std::string, std::string> files;
  std::size_t typedLeft = 0;
  std::vector<std::string> writes;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  out << "status " << seen.status << ", errors [" << seen.errors << "], " << seen.typedLeft
      << " typed lines left";
  for (const auto& [name, data] : seen.files) out << ", " << name << " of " << data.size();
  for (const std::string& write : seen.writes) out << " | " << write;
  return out;
}

// A run: `before` after a.txc is opened, then 1100 bytes of records to a.txc,
// whose first block fails, then `after`, then the close of a.txc.
struct Row {
  const char* what;
  bool terminal;
  bool bExists;  // b.txc exists before the run
  std::function<void(TextIo&)> before;
  std::function<void(TextIo&)> after;
  bool closeOfBFails = false;
  // When given, what every buffer size must show, written out: the report and the
  // writes as Seen lists them.
  std::string errors = {};
  std::vector<std::string> writes = {};
};

// The report of the failed write to a.txc.
const std::string kRefusedA = "\r\nrun-time error F6421: WRITE(a.txc)\r\n- write refused\r\n";

// A write of `size` bytes to `name`, as Seen lists it.
std::string Write(const std::string& name, std::size_t size) {
  return name + " " + std::to_string(size);
}

Seen RunRow(const Row& row, std::size_t bufferSize) {
  FakePlatform platform;
  if (row.bExists) platform.files["b.txc"].data = "old\r\n";
  if (row.terminal) {
    platform.inputIsTerminal = platform.outputIsTerminal = true;
    platform.typedLines = {"b.txc\n", "more\n"};
  } else {
    platform.input = "b.txc\nmore\n";
  }
  platform.FailAt(CallKind::kWrite, "a.txc", 0, EIO, false);
  if (row.closeOfBFails) platform.FailNth(CallKind::kClose, "b.txc", 1, EIO);
  int status = RunOn(
      platform,
      [&](TextIo& io) {
        io.Open(8, "a.txc");
        row.before(io);
        for (int i = 0; i < 11; ++i) WriteText(io, 8, std::string(98, 'a'));
        row.after(io);
        io.Close(8);
      },
      bufferSize);
  Seen seen{status, platform.output, platform.errors, {}, platform.typedLines.size(), {}};
  for (const auto& [name, file] : platform.files) seen.files[name] = file.data;
  for (const FakePlatform::Call& call : platform.calls) {
    if (call.kind == CallKind::kWrite && call.name != "a.txc") {
      seen.writes.push_back(call.name + " " + std::to_string(call.size));
    }
  }
  return seen;
}

TEST(OrderedPlatformTest, WhatFollowsAFailedBlockIsWhatSingleBlocksShow) {
  auto nothing = [](TextIo&) {};
  auto openB = [](TextIo& io) { io.Open(9, "b.txc"); };
  const Row rows[] = {
      {"an open of a new file", false, false, nothing, openB},
      {"an open of a blank name", false, false, nothing, [](TextIo& io) { io.Open(9, ""); }},
      {"the first record of an existing file", false, true, openB,
       [](TextIo& io) { WriteText(io, 9, "new"); }},
      {"a typed read after a console record", true, false,
       [](TextIo& io) { io.Write(kDefaultConsole, {" x"}); },
       [](TextIo& io) { io.ReadField(kDefaultConsole, 10); }},
      {"a typed read", true, false, nothing, [](TextIo& io) { io.ReadField(kDefaultConsole, 10); }},
      {"the close of another file", false, false,
       [](TextIo& io) {
         io.Open(9, "b.txc");
         WriteText(io, 9, "b");
       },
       [](TextIo& io) { io.Close(9); }},
      {"a record of another file", false, false, openB,
       [](TextIo& io) {
         WriteText(io, 9, std::string(98, 'b'));
         io.Close(9);
       }},
      {"a record of another file whose close fails", false, false, openB,
       [](TextIo& io) {
         WriteText(io, 9, std::string(98, 'b'));
         io.Close(9);
       },
       true},
      // c.txc's block has no byte after it: it waits for its close, after the report.
      {"another file of exactly one block",
       false,
       false,
       [](TextIo& io) {
         io.Open(9, "c.txc");
         for (int i = 0; i < 8; ++i) WriteText(io, 9, std::string(126, 'c'));
       },
       nothing,
       false,
       kRefusedA,
       {Write("stderr", kRefusedA.size()), Write("c.txc", 1024)}},
      // b.txc is cut before its first record, of 1502 bytes, whose first block is then
      // due before c.txc's next record: it goes ahead of c.txc's first block, although
      // c.txc comes first in the table.
      {"the first record of an existing file, longer than a block, among another file's",
       false,
       true,
       [](TextIo& io) {
         io.Open(9, "c.txc");
         WriteText(io, 9, "c");
         io.Open(10, "b.txc");
         WriteText(io, 10, std::string(1500, 'b'));
         for (int i = 0; i < 11; ++i) WriteText(io, 9, std::string(98, 'c'));
       },
       nothing,
       false,
       kRefusedA,
       {Write("b.txc", 1024), Write("c.txc", 1024), Write("stderr", kRefusedA.size()),
        Write("c.txc", 79), Write("b.txc", 478)}},
  };
  for (const Row& row : rows) {
    auto expectWrittenOut = [&](const Seen& seen, std::size_t size) {
      if (row.errors.empty()) return;
      EXPECT_EQ(row.errors, seen.errors) << row.what << ", buffers of " << size;
      EXPECT_EQ(row.writes, seen.writes) << row.what << ", buffers of " << size;
    };
    const Seen single = RunRow(row, kFileBlockSize);
    EXPECT_EQ(1, single.status) << row.what;
    expectWrittenOut(single, kFileBlockSize);
    for (std::size_t size : kManyBlocks) {
      const Seen many = RunRow(row, size);
      EXPECT_EQ(single, many) << row.what << ", buffers of " << size;
      expectWrittenOut(many, size);
    }
  }
}

}  // namespace
}  // namespace textio
