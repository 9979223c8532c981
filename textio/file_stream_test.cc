// SPDX-License-Identifier: MIT
#include "textio/file_stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "textio/testing/fake_platform.h"

namespace textio {
namespace {

using CallKind = FakePlatform::CallKind;

// Reads every line of `in.tex` through channel 7.
std::vector<std::string> ReadLines(FakePlatform& platform,
                                   std::size_t bufferSize = kFileBufferSize) {
  std::vector<std::string> lines;
  RunOn(
      platform,
      [&](TextIo& io) {
        io.Open(7, "in.tex");
        // ReadWholeLine returns false at the end of the file, which ends the loop without a
        // failure.
        for (std::string line; ReadWholeLine(io, 7, &line);) lines.emplace_back(line);
        io.Close(7);
      },
      bufferSize);
  // The status of the run is not passed on. A caller that cares about failures looks at
  // platform.errors, which is why this overload takes the platform from outside.
  return lines;
}

std::vector<std::string> ReadLines(const std::string& contents,
                                   std::size_t bufferSize = kFileBufferSize) {
  FakePlatform platform;
  platform.files["in.tex"].data = contents;
  return ReadLines(platform, bufferSize);
}

using Lines = std::vector<std::string>;

// The 300 lines make 2890 bytes. A run without faults gives the expected lines, and each faulty
// run must give the same ones with no report.
TEST(NextLineTest, InterruptedAndShortReadsChangeNothing) {
  std::string contents;
  for (int i = 0; i < 300; ++i) contents += "line " + std::to_string(i) + "\r\n";
  Lines expected = ReadLines(contents);
  for (int nth = 1; nth <= 4; ++nth) {
    // EINTR stands for an interrupted read, and 0 for a read that is merely short.
    for (PlatformError error : {EINTR, 0}) {
      FakePlatform platform;
      platform.files["in.tex"].data = contents;
      platform.FailNth(CallKind::kRead, "in.tex", nth, error);
      EXPECT_EQ(expected, ReadLines(platform)) << "read " << nth << " error " << error;
      EXPECT_TRUE(platform.errors.empty());
    }
  }
}

// File buffers of one block, of a few, and of the program's own size.
constexpr std::size_t kFileBufferSizes[] = {kFileBlockSize, 4 * kFileBlockSize, kFileBufferSize};

// The 3000 bytes hold no line end, so reading the one line has to pass offset 2000 whatever the
// buffer size. The fault is therefore met before any line can be returned.
TEST(NextLineTest, ARefusedReadIsReported) {
  for (std::size_t size : kFileBufferSizes) {
    for (bool partial : {false, true}) {
      FakePlatform platform;
      platform.files["in.tex"].data = std::string(3000, 'r');
      platform.FailAt(CallKind::kRead, "in.tex", 2000, EIO, partial);
      int status = RunOn(
          platform,
          [&](TextIo& io) {
            std::string line;
            io.Open(7, "in.tex");
            ReadWholeLine(io, 7, &line);
            // Reached only if the read comes back, because the failure leaves the lambda as an
            // exception.
            ADD_FAILURE() << "the read returned";
          },
          size);
      EXPECT_EQ(1, status);
      EXPECT_EQ("\r\nrun-time error F6500: READ(in.tex)\r\n- error while reading\r\n",
                platform.errors);
      // The program never reaches a Close here, so the handle has to be released on the failure
      // path.
      EXPECT_EQ(0, platform.OpenHandleCount());
    }
  }
}

// ReadField has no result that means end of file, unlike ReadWholeLine, so reading the empty file
// ends the run with F6501 and status 1.
TEST(NextLineTest, EndOfFileWithoutEndBranchIsAFailure) {
  FakePlatform platform;
  platform.files["kolvane.cfg"] = {};
  int status = RunOn(platform, [&](TextIo& io) {
    std::string_view record;
    io.Open(9, "kolvane.cfg");
    record = io.ReadField(9, std::string_view::npos);
  });
  EXPECT_EQ(1, status);
  EXPECT_EQ("\r\nrun-time error F6501: READ(kolvane.cfg)\r\n- end of file encountered\r\n",
            platform.errors);
}

// Writes `count` records of `length` characters to out.txc through channel 8.
int WriteRecords(FakePlatform& platform, int count, int length) {
  // Returns the status of the run, 0 when it succeeds. A count of 0 opens and closes the file
  // without writing, which the test of the cut relies on.
  return RunOn(platform, [&](TextIo& io) {
    io.Open(8, "out.txc");
    std::string record(static_cast<std::size_t>(length), 'w');
    for (int i = 0; i < count; ++i) WriteText(io, 8, record);
    io.Close(8);
  });
}

// Builds the bytes a complete run leaves in the file. Each record takes two bytes more than its
// length, so 25 records of 98 give 2500 bytes.
std::string Expected(int count, int length) {
  std::string expected;
  for (int i = 0; i < count; ++i)
    expected += std::string(static_cast<std::size_t>(length), 'w') + "\r\n";
  return expected;
}

TEST(WriteRecordTest, FileDataMovesInTransfersOfTheWholeBuffer) {
  struct Case {
    std::size_t bufferSize;
    int count;
    int length;
    std::vector<std::size_t> writes;
  };
  // The writes add up to count * (length + 2). With 50 records of 98 that is 5000 bytes: a buffer
  // of four blocks sends 4096 and then 904, while the program's own size sends them all at once.
  // The case of exactly 1024 bytes also shows that no empty write follows a full one.
  const Case cases[] = {
      {kFileBlockSize, 25, 98, {1024, 1024, 452}},  // 25 records of 100 bytes
      {kFileBlockSize, 8, 126, {1024}},             // exactly 1024 bytes
      {4 * kFileBlockSize, 25, 98, {2500}},
      {4 * kFileBlockSize, 50, 98, {4096, 904}},
      {kFileBufferSize, 50, 98, {5000}},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    EXPECT_EQ(0, RunOn(
                     platform,
                     [&](TextIo& io) {
                       io.Open(8, "out.txc");
                       std::string record(static_cast<std::size_t>(c.length), 'w');
                       for (int i = 0; i < c.count; ++i) WriteText(io, 8, record);
                       io.Close(8);
                     },
                     c.bufferSize));
    EXPECT_EQ(Expected(c.count, c.length), platform.files["out.txc"].data);
    // Compares the sizes in order. The contents alone would be the same however the bytes were
    // split into writes.
    EXPECT_EQ(c.writes, platform.WriteSizes("out.txc")) << c.bufferSize << " " << c.count;
  }
}

// With their line ends the records take 2, 3, 5 and 9 bytes, 19 in all, hence four writes of 4 and
// one of 3. The edges also fall inside line ends: the first write ends with the "\r" after "a",
// and the second begins with its "\n".
TEST(WriteRecordTest, RecordsCrossTheEdgesOfASmallBuffer) {
  FakePlatform platform;
  EXPECT_EQ(0, RunOn(
                   platform,
                   [](TextIo& io) {
                     io.Open(8, "out.txc");
                     for (std::string_view record : {"", "a", "bcd", "efghijk"}) {
                       WriteText(io, 8, record);
                     }
                     io.Close(8);
                   },
                   4));
  EXPECT_EQ("\r\na\r\nbcd\r\nefghijk\r\n", platform.files["out.txc"].data);
  EXPECT_EQ((std::vector<std::size_t>{4, 4, 4, 4, 3}), platform.WriteSizes("out.txc"));
}

TEST(WriteRecordTest, EmptyRecordsAndTrailingBlanksAreKept) {
  FakePlatform platform;
  RunOn(platform, [&](TextIo& io) {
    io.Open(8, "out.txc");
    WriteText(io, 8, "");
    TextBuilder text;
    text.Append(std::string_view("ab  "));
    // The second argument adds blanks after the text. The two blanks already in "ab  " stay, so 3
    // more make five, and the next record ends in 72.
    io.Records(8).Write(text.text(), 3);
    io.Records(8).Write(text.text(), 70);
  });
  // The program has not closed channel 8, so this also relies on the end of the run to bring the
  // records to the file.
  EXPECT_EQ("\r\nab     \r\nab  " + std::string(70, ' ') + "\r\n", platform.files["out.txc"].data);
}

TEST(WriteRecordTest, AnExistingFileIsCutAtTheFirstWrite) {
  FakePlatform platform;
  platform.files["out.txc"].data = std::string(5000, 'o');
  // Nothing was read before the write, so the cut falls at 0 and none of the 5000 old bytes remain
  // behind the new record.
  EXPECT_EQ(0, WriteRecords(platform, 1, 3));
  EXPECT_EQ("www\r\n", platform.files["out.txc"].data);

  FakePlatform untouched;
  untouched.files["out.txc"].data = "old\r\n";
  // Opening and closing without a record must leave the old contents alone, since the cut belongs
  // to the first write and not to the open.
  EXPECT_EQ(0, WriteRecords(untouched, 0, 3));
  EXPECT_EQ("old\r\n", untouched.files["out.txc"].data);

  FakePlatform created;
  EXPECT_EQ(0, WriteRecords(created, 1, 3));
  // The contents would look the same after a needless cut at 0, so the recorded calls are searched
  // instead.
  for (const FakePlatform::Call& call : created.calls) {
    EXPECT_NE(CallKind::kTruncate, call.kind) << "a new file needs no cut";
  }
}

// A fault in one of the first three writes must neither lose nor repeat bytes: the interrupted
// write is made again, and the short one is followed by the rest.
TEST(WriteRecordTest, InterruptedAndShortWritesAreCompleted) {
  for (int nth = 1; nth <= 3; ++nth) {
    for (PlatformError error : {EINTR, 0}) {
      FakePlatform platform;
      platform.FailNth(CallKind::kWrite, "out.txc", nth, error);
      EXPECT_EQ(0, WriteRecords(platform, 25, 98));
      EXPECT_EQ(Expected(25, 98), platform.files["out.txc"].data) << nth << " " << error;
    }
  }
}

// The same table runs with each buffer size. A larger buffer may hold several blocks back, yet the
// operation named and the bytes kept must come out as if the blocks had been written one by one.
TEST(WriteRecordTest, WriteFailuresAreReportedInTheBlockWhereTheyFall) {
  // `count` records of `length` bytes and a line end, then the close. 25 of 98 are
  // 2500 bytes: two whole blocks written as the records go, and 452 at the close.
  // 8 and 16 of 126 end on a block's edge: their last block has no byte after it,
  // so it goes at the close.
  struct Case {
    int count;
    int length;
    // The position in the file where the write fails, not a position within one write.
    std::size_t offset;
    PlatformError error;
    // When set, the bytes ahead of the offset still reach the file; otherwise the whole block with
    // the offset in it is refused. At 1500 the first keeps 1500 bytes and the second 1024.
    bool partial;
    std::string report;
    // How many bytes the file holds after the failure, always a prefix of the complete output.
    std::size_t kept;
  };
  // Offsets 2047 and 2048 mark the boundary for 2500 bytes: the first lies in the second block,
  // due while records are written, and the second in the remainder, which goes at the close. So
  // the report changes from WRITE to CLOSE between them. EFBIG is reported like ENOSPC, and the
  // other errors here as F6421.
  const Case cases[] = {
      {25, 98, 0, ENOSPC, true, "F6422: WRITE(out.txc)\r\n- no space left on disk", 0},
      {25, 98, 1500, ENOSPC, true, "F6422: WRITE(out.txc)\r\n- no space left on disk", 1500},
      {25, 98, 2047, ENOSPC, true, "F6422: WRITE(out.txc)\r\n- no space left on disk", 2047},
      {25, 98, 2048, ENOSPC, true, "F6422: CLOSE(out.txc)\r\n- no space left on disk", 2048},
      {25, 98, 2400, EFBIG, true, "F6422: CLOSE(out.txc)\r\n- no space left on disk", 2400},
      {25, 98, 10, EACCES, false, "F6421: WRITE(out.txc)\r\n- write refused", 0},
      {25, 98, 1500, EIO, false, "F6421: WRITE(out.txc)\r\n- write refused", 1024},
      {25, 98, 2048, EIO, false, "F6421: CLOSE(out.txc)\r\n- write refused", 2048},
      {25, 98, 2499, EIO, false, "F6421: CLOSE(out.txc)\r\n- write refused", 2048},
      // Exactly one block.
      {8, 126, 0, ENOSPC, true, "F6422: CLOSE(out.txc)\r\n- no space left on disk", 0},
      {8, 126, 1023, EIO, false, "F6421: CLOSE(out.txc)\r\n- write refused", 0},
      // Exactly two blocks: the ninth record makes the first one due.
      {16, 126, 500, EIO, false, "F6421: WRITE(out.txc)\r\n- write refused", 0},
      {16, 126, 1023, ENOSPC, true, "F6422: WRITE(out.txc)\r\n- no space left on disk", 1023},
      {16, 126, 1024, EIO, false, "F6421: CLOSE(out.txc)\r\n- write refused", 1024},
      {16, 126, 2047, ENOSPC, true, "F6422: CLOSE(out.txc)\r\n- no space left on disk", 2047},
  };
  for (std::size_t size : kFileBufferSizes) {
    for (const Case& c : cases) {
      FakePlatform platform;
      platform.FailAt(CallKind::kWrite, "out.txc", c.offset, c.error, c.partial);
      EXPECT_EQ(1, RunOn(
                       platform,
                       [&](TextIo& io) {
                         io.Open(8, "out.txc");
                         std::string record(static_cast<std::size_t>(c.length), 'w');
                         for (int i = 0; i < c.count; ++i) WriteText(io, 8, record);
                         io.Close(8);
                       },
                       size));
      std::string where = std::to_string(c.count) + " records of " + std::to_string(c.length) +
                          ", at " + std::to_string(c.offset) + ", buffer " + std::to_string(size);
      EXPECT_EQ("\r\nrun-time error " + c.report + "\r\n", platform.errors) << where;
      EXPECT_EQ(Expected(c.count, c.length).substr(0, c.kept), platform.files["out.txc"].data)
          << where;
      // Holds for failures in a write and in the close alike: neither may leave the handle open.
      EXPECT_EQ(0, platform.OpenHandleCount()) << where;
    }
  }
}

TEST(WriteRecordTest, TheDueBlocksGoAheadOfAReport) {
  // 2500 bytes are written, then the program meets a lack of memory: the two whole
  // blocks go to the file before the report, and its failure is the one reported.
  for (std::size_t size : kFileBufferSizes) {
    for (bool refused : {false, true}) {
      FakePlatform platform;
      // Offset 1500 lies in the second block, so the first block is kept and the refused write
      // takes the place of the memory failure in the report.
      if (refused) platform.FailAt(CallKind::kWrite, "out.txc", 1500, EACCES, false);
      EXPECT_EQ(1, RunOn(
                       platform,
                       [&](TextIo& io) {
                         io.Open(8, "out.txc");
                         for (int i = 0; i < 25; ++i) WriteText(io, 8, std::string(98, 'w'));
                         // Thrown by the program itself, outside any operation, so the report has
                         // no operation part. The channel is still open at this point.
                         throw std::bad_alloc();
                       },
                       size));
      std::size_t writtenBeforeReport = 0;
      for (const FakePlatform::Call& call : platform.calls) {
        // Counts only the writes to the file made ahead of the first call on stderr, which shows
        // the order of the two. The final contents could not show it.
        if (call.name == "stderr") break;
        if (call.kind == CallKind::kWrite && call.name == "out.txc")
          writtenBeforeReport += call.size;
      }
      std::string where = "buffer " + std::to_string(size) + (refused ? ", refused" : "");
      if (refused) {
        EXPECT_EQ("\r\nrun-time error F6421: WRITE(out.txc)\r\n- write refused\r\n",
                  platform.errors)
            << where;
        EXPECT_EQ(Expected(25, 98).substr(0, 1024), platform.files["out.txc"].data) << where;
      } else {
        EXPECT_EQ("\r\nrun-time error F6700\r\n- not enough memory\r\n", platform.errors) << where;
        EXPECT_EQ(2048u, writtenBeforeReport) << where;
        // The last 452 bytes are not due before the report but must still arrive, so the file ends
        // up with all 2500.
        EXPECT_EQ(Expected(25, 98), platform.files["out.txc"].data) << where;
      }
    }
  }
}

// The two records take 15 bytes, less than a block, and channel 8 is never closed by the program.
// They can reach the file only when the channels are closed after the failed console read.
TEST(WriteRecordTest, PendingOutputReachesItsFileAfterAFailure) {
  FakePlatform platform;
  platform.input = "";  // the console read meets the end of the input
  int status = RunOn(platform, [&](TextIo& io) {
    io.Open(8, "out.txc");
    WriteText(io, 8, "first");
    WriteText(io, 8, "second");
    std::string_view answer;
    answer = io.ReadField(kDefaultConsole, std::string_view::npos);
  });
  EXPECT_EQ(1, status);
  // The report names the console, where the failure was met, and not the file whose output is
  // still pending.
  EXPECT_EQ("\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n",
            platform.errors);
  EXPECT_EQ("first\r\nsecond\r\n", platform.files["out.txc"].data);
  EXPECT_EQ(0, platform.OpenHandleCount());
}

TEST(WriteRecordTest, AFailedCloseIsReportedOnceAndTheOtherChannelsStillClose) {
  FakePlatform platform;
  platform.files["in.tex"].data = "x\r\n";
  // The 9 bytes of "pending\r\n" stay in the buffer until the channels close, so the first write
  // to the file happens there and its failure is a CLOSE.
  platform.FailNth(CallKind::kWrite, "out.txc", 1, ENOSPC);
  int status = RunOn(platform, [&](TextIo& io) {
    io.Open(7, "in.tex");
    io.Open(8, "out.txc");
    WriteText(io, 8, "pending");
  });
  EXPECT_EQ(1, status);
  // Comparing the whole error text shows that there is one report and no second one for the same
  // channel.
  EXPECT_EQ("\r\nrun-time error F6422: CLOSE(out.txc)\r\n- no space left on disk\r\n",
            platform.errors);
  // Both files were open when the run ended, so zero means that the failure on one did not keep
  // the other from closing.
  EXPECT_EQ(0, platform.OpenHandleCount());
}

TEST(WriteRecordTest, ARefusedCutOrCloseIsReported) {
  struct Case {
    std::string name;
    FakePlatform::File existing;
    bool closeFails;
    std::string report;
    std::string kept;
  };
  // In the first case the cut before the first record is refused, so the failure belongs to WRITE
  // and the old contents survive. In the second the file exists but is empty; the record is
  // written in full before the platform's close fails, so "www\r\n" stays although the run reports
  // a failure.
  const Case cases[] = {
      {"a read-only file",
       {"keep\r\n", false, true},
       false,
       "F6421: WRITE(out.txc)\r\n- write refused",
       "keep\r\n"},
      {"a failed platform close", {}, true, "F6421: CLOSE(out.txc)\r\n- write refused", "www\r\n"},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    platform.files["out.txc"] = c.existing;
    // EIO has no case of its own in WriteFailureCause, so it comes out as F6421.
    if (c.closeFails) platform.FailNth(CallKind::kClose, "out.txc", 1, EIO);
    EXPECT_EQ(1, WriteRecords(platform, 1, 3)) << c.name;
    EXPECT_EQ("\r\nrun-time error " + c.report + "\r\n", platform.errors) << c.name;
    EXPECT_EQ(c.kept, platform.files["out.txc"].data) << c.name;
    EXPECT_EQ(0, platform.OpenHandleCount()) << c.name;
  }
}

TEST(WriteRecordTest, TheFirstWriteCutsTheFileAtWhatHasBeenRead) {
  // With 1024 bytes the buffer can take in the whole 17-byte file at once, far past the first
  // line. With 3 the line "one\r\n" itself spans more than one filling. The cut must fall at 5
  // both times.
  for (std::size_t bufferSize : {std::size_t{1024}, std::size_t{3}}) {
    FakePlatform platform;
    platform.files["both.tex"].data = "one\r\ntwo\r\nthree\r\n";
    EXPECT_EQ(0, RunOn(
                     platform,
                     [](TextIo& io) {
                       io.Open(7, "both.tex");
                       std::string line;
                       ReadWholeLine(io, 7, &line);
                       // The first write on a channel that has been read: it drops "two" and
                       // "three" from the file and puts the new record at offset 5, right after
                       // the line that was read.
                       WriteText(io, 7, "new");
                       io.Close(7);
                     },
                     bufferSize));
    EXPECT_EQ("one\r\nnew\r\n", platform.files["both.tex"].data)
        << "the bytes the read took from the platform ahead of its line are not kept, buffers of "
        << bufferSize;
  }
}

}  // namespace
}  // namespace textio
