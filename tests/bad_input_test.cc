// SPDX-License-Identifier: MIT
// Input that is not what a LaTeX source should be: binary bytes, odd line ends, a
// line of 100 MB, names beyond ASCII.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>

#include "tests/process.h"
#include "tests/screen.h"

namespace tests {
namespace {

class BadInputTest : public ::testing::Test {
 protected:
  void SetUp() override { folder.Write("kolvane.cfg", kLatin1Configuration); }

  // Converts `contents` as in.tex and returns in.txc.
  std::string Convert(const std::string& contents) {
    folder.Write("in.tex", contents);
    Outcome outcome = RunProgram({ProgramUnderTest(), folder.path(), "in\nn\n", {}});
    EXPECT_EQ(0, outcome.status);
    EXPECT_EQ("", outcome.errors);
    return folder.Read("in.txc");
  }

  ScratchFolder folder;
};

TEST_F(BadInputTest, ControlBytesAndLineEnds) {
  struct Case {
    std::string contents;
    std::string output;
  };
  const Case cases[] = {
      {std::string("a\0b\r\n\x1a\x1a", 7), std::string("a\0b\r\n", 5)},
      {"x\x1ay\r\n\x1a", "x\x1ay\r\n"},
      {std::string("end\r\n\0\0\0", 8), "end\r\n"},
      {"one\rtwo\rthree\r", "one\r\n"},
      {"\r\n\r\n", "\r\n\r\n"},
      {"last line without an end", "last line without an end\r\n"},
      {"\xe4\x1a", "{\\\"a}\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.output, Convert(c.contents));
}

TEST_F(BadInputTest, RandomBytes) {
  std::mt19937 random(7);
  std::string contents;
  for (int i = 0; i < 200000; ++i) contents.push_back(static_cast<char>(random() % 256));
  std::string output = Convert(contents);
  ASSERT_FALSE(output.empty());
  EXPECT_EQ("\r\n", output.substr(output.size() - 2));
  // Every configured byte was replaced, and the converted text holds the rest.
  for (char c : {'\xe4', '\xf6', '\xfc', '\xdf', '\xc4', '\xd6', '\xdc'}) {
    EXPECT_EQ(std::string::npos, output.find(c));
  }
}

TEST_F(BadInputTest, OneLineOf100Megabytes) {
  const std::size_t size = 100u << 20;
  {
    std::string contents(size, 'x');
    for (std::size_t at = 3; at < size; at += 7) contents[at] = '\xdf';
    folder.Write("in.tex", contents);
  }
  Outcome outcome = RunProgram({ProgramUnderTest(), folder.path(), "in\nn\n", {}});
  EXPECT_EQ(0, outcome.status);
  EXPECT_EQ("", outcome.errors);
  // The line and its conversion are held once each, the conversion in the room it
  // takes: memory follows the line, by a small factor (about 3 in a release build,
  // with room for the sanitizers' own).
  EXPECT_LT(outcome.peakKiB, 6 * static_cast<long>(size >> 10)) << outcome.peakKiB << " KiB";
  std::string output = folder.Read("in.txc");
  std::size_t replacements = (size - 3 + 6) / 7;
  std::size_t converted = size + 4 * replacements;
  // No blank anywhere: the budget runs out in the first piece, the second takes the
  // rest of the text, and a piece of blanks ends the line.
  EXPECT_EQ(converted + 59 + 3 * 2, output.size());
  EXPECT_EQ("xxx{\\ss}xxx", output.substr(0, 11));
}

// Writes `prefix`, `count` bytes of `pattern` repeated and `suffix` to the file
// `name` of `folder`, a piece at a time, so that no large text is in the memory of
// this process.
void WriteLongLine(const ScratchFolder& folder, const std::string& name, const std::string& prefix,
                   const std::string& pattern, std::size_t count, const std::string& suffix) {
  std::ofstream file(folder.path() + "/" + name, std::ios::binary | std::ios::trunc);
  file << prefix;
  std::string piece;
  while (piece.size() < (1 << 20)) piece += pattern;
  for (std::size_t written = 0; written < count; written += piece.size()) {
    file.write(piece.data(), static_cast<std::streamsize>(std::min(piece.size(), count - written)));
  }
  file << suffix;
  ASSERT_TRUE(file.good()) << name;
}
void WriteLongLine(const ScratchFolder& folder, const std::string& name, const std::string& prefix,
                   char c, std::size_t count, const std::string& suffix) {
  WriteLongLine(folder, name, prefix, std::string(1, c), count, suffix);
}

// Runs the program on the answers in the file `answers` of the folder, so that no
// copy of them is in the memory of this process when it starts the program.
Outcome RunOnAnswersFile(const ScratchFolder& folder) {
  return RunProgram(
      {"/bin/sh", folder.path(), "", {"-c", "exec \"$0\" <answers", ProgramUnderTest()}});
}

constexpr std::size_t kLongFieldLine = 200u << 20;
constexpr long kShortFieldMemoryKiB = 64 << 10;

TEST_F(BadInputTest, ATypedNameOf200MegabytesCostsWhatItKeeps) {
  folder.Write("in.tex", "x\n");
  // A typed name keeps its first 256 characters; an open uses 81 of them, so the
  // two names are one, as for any name of 79 characters or more.
  folder.Write("answers", std::string(300, 'n') + "\n");
  Outcome shortName = RunOnAnswersFile(folder);
  WriteLongLine(folder, "answers", "", 'n', kLongFieldLine, "\nn\n");
  Outcome longName = RunOnAnswersFile(folder);
  EXPECT_EQ(1, longName.status);
  EXPECT_EQ(shortName.errors, longName.errors);
  EXPECT_NE(std::string::npos, longName.errors.find("F6413")) << longName.errors;
  EXPECT_LT(longName.peakKiB, kShortFieldMemoryKiB) << longName.peakKiB << " KiB";
}

TEST_F(BadInputTest, AConfigurationLineOf200MegabytesCostsWhatItKeeps) {
  folder.Write("in.tex",
               "Gr\xf6\xdf"
               "e\n");
  // The configuration record keeps its first 19 columns.
  WriteLongLine(folder, "kolvane.cfg", std::string(kLatin1Configuration).substr(0, 19), 'x',
                kLongFieldLine, "\r\n");
  folder.Write("answers", "in\nn\n");
  Outcome longRecord = RunOnAnswersFile(folder);
  EXPECT_EQ(0, longRecord.status);
  EXPECT_EQ("", longRecord.errors);
  EXPECT_EQ("Gr{\\\"o}{\\ss}e\r\n", folder.Read("in.txc"));
  EXPECT_LT(longRecord.peakKiB, kShortFieldMemoryKiB) << longRecord.peakKiB << " KiB";
}

TEST_F(BadInputTest, PaddingOf200MegabytesAtTheEndCostsWhatItKeeps) {
  // A file that ends in a long run of 0x00 or 0x1A, after a last line without its
  // line end: the run is not text, and nothing of it is kept while it is read.
  WriteLongLine(folder, "in.tex", "first\nlast", '\0', kLongFieldLine, "");
  folder.Write("answers", "in\nn\n");
  Outcome zeros = RunOnAnswersFile(folder);
  EXPECT_EQ(0, zeros.status);
  EXPECT_EQ("first\r\nlast\r\n", folder.Read("in.txc"));
  EXPECT_LT(zeros.peakKiB, kShortFieldMemoryKiB) << zeros.peakKiB << " KiB";
  // Runs of both bytes.
  WriteLongLine(folder, "in.tex", std::string("last\0\x1a\0", 7), '\x1a', kLongFieldLine,
                std::string("\0\0\x1a", 3));
  Outcome mixed = RunOnAnswersFile(folder);
  EXPECT_EQ(0, mixed.status);
  EXPECT_EQ("last\r\n", folder.Read("in.txc"));
  EXPECT_LT(mixed.peakKiB, kShortFieldMemoryKiB) << mixed.peakKiB << " KiB";
}

// A bit for each byte of 200 MiB, and a mebibyte for the last chunk of them and
// the list of the chunks.
constexpr long kBitAByteKiB = (kLongFieldLine >> 10) / 8 + 1024;
// The most a process may take while it holds them: 2.6 MiB for a short file, and
// the bits.
constexpr long kBitAByteMemoryKiB = 32 << 10;
// A sanitized build's shadow and allocator take up to a half more of what the
// program allocates, beside the program's own memory.
constexpr bool kSanitized = TEXCHANGE_SANITIZED;

TEST_F(BadInputTest, AlternatingPaddingOf200MegabytesAtTheEndTakesABitAByte) {
  folder.Write("in.tex", "first\nlast");
  folder.Write("answers", "in\nn\n");
  const long shortFileKiB = RunOnAnswersFile(folder).peakKiB;
  const long mostKiB = kSanitized ? shortFileKiB + kBitAByteKiB * 3 / 2 : kBitAByteMemoryKiB;
  // 0x00 and 0x1A by turns, each a run of its own: the run lengths would take
  // more than the bytes.
  WriteLongLine(folder, "in.tex", "first\nlast", std::string("\0\x1a", 2), kLongFieldLine, "");
  Outcome alternating = RunOnAnswersFile(folder);
  EXPECT_EQ(0, alternating.status);
  EXPECT_EQ("", alternating.errors);
  EXPECT_EQ("first\r\nlast\r\n", folder.Read("in.txc"));
  EXPECT_LE(alternating.peakKiB, mostKiB) << alternating.peakKiB << " KiB";
  EXPECT_LE(alternating.peakKiB - shortFileKiB, kSanitized ? kBitAByteKiB * 3 / 2 : kBitAByteKiB)
      << alternating.peakKiB << " KiB, " << shortFileKiB << " KiB for the short file";
  // In pairs, after a line of text, with a single 0x1A at the end.
  WriteLongLine(folder, "in.tex", std::string("text\r\n\x1a\0", 8), std::string("\0\0\x1a\x1a", 4),
                kLongFieldLine, "\x1a");
  Outcome pairs = RunOnAnswersFile(folder);
  EXPECT_EQ(0, pairs.status);
  EXPECT_EQ("text\r\n", folder.Read("in.txc"));
  EXPECT_LE(pairs.peakKiB, mostKiB) << pairs.peakKiB << " KiB";
}

TEST_F(BadInputTest, NamesBeyondAscii) {
  std::string name =
      "Gr\xf6\xdf"
      "e \xe9t\xe9";
  folder.Write(name + ".tex", "\xfc\r\n");
  Outcome outcome = RunProgram({ProgramUnderTest(), folder.path(), name + "\nn\n", {}});
  EXPECT_EQ(0, outcome.status);
  EXPECT_EQ("{\\\"u}\r\n", folder.Read(name + ".txc"));
  EXPECT_NE(std::string::npos, outcome.output.find("Output is " + name + ".txc"));
}

}  // namespace
}  // namespace tests
