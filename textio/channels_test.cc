// SPDX-License-Identifier: MIT
#include "textio/channels.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "textio/testing/fake_platform.h"

namespace textio {
namespace {

using CallKind = FakePlatform::CallKind;

// Drives whole runs of TextIo against a fake platform and checks what they leave: files, console
// output, error reports, status and open handles. The tests go from names, devices and refusals
// through the prompt for a blank name to closing, then compare runs of records with plain record
// writes, and end with misuses that abort the program. A run gives 0 when it succeeds and 1 when
// it ends in a reported failure, whose expected text is built here with the line ends around it.
std::string Report(const std::string& body) { return "\r\nrun-time error " + body + "\r\n"; }

// Opens channels 7 and 8 on `base` followed by ".tex" and ".txc", in 256-character
// fields as the dialogue does, and closes them again.
int OpenPair(FakePlatform& platform, const std::string& base) {
  // Channel 7 opens before channel 8, so a conflict between the two names shows up at the second
  // open, when the first file already exists. A failed open skips the closes below, and the
  // callers' check for zero open handles then shows that the run cleaned up by itself.
  return RunOn(platform, [&](TextIo& io) {
    FixedText input(256);
    FixedText output(256);
    Assign(input.All(), {base, ".tex"});
    Assign(output.All(), {base, ".txc"});
    io.Open(7, input.view());
    io.Open(8, output.view());
    io.Close(8);
    io.Close(7);
  });
}

TEST(OpenChannelTest, MissingFilesAreCreatedAndExistingOnesLeftAlone) {
  FakePlatform platform;
  platform.files["old.tex"].data = "text\r\n";
  EXPECT_EQ(0, OpenPair(platform, "old"));
  EXPECT_EQ("text\r\n", platform.files["old.tex"].data);
  // Indexing files would add a missing entry by itself, so the count has to be checked before the
  // text is looked at.
  ASSERT_EQ(1u, platform.files.count("old.txc"));
  EXPECT_EQ("", platform.files["old.txc"].data);
  EXPECT_EQ(0, platform.OpenHandleCount());
}

TEST(OpenChannelTest, NamesArePreparedFromTheFirst81Characters) {
  struct Case {
    std::string typed;
    std::string inputName;
    std::string outputName;
  };
  // 77 letters and ".tex" make exactly 81 characters and stay whole. One letter more makes 82, so
  // the last character is cut; the names then end in ".te" and ".tx", which still differ, and both
  // files open.
  std::string n77(77, 'n');
  // A leading blank goes and an inner one stays, while a tab is not a blank and remains part of
  // the name.
  const Case cases[] = {
      {" chap1", "chap1.tex", "chap1.txc"},    {"my chap", "my chap.tex", "my chap.txc"},
      {"\tx", "\tx.tex", "\tx.txc"},           {n77, n77 + ".tex", n77 + ".txc"},
      {n77 + "n", n77 + "n.te", n77 + "n.tx"},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    EXPECT_EQ(0, OpenPair(platform, c.typed)) << platform.errors;
    EXPECT_EQ(1u, platform.files.count(c.inputName)) << c.typed;
    EXPECT_EQ(1u, platform.files.count(c.outputName)) << c.typed;
    EXPECT_EQ(2u, platform.files.size());
  }
}

TEST(OpenChannelTest, NamesOf79CharactersOrMoreConflict) {
  // After 79 letters only ".t" fits into the 81 characters, and after 80 only the dot, so the
  // ".tex" and ".txc" names become equal. From 81 letters on nothing of the extension is left.
  for (int length : {79, 80, 81, 100}) {
    FakePlatform platform;
    std::string typed(static_cast<std::size_t>(length), 'n');
    EXPECT_EQ(1, OpenPair(platform, typed));
    std::string cut = (typed + ".tex").substr(0, 81);
    EXPECT_EQ(Report("F6413: OPEN(" + cut + ")\r\n- file already open on another channel"),
              platform.errors);
    EXPECT_EQ(1u, platform.files.count(cut)) << "the input file was created";
    EXPECT_EQ(0, platform.OpenHandleCount());
  }
}

TEST(OpenChannelTest, DeviceNamesThatConflict) {
  // The extension is dropped from a device name, so both opens ask for the same device, and none
  // of these may serve two channels. The report keeps the letter case that was typed.
  for (std::string name : {"prn", "user", "err", "aux", "com1", "lpt1", "line", "PRN", "Aux"}) {
    FakePlatform platform;
    // Both devices have to be there for the first open to succeed; otherwise that open would fail
    // as not found and the conflict would never be reached.
    platform.printerPresent = platform.serialPortPresent = true;
    EXPECT_EQ(1, OpenPair(platform, name));
    EXPECT_EQ(Report("F6413: OPEN(" + name + ")\r\n- file already open on another channel"),
              platform.errors);
    EXPECT_TRUE(platform.files.empty()) << "no file is created for a device";
    EXPECT_EQ(0, platform.OpenHandleCount());
  }
}

TEST(OpenChannelTest, AFileIsItsVolumeAndItsNumberThere) {
  struct Case {
    std::uint64_t outputVolume;
    std::uint64_t outputIndex;
    int status;
  };
  // The names x.tex and x.txc differ, so the check by name lets both pass, and only the identity
  // of the file can refuse the second open.
  const Case cases[] = {
      {1, 7, 1},  // the input's volume and number: the same file
      {2, 7, 0},  // the same number on another volume: another file
      {1, 8, 0},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    platform.files["x.tex"] = {"source\r\n", false, false, 1, 7};
    platform.files["x.txc"] = {"", false, false, c.outputVolume, c.outputIndex};
    EXPECT_EQ(c.status, OpenPair(platform, "x")) << c.outputVolume << ":" << c.outputIndex;
  }
}

TEST(OpenChannelTest, OneFileUnderTwoNamesConflicts) {
  FakePlatform platform;
  platform.files["x.tex"].data = "source\r\n";
  // Makes x.txc a second name for the file x.tex, which the comparison of names cannot notice.
  platform.links["x.txc"] = "x.tex";
  EXPECT_EQ(1, OpenPair(platform, "x"));
  EXPECT_EQ(Report("F6413: OPEN(x.txc)\r\n- file already open on another channel"),
            platform.errors);
  // The text is still there because the refusal comes while opening, before a first record could
  // cut the file.
  EXPECT_EQ("source\r\n", platform.files["x.tex"].data);
  EXPECT_EQ(0, platform.OpenHandleCount()) << "the second handle is closed too";

  // Once the first channel is closed, the file may be opened under its other name.
  FakePlatform again;
  again.files["x.tex"].data = "source\r\n";
  again.links["x.txc"] = "x.tex";
  // Channel 7 is closed before channel 8 opens, so no connected entry holds the file's identity
  // any more and the second name is accepted.
  EXPECT_EQ(0, RunOn(again, [](TextIo& io) {
              io.Open(7, "x.tex");
              io.Close(7);
              io.Open(8, "x.txc");
              io.Close(8);
            }));
}

TEST(OpenChannelTest, ANameWithAZeroByteIsInvalid) {
  FakePlatform platform;
  // The length is given because a string made from the bare literal would end at the zero byte:
  // five letters, the zero and the x make 7.
  EXPECT_EQ(1, OpenPair(platform, std::string("notes\0x", 7)));
  // The name has to appear in full, past its zero byte. The 43 characters run from the F of the
  // code to the end of "request", with the zero counted as one.
  EXPECT_EQ(Report(std::string("F6412: OPEN(notes\0x.tex)\r\n- invalid request", 43)),
            platform.errors);
  EXPECT_EQ(0u, platform.files.size());
}

TEST(OpenChannelTest, OrdinaryNamesThatLookLikeDevices) {
  // One letter more or less than a device name, or com2 where com1 is a device, has to give two
  // ordinary files.
  for (std::string name : {"conx", "co", "nulx", "com2", "errs"}) {
    FakePlatform platform;
    EXPECT_EQ(0, OpenPair(platform, name));
    EXPECT_EQ(1u, platform.files.count(name + ".tex"));
    EXPECT_EQ(1u, platform.files.count(name + ".txc"));
  }
}

TEST(OpenChannelTest, NullDeviceOnTwoChannels) {
  FakePlatform platform;
  std::vector<bool> results;
  EXPECT_EQ(0, RunOn(platform, [&](TextIo& io) {
              std::string line;
              io.Open(7, "nul.tex");
              // Neither the extension nor the letter case keeps these two names from meaning the
              // null device, and unlike the other devices that are opened it may serve both
              // channels at once.
              io.Open(8, "NUL.txc");
              results.push_back(ReadWholeLine(io, 7, &line));
              WriteText(io, 8, " discarded");
              io.Close(8);
              io.Close(7);
            }));
  // The single false is the read on channel 7, which meets the end at once. The record on channel
  // 8 is accepted and appears nowhere.
  EXPECT_EQ(std::vector<bool>{false}, results);
  EXPECT_TRUE(platform.files.empty());
  EXPECT_EQ("", platform.output);
  EXPECT_EQ(0, platform.OpenHandleCount());
}

TEST(OpenChannelTest, ConsoleOnTwoChannels) {
  FakePlatform platform;
  // The first line is read and written back without its x, which is taken as the control
  // character. The line that holds only the byte 1A ends the input, so the loop stops there and
  // nothing more is written.
  platform.input = "xtyped line\n\x1a\n";
  EXPECT_EQ(0, RunOn(platform, [&](TextIo& io) {
              std::string line;
              io.Open(7, "con.tex");
              io.Open(8, "CON.txc");
              while (ReadWholeLine(io, 7, &line)) WriteText(io, 8, line);
              io.Close(8);
              io.Close(7);
            }));
  EXPECT_EQ("typed line\r\n", platform.output) << "the first character is the control character";
  EXPECT_TRUE(platform.files.empty());
}

TEST(OpenChannelTest, AChannelOnUserReportsTheConsole) {
  FakePlatform platform;
  EXPECT_EQ(1, RunOn(platform, [&](TextIo& io) {
              std::string_view line;
              io.Open(7, "user");
              line = io.ReadField(7, std::string_view::npos);
            }));
  // The channel was opened as user, but it has no connection of its own: the read goes through the
  // console's connection, and the report shows that connection's name.
  EXPECT_EQ(Report("F6501: READ(CON)\r\n- end of file encountered"), platform.errors);
}

TEST(OpenChannelTest, RefusedOpens) {
  struct Case {
    std::string name;
    PlatformError injected;  // on every open attempt; 0: none
    std::string report;
  };
  // The first four refusals come from the state of the fake's files set up below; the other four
  // come from an injected error, each mapped to a report of its own.
  const Case cases[] = {
      {"no/such.tex", 0, "F6416: OPEN(no/such.tex)\r\n- file or path not found"},
      {"file/x.tex", 0, "F6416: OPEN(file/x.tex)\r\n- file or path not found"},
      {"locked.tex", 0, "F6414: OPEN(locked.tex)\r\n- access to the file refused"},
      {"folder.tex", 0, "F6414: OPEN(folder.tex)\r\n- access to the file refused"},
      {"x.tex", EEXIST, "F6415: OPEN(x.tex)\r\n- file already exists"},
      {"x.tex", EMFILE, "F6417: OPEN(x.tex)\r\n- too many open files"},
      {"x.tex", EINVAL, "F6412: OPEN(x.tex)\r\n- invalid request"},
      {"x.tex", EIO, "F6419: OPEN(x.tex)\r\n- the file cannot be opened"},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    platform.files["file"].data = "a file, not a folder";
    platform.files["folder.tex"].directory = true;
    platform.refuseCreate.push_back("locked.tex");
    if (c.injected != 0) {
      // An open tries three kinds of access, so the error has to meet all three tries. If only the
      // first failed, the next would succeed and nothing would be reported.
      for (int nth = 1; nth <= 3; ++nth) platform.FailNth(CallKind::kOpen, c.name, nth, c.injected);
    }
    EXPECT_EQ(1, RunOn(platform, [&](TextIo& io) { io.Open(7, c.name); }));
    EXPECT_EQ(Report(c.report), platform.errors);
    EXPECT_EQ(0, platform.OpenHandleCount());
  }
}

TEST(OpenChannelTest, AccessFallsBackToReadingAndThenWriting) {
  FakePlatform platform;
  platform.files["x.tex"].data = "a\r\n";
  // With the try for both directions and the one for reading refused, only the third try, for
  // writing, is left to succeed.
  platform.FailNth(CallKind::kOpen, "x.tex", 1, EACCES);
  platform.FailNth(CallKind::kOpen, "x.tex", 2, EACCES);
  EXPECT_EQ(0, RunOn(platform, [&](TextIo& io) {
              io.Open(8, "x.tex");
              WriteText(io, 8, "b");
            }));
  // The first record cuts the old text. On a file the b is kept, where the printer, the serial
  // port and a channel on the console take the first character of a record as control.
  EXPECT_EQ("b\r\n", platform.files["x.tex"].data) << "opened for writing at the third try";
}

TEST(OpenChannelTest, AMissingPrinterOrSerialPortIsNotFound) {
  FakePlatform platform;
  EXPECT_EQ(1, RunOn(platform, [&](TextIo& io) { io.Open(7, "prn.tex"); }));
  // The report says prn and not prn.tex, because the device lookup shortens the name before the
  // operation that is reported is set up.
  EXPECT_EQ(Report("F6416: OPEN(prn)\r\n- file or path not found"), platform.errors);
  FakePlatform serial;
  EXPECT_EQ(1, RunOn(serial, [&](TextIo& io) { io.Open(7, "com1"); }));
  EXPECT_EQ(Report("F6416: OPEN(com1)\r\n- file or path not found"), serial.errors);
}

TEST(OpenChannelTest, PrinterAndSerialPortTakeRecords) {
  FakePlatform platform;
  platform.printerPresent = platform.serialPortPresent = true;
  EXPECT_EQ(0, RunOn(platform, [&](TextIo& io) {
              io.Open(3, "lpt1");
              io.Open(4, "aux.dat");
              WriteText(io, 3, " page");
              WriteText(io, 4, " port");
            }));
  EXPECT_EQ("page\r\n", platform.printerOutput);
  EXPECT_EQ("port\r\n", platform.serialOutput);
  // The body closes neither channel, so this shows that the end of the run closes them and gives
  // both handles back.
  EXPECT_EQ(0, platform.OpenHandleCount());
}

TEST(OpenChannelTest, BlankNamesTakeTheArgumentsThenAsk) {
  FakePlatform platform;
  // Channel 1 takes the first argument, trimmed. Channel 2 uses up the blank one and asks, getting
  // an empty line, a line of blanks and then typed.dat, hence three questions. Channel 3 takes the
  // third argument, cut from 90 characters to 80. Channel 4 finds no argument left, asks once and
  // gets last.dat.
  platform.arguments = {"  first.dat  ", "   ", std::string(90, 'a')};
  platform.input = "\n   \n  typed.dat \nlast.dat\n";
  FixedText blank(256);
  EXPECT_EQ(0, RunOn(platform, [&](TextIo& io) {
              // Leaves the console line open, so each question starts with a line end. The
              // questions do not change that state, and so the end of the run still adds the line
              // end that closes the expected output.
              io.Write(kDefaultConsole, {"shown"});
              io.Open(1, blank.view());
              io.Open(2, blank.view());
              io.Open(3, blank.view());
              io.Open(4, blank.view());
            }));
  EXPECT_EQ(1u, platform.files.count("first.dat"));
  EXPECT_EQ(1u, platform.files.count(std::string(80, 'a')));
  EXPECT_EQ(1u, platform.files.count("typed.dat"));
  EXPECT_EQ(1u, platform.files.count("last.dat"));
  std::string prompt = "\r\nFile name missing or blank - please enter file name\r\nUNIT ";
  EXPECT_EQ("shown" + prompt + "2? " + prompt + "2? " + prompt + "2? " + prompt + "4? \r\n",
            platform.output)
      << "an empty answer is asked again; the console line stays open throughout";
}

TEST(OpenChannelTest, ANameTypedAtThePromptKeepsItsFirst79Characters) {
  FakePlatform platform;
  // The leading blank is one of the 79 characters kept, the 78 letters p are the rest, and the q
  // is the first one dropped. The trim comes after the cut, so the name has 78 characters and not
  // 79.
  platform.input = " " + std::string(78, 'p') + "q and more\n";
  FixedText blank(256);
  EXPECT_EQ(0, RunOn(platform, [&](TextIo& io) { io.Open(1, blank.view()); }));
  EXPECT_EQ(1u, platform.files.count(std::string(78, 'p'))) << "the blank first, then 78 more";
}

TEST(OpenChannelTest, ALineOfAnyLengthAtThePromptGivesItsFirst79Characters) {
  struct Case {
    bool terminal;
    std::int16_t channel;
    std::size_t typedLength;
  };
  const Case cases[] = {
      {false, 7, 79}, {false, 7, 131}, {false, 8, 200}, {true, 7, 79},
      {true, 7, 130}, {true, 7, 131},  {true, 8, 131},  {true, 8, 200},
  };
  for (const Case& c : cases) {
    std::string typed;
    // The letters run through the alphabet over and over, so that a name taken from the wrong part
    // of the line would not match the first 79 characters.
    for (std::size_t i = 0; i < c.typedLength; ++i)
      typed.push_back(static_cast<char>('a' + i % 26));
    FakePlatform platform;
    // Both flags change together, so the terminal cases go through the one shared console
    // connection and the others through two separate ones.
    platform.inputIsTerminal = platform.outputIsTerminal = c.terminal;
    if (c.terminal) {
      platform.typedLines = {typed + "\n"};
    } else {
      platform.input = typed + "\n";
    }
    FixedText blank(256);
    EXPECT_EQ(0, RunOn(platform, [&](TextIo& io) { io.Open(c.channel, blank.view()); }))
        << platform.errors;
    EXPECT_EQ(1u, platform.files.count(typed.substr(0, 79)))
        << c.typedLength << " characters " << (c.terminal ? "at a terminal" : "through a pipe");
    // No line end comes before the question, since the console line was not open, and none follows
    // at the end of the run, since the question does not count as an open line.
    EXPECT_EQ("File name missing or blank - please enter file name\r\nUNIT " +
                  std::to_string(c.channel) + "? ",
              platform.output);
  }
}

TEST(OpenChannelTest, EndOfInputAtTheNamePrompt) {
  FakePlatform platform;
  FixedText blank(256);
  EXPECT_EQ(1, RunOn(platform, [&](TextIo& io) { io.Open(7, blank.view()); }));
  // The parentheses are empty because the input ended before there was a name to report.
  EXPECT_EQ(Report("F6501: OPEN()\r\n- end of file encountered"), platform.errors);
  EXPECT_EQ("File name missing or blank - please enter file name\r\nUNIT 7? ", platform.output);
}

TEST(OpenChannelTest, TheTableHoldsTwentyChannels) {
  FakePlatform platform;
  EXPECT_EQ(1, RunOn(platform, [&](TextIo& io) {
              // Channels 10 to 30 make 21 opens, one more than the table holds, so the open of f30
              // is the one that fails.
              for (std::int16_t channel = 10; channel < 31; ++channel) {
                io.Open(channel, "f" + std::to_string(channel));
              }
            }));
  EXPECT_EQ(Report("F6418: OPEN(f30)\r\n- no free channel"), platform.errors);
  // The full table is noticed before the file is touched, so f30 is not among the files.
  EXPECT_EQ(20u, platform.files.size());
  EXPECT_EQ(0, platform.OpenHandleCount());
}

TEST(CloseChannelTest, ClosingAgainOrAnUnconnectedChannelDoesNothing) {
  FakePlatform platform;
  EXPECT_EQ(0, RunOn(platform, [&](TextIo& io) {
              io.Close(7);
              io.Open(7, "a.tex");
              io.Close(7);
              io.Close(7);
              // The name is free again after the close. The file is the empty one that the first
              // open created, so the read below finds its end at once.
              io.Open(7, "a.tex");
              std::string line;
              EXPECT_FALSE(ReadWholeLine(io, 7, &line));
              io.Close(7);
            }));
  EXPECT_EQ(0, platform.OpenHandleCount());
}

TEST(CloseChannelTest, AReopenedChannelStartsAfresh) {
  FakePlatform platform;
  platform.files["a.tex"].data = "one\r\n";
  std::vector<std::string> read;
  EXPECT_EQ(0, RunOn(platform, [&](TextIo& io) {
              std::string line;
              // The second pass has to read from the start of the file again; a read position that
              // outlived the close would give "one" a single time.
              for (int pass = 0; pass < 2; ++pass) {
                io.Open(7, "a.tex");
                while (ReadWholeLine(io, 7, &line)) read.emplace_back(line);
                io.Close(7);
              }
            }));
  EXPECT_EQ((std::vector<std::string>{"one", "one"}), read);
}

// Lines of every length up to past a small buffer, with line ends of one byte and
// of two.
std::string RandomLines(std::mt19937& random) {
  std::string text;
  for (int line = 0; line < 300; ++line) {
    // About one line in eight may have up to 299 characters, the others up to 89, so that both
    // short records and records well past the usual length occur.
    const std::size_t length = random() % 8 == 0 ? random() % 300 : random() % 90;
    for (std::size_t k = 0; k < length; ++k) text.push_back(static_cast<char>('a' + random() % 26));
    text += random() % 2 == 0 ? "\n" : "\r\n";
  }
  return text;
}

// What a run of the lines of in.tex into out.txc shows: the file, the console, the
// errors, the status, and every platform call in order. Each line becomes a record
// of it alone, or of it and up to 70 blanks, and now and then a console message
// goes between them; `viaRun`: the records go through a RecordRun, the messages
// through its Apart, else through the channel's RecordOutput.
struct Shown {
  std::string file;
  std::string console;
  std::string errors;
  int status = 0;
  std::vector<std::string> calls;
  bool operator==(const Shown&) const = default;
};

Shown RunLines(const std::string& lines, bool existing, std::size_t bufferSize,
               std::optional<std::size_t> failAt, bool viaRun) {
  FakePlatform platform;
  platform.files["in.tex"].data = lines;
  // Gives the first record something to cut, so that the cut is part of what the two ways of
  // writing have to agree on.
  if (existing) platform.files["out.txc"].data = std::string(5000, 'x');
  if (failAt) platform.FailAt(CallKind::kWrite, "out.txc", *failAt, ENOSPC, false);
  Shown shown;
  shown.status = RunOn(
      platform,
      [&](TextIo& io) {
        io.Open(7, "in.tex");
        io.Open(8, "out.txc");
        RecordOutput output = io.Records(8);
        std::size_t count = 0;
        // `records` is the output or the run, `aside` what runs a message.
        auto record = [&](const Line& line, auto& records, auto aside) {
          ++count;
          if (count % 5 == 0) aside([&] { io.Write(kDefaultConsole, {" line ", "x"}); });
          // Record 3 gets 3 blanks and record 141 gets 70, the most there can be. Record 213 gets
          // 213 % 71 = 0 and so goes the way of a record without blanks.
          const std::size_t blanks = count % 3 == 0 ? count % 71 : 0;
          if (blanks == 0) {
            records.Write(line.text());
          } else {
            records.Write(line.text(), blanks);
          }
        };
        if (viaRun) {
          io.Lines(7).ForEachInto(output, [&](const Line& line, RecordRun& run) {
            // Within a run a console message has to go through Apart, or the program aborts;
            // without a run the body is simply called. Both ways put the message before the record
            // of the same line.
            record(line, run, [&](auto&& body) { run.Apart(body); });
          });
        } else {
          io.Lines(7).ForEach(
              [&](const Line& line) { record(line, output, [](auto&& body) { body(); }); });
        }
        io.Close(8);
        io.Close(7);
      },
      bufferSize);
  shown.file = platform.files["out.txc"].data;
  shown.console = platform.output;
  shown.errors = platform.errors;
  // Turns each call into a text of its kind, name and size, so that comparing the lists also
  // compares the order of the calls.
  for (const FakePlatform::Call& call : platform.calls) {
    shown.calls.push_back(std::to_string(static_cast<int>(call.kind)) + " " + call.name + " " +
                          std::to_string(call.size));
  }
  return shown;
}

// A run's records, straight into the buffer, make the same bytes, the same calls
// in the same order and the same reports as the channel's record writes, through
// every size of buffer, into a new file and over an existing one, whose first
// record cuts it, and where a write fails at any of several offsets: a record
// that the room does not take, or of more blanks than a short copy, goes through
// the output, and a console message between records hands the due blocks over.
TEST(RecordRunTest, WritesWhatTheChannelsRecordsWriteThroughEveryBuffer) {
  std::mt19937 random(41);
  // The output is at most 300 records of 299 characters, 70 blanks and a line end of 2, or 111,300
  // bytes. The largest buffer can hold that whole, while the small ones have to be emptied along
  // the way.
  for (std::size_t bufferSize : {std::size_t{1024}, std::size_t{4096}, std::size_t{262144}}) {
    for (int round = 0; round < 3; ++round) {
      const std::string lines = RandomLines(random);
      const bool existing = round == 1;
      // Offset 1023 is the last one in a first block of 1024 bytes, and 4096 is the first one past
      // a block of 4096. The random offset is drawn once for each pass of this loop's list, so
      // both ways of writing fail at the same place.
      for (std::optional<std::size_t> failAt :
           {std::optional<std::size_t>(), std::optional<std::size_t>(1023),
            std::optional<std::size_t>(4096), std::optional<std::size_t>(random() % 20000)}) {
        const Shown expected = RunLines(lines, existing, bufferSize, failAt, false);
        const Shown shown = RunLines(lines, existing, bufferSize, failAt, true);
        EXPECT_EQ(expected.file, shown.file) << bufferSize << " round " << round;
        EXPECT_EQ(expected.console, shown.console) << bufferSize << " round " << round;
        EXPECT_EQ(expected.errors, shown.errors) << bufferSize << " round " << round;
        EXPECT_EQ(expected.status, shown.status) << bufferSize << " round " << round;
        EXPECT_EQ(expected.calls, shown.calls) << bufferSize << " round " << round;
        // Two runs that wrote nothing would agree as well, so a run without a failure must show at
        // least one line end.
        if (!failAt) {
          EXPECT_NE(std::string::npos, shown.file.find("\r\n")) << "records written";
        }
      }
    }
  }
}

// Writes each line of in.tex to out.txc through a run of records, and calls
// `after(output, run, line)` after each record.
void WithinARun(TextIo& io,
                const std::function<void(RecordOutput&, RecordRun&, const Line&)>& after) {
  io.Open(7, "in.tex");
  io.Open(8, "out.txc");
  RecordOutput output = io.Records(8);
  io.Lines(7).ForEachInto(output, [&](const Line& line, RecordRun& run) {
    // Comes before the misuse, so that the run has already taken a record when `after` is called.
    run.Write(line.text());
    after(output, run, line);
  });
}

TEST(ChannelLifetimeDeathTest, MisusesAbortAsProgrammingErrors) {
  struct Row {
    const char* what;
    std::function<void(TextIo& io)> misuse;
    const char* message;
  };
  const Row rows[] = {
      {"records written after the channel's close",
       [](TextIo& io) {
         io.Open(8, "out.txc");
         RecordOutput output = io.Records(8);
         io.Close(8);
         // Even an empty record has to abort: the check concerns the channel and not what is
         // written.
         output.Write(SlackText());
       },
       "records written to a channel closed or opened again since"},
      {"records written after the channel was opened again",
       [](TextIo& io) {
         io.Open(8, "out.txc");
         RecordOutput output = io.Records(8);
         // Opening a connected channel closes it first, so the count rises twice. The output is
         // out of date although channel 8 is connected again.
         io.Open(8, "other.txc");
         output.Write(SlackText());
       },
       "records written to a channel closed or opened again since"},
      {"records of a channel on the console after its close",
       [](TextIo& io) {
         io.Open(8, "CON");
         RecordOutput output = io.Records(8);
         // The entry has no connection of its own, but its close raises the count all the same,
         // and the output becomes as stale as one on a file.
         io.Close(8);
         output.Write(SlackText());
       },
       "records written to a channel closed or opened again since"},
      {"lines read after the channel's close",
       [](TextIo& io) {
         io.Open(7, "in.tex");
         LineInput input = io.Lines(7);
         io.Close(7);
         Line line;
         input.Next(&line);
       },
       "lines read from a channel closed or opened again since"},
      // A batch's lines view the channel's buffer, masks and list until it ends:
      // the lines after a read's first come in a batch.
      {"the channel closed within a batch of its lines",
       [](TextIo& io) {
         io.Open(7, "in.tex");
         io.Lines(7).ForEach([&, seen = 0](const Line&) mutable {
           // The second line is the first that comes in a batch, so the close meets the check in
           // CloseChannel while the lines still view the buffer.
           if (++seen == 2) io.Close(7);
         });
       },
       "a channel closed within a batch of its lines"},
      {"the channel written within a batch of its lines",
       [](TextIo& io) {
         io.Open(7, "in.tex");
         io.Lines(7).ForEach([&, seen = 0](const Line&) mutable {
           if (++seen == 2) WriteText(io, 7, "x");
         });
       },
       "a transfer on a channel within a batch of its lines"},
      {"the channel's bytes named again within a batch of its lines",
       [](TextIo& io) {
         io.Open(7, "in.tex");
         io.Lines(7).ForEach([&, seen = 0](const Line&) mutable {
           if (++seen == 2) io.Lines(7, ByteNames("x", {}));
         });
       },
       "a transfer on a channel within a batch of its lines"},
      {"a line of the channel read within a batch of its lines",
       [](TextIo& io) {
         io.Open(7, "in.tex");
         LineInput input = io.Lines(7);
         input.ForEach([&, seen = 0](const Line&) mutable {
           Line line;
           if (++seen == 2) input.Next(&line);
         });
       },
       "a transfer on a channel within a batch of its lines"},
      // A run of records counts its buffer's bytes until it closes.
      {"records written through the output within a run of its records",
       [](TextIo& io) {
         WithinARun(io, [](RecordOutput& output, RecordRun&, const Line& line) {
           output.Write(line.text());
         });
       },
       "a transfer through a buffer within a run of its records"},
      {"a console message within a run of records, not apart",
       [](TextIo& io) {
         WithinARun(io, [&](RecordOutput&, RecordRun&, const Line&) {
           // A console message first hands over the blocks due on other channels, so it reaches
           // the run's buffer although it is written elsewhere.
           io.Write(kDefaultConsole, {" x"});
         });
       },
       "a transfer through a buffer within a run of its records"},
      {"the output closed within a run of its records",
       [](TextIo& io) {
         WithinARun(io, [&](RecordOutput&, RecordRun&, const Line&) { io.Close(8); });
       },
       "a transfer through a buffer within a run of its records"},
      {"records of a run whose output was closed apart",
       [](TextIo& io) {
         WithinARun(io, [&](RecordOutput&, RecordRun& run, const Line&) {
           // Within Apart the close itself is allowed. The abort comes afterwards, when the run
           // goes on with an output whose count the close has raised.
           run.Apart([&] { io.Close(8); });
         });
       },
       "records written to a channel closed or opened again since"},
      {"lines read after another channel took the entry",
       [](TextIo& io) {
         io.Open(7, "in.tex");
         LineInput input = io.Lines(7);
         io.Close(7);
         // Channel 3 takes the first free entry, the one channel 7 has just left, and even opens
         // the same file. The entry's count is now two higher than when the lines were asked for,
         // one for the close and one for the open, and that gives the stale input away.
         io.Open(3, "in.tex");
         Line line;
         input.Next(&line);
       },
       "lines read from a channel closed or opened again since"},
      {"an open of the console input channel", [](TextIo& io) { io.Open(5, "x.tex"); },
       "an open of a console channel"},
      {"an open of the console output channel", [](TextIo& io) { io.Open(6, "x.tex"); },
       "an open of a console channel"},
      {"a run within the run", [](TextIo& io) { io.Run([] {}); }, "a run within a run"},
  };
  for (const Row& row : rows) {
    // The statement runs in a child process, so the abort ends only that and the next row can
    // follow. The three lines of in.tex are enough for a second line, which the rows about batches
    // need.
    EXPECT_DEATH(
        {
          FakePlatform platform;
          platform.files["in.tex"].data = "line\r\nline\r\nline\r\n";
          RunOn(platform, row.misuse);
        },
        std::string("programming error: ") + row.message)
        << row.what;
  }
  // A run of transfers kept past its run aborts, though its channel's count is gone.
  EXPECT_DEATH(
      {
        FakePlatform platform;
        TextIo io(platform);
        std::optional<RecordOutput> kept;
        io.Run([&] {
          io.Open(8, "out.txc");
          // The holder is declared outside the run, so the output outlives it. Channel 8 is left
          // open here and is closed by the end of the run.
          kept.emplace(io.Records(8));
        });
        kept->Write(SlackText());
      },
      "programming error: records written to a channel closed or opened again since");
  // Outside its run, every operation of a TextIo aborts.
  const std::pair<const char*, std::function<void(TextIo & io)>> outside[] = {
      {"Open", [](TextIo& io) { io.Open(7, "in.tex"); }},
      {"Close", [](TextIo& io) { io.Close(7); }},
      {"Write", [](TextIo& io) { io.Write(kDefaultConsole, {" x"}); }},
      {"ReadField", [](TextIo& io) { io.ReadField(kDefaultConsole, 10); }},
      {"Lines", [](TextIo& io) { io.Lines(7); }},
      {"Records", [](TextIo& io) { io.Records(8); }},
  };
  // Each call is made on a TextIo that has been built but whose Run was never entered.
  for (const auto& [what, call] : outside) {
    EXPECT_DEATH(
        {
          FakePlatform platform;
          TextIo io(platform);
          call(io);
        },
        "programming error: a channel operation outside a run")
        << what;
  }
  // Channels that stay as they were keep their runs of transfers.
  FakePlatform platform;
  platform.files["in.tex"].data = "line\r\n";
  EXPECT_EQ(0, RunOn(platform, [](TextIo& io) {
              io.Open(7, "in.tex");
              LineInput input = io.Lines(7);
              RecordOutput console = io.Records(kDefaultConsole);
              // Opening and closing channel 8 changes the count of its own entry alone. The input
              // on channel 7 and the console output, whose count no open or close changes, both
              // stay usable.
              io.Open(8, "out.txc");
              io.Close(8);
              Line line;
              EXPECT_TRUE(input.Next(&line));
              console.Write(line.text());
            }));
  // The console takes the l of "line" as the control character, so the record shows the rest.
  EXPECT_EQ("ine\r\n", platform.output);
}

}  // namespace
}  // namespace textio
