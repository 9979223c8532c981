// SPDX-License-Identifier: MIT
#include "textio/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "textio/testing/fake_platform.h"

namespace textio {
namespace {

using Lines = std::vector<std::string>;

constexpr std::size_t kWhole = std::string::npos;

// Reads every line of `contents` through a buffer of `size` bytes, keeping at most
// `keep` bytes of each, and calls `visit` with each.
template <typename Visit>
void ForEachLine(const std::string& contents, std::size_t size, std::size_t keep,
                 bool ctrlZEndsInput, Visit&& visit, const ByteNames& names = {}) {
  FakePlatform platform;
  platform.files["in.tex"].data = contents;
  Handle handle = kNoHandle;
  ASSERT_EQ(0, platform.Open("in.tex", Access::kReadOnly, false, &handle));
  SlackBuffer buffer(size);
  LineReader reader(platform, handle, buffer, size, ctrlZEndsInput);
  reader.Name(names);
  const Operation reading{OperationKind::kRead, "in.tex"};
  for (Line line; reader.NextLine(&line, keep, [&] { return reading; });) {
    visit(line);
  }
  platform.Close(handle);
}

Lines ReadAll(const std::string& contents, std::size_t size = kFileBufferSize,
              std::size_t keep = kWhole, bool ctrlZEndsInput = false) {
  Lines lines;
  ForEachLine(contents, size, keep, ctrlZEndsInput,
              [&](const Line& line) { lines.emplace_back(line.view()); });
  return lines;
}

TEST(LineReaderTest, LineEndsAndTheEndOfTheText) {
  struct Case {
    std::string contents;
    Lines lines;
  };
  // Contents with a 0x00 byte are built with an explicit length, as a plain literal would end at
  // that byte. In "a\rb\nc\n" the first line's data ends at the carriage return, so b is consumed
  // and dropped. The 0x1A of "a\x1a\r" stays because a carriage return follows it, while the run
  // in "ab\x1a\x1a" reaches the end of the stream and goes. \x62 is the letter b, which after \x1a
  // would be read as one more hex digit.
  const Case cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"\n\n", {"", ""}},
      {"a\rb\nc\n", {"a", "c"}},
      {"a\rb\rc", {"a"}},
      {std::string("\x1a\x1a\0", 3), {}},
      {"a\n\x1a", {"a"}},
      {std::string("a\n\0\x1a\0", 5), {"a"}},
      {"ab\x1a\x1a", {"ab"}},
      {"a\x1a\n", {"a\x1a"}},
      {"a\x1a\r", {"a\x1a"}},
      {"a\x1a\r\n", {"a\x1a"}},
      {"a\r", {"a"}},
      {std::string("a\x1a\r\0", 4), {"a\x1a"}},
      {"a\x1a\x62", {"a\x1a\x62"}},
      {"a\n\x1ax", {"a", "\x1ax"}},
      {std::string("a\n\0\n", 4), {"a", std::string(1, '\0')}},
      // Padding that text, a carriage return or a line feed follows is text.
      {std::string("a\0\x1a\0\0b", 6), {std::string("a\0\x1a\0\0b", 6)}},
      {std::string("a\0\x1a\0\r\0\0", 7), {std::string("a\0\x1a\0", 4)}},
      {std::string("\0\0\x1a\r", 4), {std::string("\0\0\x1a", 3)}},
      {std::string("\0\x1a\x1a\n\0", 5), {std::string("\0\x1a\x1a", 3)}},
      {std::string("a\0\0\xe4\0", 5), {std::string("a\0\0\xe4", 4)}},
      {"\t x \n", {"\t x "}},
  };
  for (const Case& c : cases) {
    // In the smallest buffers most lines cross a refill and are gathered piece by piece; 1024
    // bytes hold each of these contents whole, so a line with a line feed is handed out as a view.
    // Both ways must give the same lines.
    for (std::size_t size : {1, 2, 3, 4, 1024}) {
      EXPECT_EQ(c.lines, ReadAll(c.contents, size)) << c.contents << " in buffers of " << size;
    }
  }
}

