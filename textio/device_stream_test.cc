// SPDX-License-Identifier: MIT
#include "textio/device_stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <string>
#include <vector>

#include "textio/testing/fake_platform.h"

namespace textio {
namespace {

using CallKind = FakePlatform::CallKind;

// With neither side set up as a terminal, the read goes through a connection of its own and writes
// nothing to the output. The line end owed after "b" therefore stays pending across the read and
// goes out with "c", which gives four writes instead of five.
TEST(ConsoleTest, SeparateConnectionsPutALineEndBeforeEveryLaterRecord) {
  FakePlatform platform;
  platform.input = "typed\n";
  std::string_view answer;
  EXPECT_EQ(0, RunOn(platform, [&](TextIo& io) {
              io.Write(kDefaultConsole, {"a"});
              io.Write(6, {"b"});
              answer = io.ReadField(5, std::string_view::npos);
              io.Write(kDefaultConsole, {"c"});
            }));
  EXPECT_EQ("a\r\nb\r\nc\r\n", platform.output);
  EXPECT_EQ((std::vector<std::string>{"a", "\r\nb", "\r\nc", "\r\n"}), platform.outputWrites)
      << "one write for each record, its line end ahead of its text";
}

// With a terminal on both sides, reads and records share one connection, so NextLine calls EndLine
// before it takes a typed line. The line after "prompt" is then closed already, and "shown" gets
// no line end ahead of it; if it did, an empty line would appear between the two.
TEST(ConsoleTest, OneConnectionEndsTheLineBeforeARead) {
  FakePlatform platform;
  platform.inputIsTerminal = platform.outputIsTerminal = true;
  platform.typedLines = {"first\n", "y\n"};
  std::string name;
  std::string_view answer;
  EXPECT_EQ(0, RunOn(platform, [&](TextIo& io) {
              io.Write(kDefaultConsole, {" "});
              io.Write(6, {"prompt"});
              std::string_view typed;
              typed = io.ReadField(5, std::string_view::npos);
              // The copy keeps the first answer apart from the writes and the second read that
              // follow, since a line read stays valid only until the next transfer.
              name = typed;
              io.Write(6, {"shown"});
              io.Write(6, {"more"});
              answer = io.ReadField(kDefaultConsole, std::string_view::npos);
              EXPECT_EQ("y", answer);
            }));
  EXPECT_EQ(" \r\nprompt\r\nshown\r\nmore\r\n", platform.output);
  EXPECT_EQ("first", name);
}

// Nothing follows the record that could carry its line end, so the end of the run has to write it.
TEST(ConsoleTest, OneConnectionEndsTheRunWithTheLineStillOpen) {
  FakePlatform platform;
  platform.inputIsTerminal = platform.outputIsTerminal = true;
  EXPECT_EQ(0, RunOn(platform, [&](TextIo& io) { io.Write(kDefaultConsole, {"last"}); }));
  EXPECT_EQ("last\r\n", platform.output);
}

TEST(ConsoleTest, OnlyATerminalOnBothSidesSharesTheConnection) {
  FakePlatform platform;
  platform.inputIsTerminal = true;  // standard output goes to a file
  platform.typedLines = {"n\n"};
  std::string_view answer;
  EXPECT_EQ(0, RunOn(platform, [&](TextIo& io) {
              io.Write(kDefaultConsole, {"ask"});
              answer = io.ReadField(kDefaultConsole, std::string_view::npos);
              io.Write(kDefaultConsole, {"after"});
            }));
  // The line end owed after "ask" must appear exactly once, although a read stands between the two
  // records.
  EXPECT_EQ("ask\r\nafter\r\n", platform.output);
}

// Each record is written twice to one channel, first with no line end owed and then after " -",
// which leaves one owed. This covers both outcomes of lineOpen() in WriteOwnRecord.
TEST(ConsoleTest, ControlCharacters) {
  struct Case {
    std::string record;
    std::string closed;  // bytes after a line end was written
    std::string open;    // bytes after a record was shown
  };
  // The columns for '1' and '+' are equal because their control bytes replace an owed line end and
  // never add to it. An unlisted character such as 'a' is dropped and acts as a blank, and an
  // empty record is taken as a blank with no text.
  const Case cases[] = {
      {" x", "x", "\r\nx"}, {"0x", "\r\nx", "\r\n\r\nx"}, {"1x", "\r\n\f\b \rx", "\r\n\f\b \rx"},
      {"+x", "\rx", "\rx"}, {"ax", "x", "\r\nx"},         {"", "", "\r\n"},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    RunOn(platform, [&](TextIo& io) {
      io.Open(3, "err");
      WriteText(io, 3, c.record);
      WriteText(io, 3, " -");
      WriteText(io, 3, c.record);
      io.Close(3);
    });
    // For "0x" the expected bytes are "\r\nx", then "\r\n-", then "\r\n\r\nx", then the "\r\n"
    // that the close writes for the last record.
    EXPECT_EQ(c.closed + "\r\n-" + c.open + "\r\n", platform.errors) << "'" << c.record << "'";
  }
}

TEST(ConsoleTest, LongDeviceRecordsGoOutIn132ByteParts) {
  // Records shown through a channel on the console, whose buffer is one block of
  // 132 bytes, and the writes they make: the control bytes go in the write of the
  // record's first block, and its line end waits for the end of the run.
  struct Case {
    std::vector<std::string> records;
    std::vector<std::string> writes;
  };
  const std::string first(132, 'd');
  const std::string second(132, 'e');
  const std::string rest(36, 'f');
  // The first record has 300 bytes of text after its control character, so it goes out as 132, 132
  // and 36. Control bytes take no room from the block: a new page adds 6 bytes to the first write,
  // which still carries all 132 bytes of text. A record that ends on a block's edge causes no
  // empty write.
  const Case cases[] = {
      {{" " + first + second + rest}, {first, second, rest, "\r\n"}},
      // Records that end on the edge of a block.
      {{" " + first}, {first, "\r\n"}},
      {{" " + first + second}, {first, second, "\r\n"}},
      {{" a", " " + first}, {"a", "\r\n" + first, "\r\n"}},
      {{"1" + first + second}, {"\r\n\f\b \r" + first, second, "\r\n"}},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    EXPECT_EQ(0, RunOn(platform, [&](TextIo& io) {
                io.Open(8, "con");
                for (const std::string& record : c.records) WriteText(io, 8, record);
              }));
    EXPECT_EQ(c.writes, platform.outputWrites)
        << c.records.front().substr(0, 2) << " " << c.records.back().size();
  }
}

// Only the success of the read or its report is checked here; the text of the line is left to the
// next test.
TEST(ConsoleTest, TypedLineLength) {
  struct Case {
    std::string typed;
    std::string report;  // empty: the line is read
  };
  // The cases fit a limit of 130 bytes, counted once the line feed and a single carriage return
  // before it are taken off. So 129 letters with two carriage returns leave 130 and pass, while
  // 130 letters with two leave 131 and fail. A 0x1A ends the input only as the last byte of what
  // is left, with or without a line feed, so "na\x1ame" is read.
  const Case cases[] = {
      {std::string(130, 't') + "\n", ""},
      {std::string(130, 't') + "\r\n", ""},
      {std::string(129, 't') + "\r\n", ""},
      // Every carriage return before the line feed counts.
      {std::string(129, 't') + "\r\r\n", ""},
      {std::string(130, 't') + "\r\r\n", "F6407: READ(CON)\r\n- console line too long"},
      {std::string(131, 't') + "\n", "F6407: READ(CON)\r\n- console line too long"},
      {std::string(131, 't') + "\r\n", "F6407: READ(CON)\r\n- console line too long"},
      {std::string(200, 't') + "\n", "F6407: READ(CON)\r\n- console line too long"},
      {"\n", ""},
      {"\x1a\n", "F6501: READ(CON)\r\n- end of file encountered"},
      {"name\x1a\n", "F6501: READ(CON)\r\n- end of file encountered"},
      {"name\x1a\r\n", "F6501: READ(CON)\r\n- end of file encountered"},
      {"na\x1ame\n", ""},
      {"name\x1a", "F6501: READ(CON)\r\n- end of file encountered"},
      {"name\x1a\r", "F6501: READ(CON)\r\n- end of file encountered"},
      {"name\r", ""},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    platform.inputIsTerminal = platform.outputIsTerminal = true;
    platform.typedLines = {c.typed};
    std::string_view name;
    int status =
        RunOn(platform, [&](TextIo& io) { name = io.ReadField(5, std::string_view::npos); });
    if (c.report.empty()) {
      EXPECT_EQ(0, status) << c.typed;
      EXPECT_EQ("", platform.errors);
    } else {
      EXPECT_EQ(1, status) << c.typed;
      EXPECT_EQ("\r\nrun-time error " + c.report + "\r\n", platform.errors) << c.typed;
    }
  }
}

TEST(ConsoleTest, ATypedReadGivesItsFirstLine) {
  struct Case {
    std::string typed;  // what one read delivers
    std::string line;
  };
  // In "ab\x1a\rcd\r\n" the data stops at the first carriage return, but the byte that decides is
  // the 'd' before the final line end, so the 0x1A stays in the line. In "x\x1a\r\r\n" one
  // carriage return is taken off and the other still follows the 0x1A. A 0x1A in the dropped
  // second line has no effect.
  const Case cases[] = {
      {"ab\ncd\n", "ab"},
      {"ab\r\ncd\r\n", "ab"},
      {"\ncd\n", ""},
      {"ab\ncd\x1a\n", "ab"},
      {"ab\rx\ncd\n", "ab"},
      // Only the bytes before the line feed, past the data's end, tell whether a
      // 0x1A ends the input.
      {"ab\x1a\rcd\r\n", "ab\x1a"},
      {"x\x1a\r\r\n", "x\x1a"},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    platform.inputIsTerminal = platform.outputIsTerminal = true;
    platform.typedLines = {c.typed, "next\n"};
    std::string first;
    std::string second;
    EXPECT_EQ(0, RunOn(platform, [&](TextIo& io) {
                first = io.ReadField(5, std::string_view::npos);
                second = io.ReadField(5, std::string_view::npos);
              }));
    EXPECT_EQ(c.line, first) << c.typed;
    EXPECT_EQ("next", second) << "what follows the line is dropped: " << c.typed;
  }
  FakePlatform platform;
  platform.inputIsTerminal = platform.outputIsTerminal = true;
  platform.typedLines = {"ab\x1a\ncd\n"};
  EXPECT_EQ(1, RunOn(platform, [&](TextIo& io) { io.ReadField(5, std::string_view::npos); }));
  EXPECT_EQ("\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n", platform.errors)
      << "the first line ends in 0x1A";
}

// No typed line is queued, and the read must fail with the same report as a line that ends in
// 0x1A.
TEST(ConsoleTest, EndOfTypedInput) {
  FakePlatform platform;
  platform.inputIsTerminal = platform.outputIsTerminal = true;
  std::string_view name;
  EXPECT_EQ(1,
            RunOn(platform, [&](TextIo& io) { name = io.ReadField(5, std::string_view::npos); }));
  EXPECT_EQ("\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n",
            platform.errors);
}

TEST(ConsoleTest, RedirectedInputHasNoLineLimit) {
  FakePlatform platform;
  platform.input = std::string(300, 'p') + "\nsecond\n\x1a\n";
  std::string_view name;
  std::vector<std::string> read;
  int status = RunOn(platform, [&](TextIo& io) {
    // The loop has no exit of its own: the failure at the end of the input leaves it before
    // anything is added for the third line. Six bytes are enough to tell the lines apart.
    for (;;) {
      name = io.ReadField(5, std::string_view::npos);
      read.emplace_back(name.substr(0, 6));
    }
  });
  EXPECT_EQ(1, status);
  EXPECT_EQ((std::vector<std::string>{"pppppp", "second"}), read);
  EXPECT_EQ("\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n", platform.errors)
      << "a line that ends in 0x1A is the end of the input";
}

TEST(ConsoleTest, RedirectedLinesEndingInCtrlZ) {
  struct Case {
    std::string input;
    std::vector<std::string> lines;  // read before the end of the input
  };
  // A last line with no line feed ends the input if a carriage return follows its 0x1A; with the
  // 0x1A as the very last byte, the line is still handed out without it. The string built with
  // length 7 keeps its zero bytes, two of them counting the literal's own terminator, and they do
  // not hide the 0x1A before them.
  const Case cases[] = {
      {"a\nn\x1a\r", {"a"}},
      {"a\nn\x1a\r\n", {"a"}},
      {"a\nn\x1a\n", {"a"}},
      {"a\nn\x1a", {"a", "n"}},
      {"a\nn\r", {"a", "n"}},
      {"a\n\x1a\r", {"a"}},
      {"a\nn\x1a\x1a\r", {"a"}},
      {std::string("a\nn\x1a\r\0", 7), {"a"}},
      {"a\nn\x1ax\r", {"a", "n\x1ax"}},
      // The data ends at the carriage return, but the line goes on to its line feed.
      {"a\nn\x1a\rx\n", {"a", "n\x1a"}},
      {"a\nn\x1a\rx\r\n", {"a", "n\x1a"}},
      {"a\nn\x1a\r\r\n", {"a", "n\x1a"}},
      {"a\nn\x1a\r\x1a\n", {"a"}},
  };
  for (const Case& c : cases) {
    // Buffers of 1 and 2 bytes put the 0x1A, the carriage return and the line feed into different
    // reads, so the decision must not depend on seeing them together.
    for (std::size_t bufferSize : {std::size_t{132}, std::size_t{1}, std::size_t{2}}) {
      FakePlatform platform;
      platform.input = c.input;
      std::vector<std::string> read;
      int status = RunOn(
          platform,
          [&](TextIo& io) {
            for (std::string_view line;;) {
              line = io.ReadField(5, std::string_view::npos);
              read.emplace_back(line);
            }
          },
          kFileBufferSize, bufferSize);
      EXPECT_EQ(1, status);
      EXPECT_EQ(c.lines, read) << c.input << " in buffers of " << bufferSize;
    }
  }
}

TEST(ConsoleTest, ALineEndThatCannotBeWrittenBeforeATypedLineFailsTheRead) {
  FakePlatform platform;
  platform.inputIsTerminal = platform.outputIsTerminal = true;
  platform.typedLines = {"typed\n"};
  // The first write shows "prompt" and the second is the line end that the read sends ahead.
  // NextLine passes the read operation to EndLine, which is why the report names READ although a
  // write failed.
  platform.FailNth(CallKind::kWrite, "stdout", 2, EIO);
  std::string_view line;
  EXPECT_EQ(1, RunOn(platform, [&](TextIo& io) {
              io.Write(6, {"prompt"});
              line = io.ReadField(5, std::string_view::npos);
            }));
  EXPECT_EQ("\r\nrun-time error F6421: READ(CON)\r\n- write refused\r\n", platform.errors);
  EXPECT_EQ((std::deque<std::string>{"typed\n"}), platform.typedLines) << "nothing was read";
}

TEST(ConsoleTest, ALineReadFromADeviceIsWrittenBackToItAsRead) {
  // The line lies in the memory the device reads into, which its records do not
  // write over, wherever it lies there.
  for (std::size_t size : {16, 64, 132}) {
    FakePlatform platform;
    platform.serialPortPresent = true;
    platform.serialInput = "first\n hello there\n";
    EXPECT_EQ(0, RunOn(
                     platform,
                     [&](TextIo& io) {
                       io.Open(3, "aux");
                       LineInput input = io.Lines(3);
                       Line line;
                       ASSERT_TRUE(input.Next(&line));
                       ASSERT_TRUE(input.Next(&line));
                       // The leading blank of " hello there" serves as the control character and
                       // is not written. WriteOwnRecord discards what was read ahead before it
                       // appends the text, which works only because the line lies in memory apart
                       // from the write buffer.
                       io.Records(3).Write(line.text());
                       io.Close(3);
                     },
                     kFileBufferSize, size))
        << platform.errors;
    EXPECT_EQ("hello there\r\n", platform.serialOutput) << "buffers of " << size;
  }
}

// The first read takes in "second" along with "first", and the record's call to Discard drops it.
// The loop after the write then finds no line left.
TEST(ConsoleTest, AWriteForgetsWhatADeviceReadAhead) {
  FakePlatform platform;
  platform.serialPortPresent = true;
  platform.serialInput = "first\nsecond\n";
  std::vector<std::string> read;
  EXPECT_EQ(0, RunOn(platform, [&](TextIo& io) {
              io.Open(3, "aux");
              std::string line;
              ReadWholeLine(io, 3, &line);
              read.emplace_back(line);
              WriteText(io, 3, " written over the buffer");
              while (ReadWholeLine(io, 3, &line)) read.emplace_back(line);
              io.Close(3);
            }));
  EXPECT_EQ(std::vector<std::string>{"first"}, read)
      << "the rest of the first read went with the buffer";
  EXPECT_EQ("written over the buffer\r\n", platform.serialOutput);
}

TEST(ConsoleTest, AFailedConsoleWriteIsReportedOnce) {
  FakePlatform platform;
  // The second write carries the line end owed after "one" together with "two". When it fails,
  // OpenLine is not reached, so no line end is left owed for a later close to write.
  platform.FailNth(CallKind::kWrite, "stdout", 2, EPIPE);
  int status = RunOn(platform, [&](TextIo& io) {
    io.Open(8, "out.txc");
    WriteText(io, 8, "kept");
    io.Write(kDefaultConsole, {"one"});
    io.Write(kDefaultConsole, {"two"});
  });
  EXPECT_EQ(1, status);
  EXPECT_EQ("\r\nrun-time error F6421: WRITE(CON)\r\n- write refused\r\n", platform.errors);
  // The file's record must still reach it, although the run fails on another output and never
  // closes the channel itself.
  EXPECT_EQ("kept\r\n", platform.files["out.txc"].data);
}

}  // namespace
}  // namespace textio
