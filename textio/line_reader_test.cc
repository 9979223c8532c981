// SPDX-License-Identifier: MIT
#include "textio/line_reader.h"

#include <gtest/gtest.h>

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
  for (std::size_t offset = 0; offset <= line.size() + 64; ++offset) {
    std::uint64_t expectedBits = 0;
    std::vector<std::uint64_t> expectedSingles(names.singles().size());
    for (std::size_t j = 0; j < 64 && offset + j < line.size(); ++j) {
      const char c = line.view()[offset + j];
      if (names.counted().find(c) != std::string_view::npos) expectedBits |= std::uint64_t{1} << j;
      for (std::size_t k = 0; k < names.singles().size(); ++k) {
        if (names.singles()[k] == c) expectedSingles[k] |= std::uint64_t{1} << j;
      }
    }
    ASSERT_EQ(expectedBits, line.CountedBits(offset)) << where << " offset " << offset;
    for (std::size_t k = 0; k < names.singles().size(); ++k) {
      ASSERT_EQ(expectedSingles[k], line.SingleBits(k, offset)) << where << " offset " << offset;
    }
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
  const ByteNames names(std::string("\xe4\xdf\0b\xe4", 5), "%\\a");
  for (std::size_t size : {1, 3, 64, 65, 1024}) {
    for (std::size_t keep : {kWhole, std::size_t{5}}) {
      int lines = 0;
      ForEachLine(
          contents, size, keep, false,
          [&](const Line& line) {
            ExpectMasksOf(line, names,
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

}  // namespace
}  // namespace textio