TEST(LineReaderTest, EveryEdgeOfASmallBuffer) {
  // Line feeds, carriage returns and padding at each offset of 4-byte chunks.
  const std::string pieces[] = {"ab",
                                "\r",
                                "\n",
                                "\r\n",
                                "cdefg",
                                "\x1a",
                                std::string(1, '\0'),
                                "h\rij",
                                "",
                                std::string("\0\0\x1a\x1a\x1a\0", 6),
                                "\xe4"};
  std::string contents;
  for (int round = 0; round < 40; ++round) {
    for (const std::string& piece : pieces) {
      contents += piece;
      // The contents so far are read as a whole stream after each piece, so padding is first at
      // the end, where it is dropped, and later has other bytes behind it. The read through the
      // default buffer is the yardstick.
      ASSERT_EQ(ReadAll(contents), ReadAll(contents, 4)) << contents.size();
    }
  }
}

TEST(LineReaderTest, ChunkBoundaries) {
  struct Case {
    std::string name;
    std::string contents;
    Lines lines;
  };
  const std::string full(1024, 'a');
  // The 0x1A is byte 1023, the last of the first 1024, and the b behind it makes it text. Without
  // its line feed the line has 1023 + 1 + 1 = 1025 bytes, which the substr below takes.
  const std::string inside = std::string(1023, 'a') + "\x1a" + "b\n";
  const Case cases[] = {
      {"a last line without line end filling a chunk", full, {full}},
      {"a line feed just after a full chunk", full + "\nb", {full, "b"}},
      {"a line feed at the end of a chunk",
       std::string(1023, 'a') + "\nb\n",
       {std::string(1023, 'a'), "b"}},
      {"padding across a chunk boundary",
       std::string(1020, 'a') + std::string(10, '\x1a'),
       {std::string(1020, 'a')}},
      {"0x1A at a chunk boundary", inside, {inside.substr(0, 1025)}},
      {"padding of several chunks", "x\n" + std::string(3000, '\0'), {"x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.lines, ReadAll(c.contents)) << c.name;
}

TEST(LineReaderTest, LongLinesAreHeldWhole) {
  std::string longLine(5000, 'l');
  EXPECT_EQ((Lines{longLine, "short"}), ReadAll(longLine + "\r\nshort\r\n"));
}

TEST(LineReaderTest, AReadForAFieldKeepsAtMostItsLength) {
  struct Case {
    std::string contents;
    std::size_t keep;
    bool ctrlZEndsInput;
    Lines lines;
  };
  // With a `keep` of 0 a line is still handed out, empty. In the first 0x1A case that byte is the
  // last before the line feed, so neither abc nor z comes out; in the second, def follows it and
  // the input goes on.
  const Case cases[] = {
      {"abcdef\nxy\n", 3, false, {"abc", "xy"}},
      {"abcdef\nxy\n", 0, false, {"", ""}},
      {"ab\rcdef\nxy\n", 5, false, {"ab", "xy"}},
      {std::string(3000, 'n') + "\r\nyes\r\n", 256, false, {std::string(256, 'n'), "yes"}},
      // The rest of the line still decides where the input ends.
      {"abcdef\x1a\nz\n", 3, true, {}},
      {"abc\x1a"
       "def\nz\n",
       3,
       true,
       {"abc", "z"}},
      {"abcdef" + std::string(2000, '\x1a'), 3, false, {"abc"}},
  };
  for (const Case& c : cases) {
    for (std::size_t size : {1, 2, 4, 64, 1024}) {
      EXPECT_EQ(c.lines, ReadAll(c.contents, size, c.keep, c.ctrlZEndsInput))
          << c.contents.substr(0, 20) << " keeping " << c.keep << " in buffers of " << size;
    }
  }
}

// What a line's masks say, against a walk over its bytes: its counted bytes,
// their count and the runs between them, each single byte, its high bytes.
void ExpectMasksOf(const Line& line, const ByteNames& names, const std::string& where) {
  std::string runs;
  std::string counted;
  line.ForEachRun(
      line.size(), [&](SlackText run) { runs += run.view(); },
      [&](char c) {
        counted += c;
        runs += '#';
      });
  std::string expectedRuns;
  std::string expectedCounted;
  bool high = false;
  for (char c : line.view()) {
    bool isCounted = names.counted().find(c) != std::string_view::npos;
    expectedRuns += isCounted ? '#' : c;
    if (isCounted) expectedCounted += c;
    high = high || static_cast<unsigned char>(c) > 0x7F;
  }
  ASSERT_EQ(expectedRuns, runs) << where;
  ASSERT_EQ(expectedCounted, counted) << where;
  ASSERT_EQ(expectedCounted.size(), line.counted()) << where;
  ASSERT_EQ(high, line.HasHighByte()) << where;
  // A mark: a byte that stands alone, or a lead that a follower follows. The byte
  // after the line's last lies outside it: a lead there is found or not.
  auto in = [](std::string_view bytes, char c) { return bytes.find(c) != std::string_view::npos; };
  const std::string_view data = line.view();
  bool marked = false;
  bool leadAtEnd = false;
  for (std::size_t at = 0; at < data.size(); ++at) {
    const bool lead = in(names.lead(), data[at]);
    marked = marked || in(names.alone(), data[at]) ||
             (lead && at + 1 < data.size() && in(names.followers(), data[at + 1]));
    leadAtEnd = lead && at + 1 == data.size() && !names.followers().empty();
  }
  if (marked || !leadAtEnd) {
    ASSERT_EQ(marked, line.HoldsMark()) << where;
  }
  for (std::size_t offset = 0; offset <= line.size() + 64; ++offset) {
    std::uint64_t expectedBits = 0;
    for (std::size_t j = 0; j < 64 && offset + j < line.size(); ++j) {
      if (in(names.counted(), data[offset + j])) expectedBits |= std::uint64_t{1} << j;
    }
    ASSERT_EQ(expectedBits, line.CountedBits(offset)) << where << " offset " << offset;
  }
}

TEST(LineReaderTest, EveryLineGivesWhatItsMasksSayThroughEveryBuffer) {
  std::mt19937 random(2025);
  const std::string alphabet = std::string("ab \xe4\xdf\x7f\x80\xff\r\0\x1a\0\x1a%\\", 15);
  std::string contents;
  for (int line = 0; line < 60; ++line) {
    std::size_t length = random() % 8 == 0 ? 200 + random() % 300 : random() % 40;
    for (std::size_t i = 0; i < length; ++i) contents += alphabet[random() % alphabet.size()];
    contents += random() % 3 == 0 ? "\r\n" : "\n";
  }
  const ByteNames names(std::string("\xe4\xdf\0b\xe4", 5), {"%", "\\", "a"});
  for (std::size_t size : {1, 3, 64, 65, 1024}) {
    for (std::size_t keep : {kWhole, std::size_t{5}}) {
      int lines = 0;
      ForEachLine(
          contents, size, keep, false,
          [&](const Line& line) {
            ExpectMasksOf(
                line, names,
                "line " + std::to_string(lines) + " in buffers of " + std::to_string(size));
            ++lines;
          },
          names);
      EXPECT_EQ(60, lines);
    }
  }
}

// Lines of every length up to three mask words, starting at every offset of a word,
// between lines of high bytes alone: a line has a high byte only when one of its own
// bytes is: its first, its last, or, in a line of more than two words, its middle
// one, which lies in neither its first word nor its last (64 bytes at most each).
TEST(LineReaderTest, AHighByteCountsOnlyInItsOwnLine) {
  std::string contents;
  std::vector<bool> expected;
  auto add = [&](const std::string& line, bool high) {
    contents += line + '\n';
    expected.push_back(high);
  };
  for (std::size_t offset = 0; offset < 64; ++offset) {
    for (std::size_t length : {1, 2, 62, 63, 64, 65, 127, 128, 129, 191, 192, 193}) {
      add(std::string(offset, '\xe4'), offset > 0);
      const std::string plain(length, 'a');
      add(plain, false);
      add('\xfc' + plain.substr(1), true);
      add(std::string(offset, '\x80'), offset > 0);
      add(plain.substr(1) + '\xdf', true);
      if (length > 2 * 64)
        add(plain.substr(0, length / 2) + '\xf6' + plain.substr(length / 2 + 1), true);
    }
  }
  for (std::size_t size : {64, 1024, 1 << 20}) {
    std::size_t index = 0;
    ForEachLine(contents, size, kWhole, false, [&](const Line& line) {
      ASSERT_LT(index, expected.size());
      ASSERT_EQ(expected[index], line.HasHighByte())
          << "line " << index << " in buffers of " << size;
      ++index;
    });
    EXPECT_EQ(expected.size(), index);
  }
}

// The lines of `contents` split the plain way, byte by byte: each ends at its line
// feed, a last one without it as if it had it, and its data ends at its first
// carriage return. The contents end in no padding.
Lines SplitPlainly(const std::string& contents) {
  Lines lines;
  std::string line;
  bool inData = true;
  for (char c : contents) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
      inData = true;
    } else if (c == '\r') {
      inData = false;
    } else if (inData) {
      line += c;
    }
  }
  if (!line.empty() || !inData) lines.push_back(line);
  return lines;
}

// A line read, with what its masks say.
struct ReadLine {
  std::string data;
  std::size_t counted;
  bool operator==(const ReadLine&) const = default;
};

// Reads every line of `contents` whole through a buffer of `size` bytes under
// `names`, as a run of lines does: the lines that the buffer holds whole a batch at
// a time, the others one by one. Calls `visit(line, inBatch)` with each, and
// whether a batch gave it.
template <typename Visit>
void ForEachLineInBatches(const std::string& contents, std::size_t size, const ByteNames& names,
                          Visit&& visit) {
  FakePlatform platform;
  platform.files["in.tex"].data = contents;
  Handle handle = kNoHandle;
  ASSERT_EQ(0, platform.Open("in.tex", Access::kReadOnly, false, &handle));
  SlackBuffer buffer(size);
  LineReader reader(platform, handle, buffer, size, false);
  reader.Name(names);
  const Operation reading{OperationKind::kRead, "in.tex"};
  Line line;
  for (;;) {
    LineBatch batch;
    if (reader.NextBatch(&batch)) {
      batch.ForEach([&](const Line& batched) { visit(batched, true); });
      reader.EndBatch();
      continue;
    }
    if (!reader.NextLine(&line, kWhole, [&] { return reading; })) break;
    visit(line, false);
  }
  platform.Close(handle);
}

// Lines of every length from 1 to 193 bytes, three mask words and one byte,
// starting at every offset of a word: short filler lines, from none to many, take
// each there. The counted and mark bytes lie at a line's first byte and its
// last, in the middle word of a line of more than two words, or on either side of
// the edges between its words, some of them pairs of mark bytes. Lines end in a
// line feed, a carriage return and line feed, or a lone carriage return with bytes
// after it up to the line feed, counted ones among them, which the line leaves
// out. Read a line at a time and a batch at a time, through buffers of one mask
// word and of many, every line is the plain split's and its masks say what its
// bytes are.
TEST(LineReaderTest, EveryLengthAtEveryOffsetOfAWordAlikeLineByLineAndInBatches) {
  // The marks: a '%', or a backslash before a 'v'.
  const ByteNames names("\xe4\xdf#", {"%", "\\", "v"});
  const std::string counted = "\xe4\xdf#";
  const std::string marks = "%\\v";
  const std::string ends[] = {"\n", "\r\n", "\r#\xe4 tail%\n", "\r\r\n", "\r\n", "\n"};
  std::string contents;
  std::vector<bool> fillers;  // of each line, whether it is a filler
  std::size_t round = 0;
  for (std::size_t length = 1; length <= 193; ++length) {
    for (std::size_t offset = 0; offset < 64; ++offset, ++round) {
      // The filler: short lines from the text's end to a line feed just before
      // `offset`, from none to many in a word, so that a word holds from one line
      // feed to dozens.
      for (std::size_t filler = (offset + 128 - contents.size() % 64) % 64, next = round;
           filler > 0; ++next) {
        std::string fill(std::min(next % 5, filler - 1), 'f');
        if (fill.size() > 2) fill[1] = counted[next % counted.size()];
        contents += fill + '\n';
        filler -= fill.size() + 1;
        fillers.push_back(true);
      }
      std::string line(length, 'a');
      for (std::size_t i = 0; i < length; i += 7) line[i] = ' ';
      // The bytes of the line's first and second mask words around their edges.
      const std::size_t edge = 64 - offset;
      const std::size_t nextEdge = 128 - offset;
      auto put = [&](std::size_t at, const std::string& kinds, std::size_t which) {
        if (at < length) line[at] = kinds[which % kinds.size()];
      };
      switch (round % 7) {
        case 0:
          put(0, counted, round);
          put(length - 1, counted, round + 1);
          if (length > 128) put(length / 2, counted, round + 2);
          break;
        case 1:
          put(0, marks, round);
          put(length - 1, marks, round + 1);
          if (length > 128) put(length / 2, marks, round + 2);
          break;
        case 2:
          put(edge - 1, counted, round);
          put(edge, marks, round);
          put(nextEdge - 1, marks, round + 1);
          put(nextEdge, counted, round + 1);
          break;
        case 3:
          put(edge - 1, marks, round);
          put(edge, counted, round);
          put(nextEdge - 1, counted, round + 1);
          put(nextEdge, marks, round + 1);
          if (length > 128) put(length - 1, counted, round + 2);
          break;
        case 4:
          // Pairs of single bytes across the edges.
          put(edge - 1, marks, round);
          put(edge, marks, round + 1);
          put(nextEdge - 1, marks, round + 2);
          put(nextEdge, marks, round);
          break;
        default:
          break;  // nothing named
      }
      contents += line + ends[round % std::size(ends)];
      fillers.push_back(false);
    }
  }
  const Lines expected = SplitPlainly(contents);
  ASSERT_EQ(fillers.size(), expected.size());
  for (std::size_t size : {64, 1024, 4096, 256 * 1024}) {
    std::vector<ReadLine> byLine;
    std::vector<ReadLine> inBatches;
    auto check = [&](std::vector<ReadLine>& read, const char* way) {
      return [&read, &expected, &fillers, &names, size, way](const Line& line) {
        // The first fault is told; the lines after it would only echo it.
        if (::testing::Test::HasFatalFailure()) return;
        const std::string where = std::string(way) + ", line " + std::to_string(read.size()) +
                                  " in buffers of " + std::to_string(size);
        ASSERT_LT(read.size(), expected.size()) << where;
        ASSERT_EQ(expected[read.size()], line.view()) << where;
        if (fillers[read.size()]) {
          // Of a filler, its count alone.
          std::size_t count = 0;
          for (char c : line.view()) count += names.counted().find(c) != std::string_view::npos;
          ASSERT_EQ(count, line.counted()) << where;
        } else {
          ExpectMasksOf(line, names, where);
        }
        read.push_back({std::string(line.view()), line.counted()});
      };
    };
    ForEachLine(contents, size, kWhole, false, check(byLine, "line by line"), names);
    std::size_t batched = 0;
    ForEachLineInBatches(
        contents, size, names,
        [&, visit = check(inBatches, "in batches")](const Line& line, bool inBatch) {
          batched += inBatch;
          visit(line);
        });
    EXPECT_EQ(expected.size(), byLine.size()) << size;
    EXPECT_EQ(byLine, inBatches) << size;
    // A buffer of many lines hands most of them out in batches.
    if (size > 64) {
      EXPECT_GT(batched, expected.size() / 2) << size;
    }
  }
}

// Lines longer than a listing's blocks, so that a listing holds one line feed or
// none, and now and then a short one: each line's counts start after the line
// feed before it, wherever that was listed, line by line and in batches.
TEST(LineReaderTest, LinesLongerThanAListingCountFromTheLineFeedBeforeThem) {
  const ByteNames names("\xe4#", {"%", "\\", "v"});
  const std::string named = "\xe4#%";
  std::mt19937 random(4096);
  std::string contents;
  std::size_t count = 0;
  for (int round = 0; round < 40; ++round, ++count) {
    const std::size_t length = round % 4 != 3 ? 4000 + random() % 5000 : random() % 70;
    std::string line(length, 'a');
    for (std::size_t k = 0; k < length; k += 1 + random() % 300) line[k] = named[random() % 3];
    contents += line + (round % 3 == 0 ? "\r\n" : "\n");
  }
  const Lines expected = SplitPlainly(contents);
  for (std::size_t size : {16 * 1024, 256 * 1024}) {
    std::size_t read = 0;
    auto check = [&](const Line& line) {
      const std::string where =
          "line " + std::to_string(read) + " in buffers of " + std::to_string(size);
      ASSERT_LT(read, expected.size()) << where;
      ASSERT_EQ(expected[read], line.view()) << where;
      ExpectMasksOf(line, names, where);
      ++read;
    };
    ForEachLine(contents, size, kWhole, false, check, names);
    EXPECT_EQ(count, read) << size;
    read = 0;
    ForEachLineInBatches(contents, size, names, [&](const Line& line, bool) { check(line); });
    EXPECT_EQ(count, read) << size;
  }
}

}  // namespace
}  // namespace textio
