// SPDX-License-Identifier: MIT
#include "convert/dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "convert/testing/literal_oracle.h"
#include "tests/screen.h"
#include "textio/testing/fake_platform.h"

namespace convert {
namespace {

using textio::FakePlatform;

using tests::kLatin1Configuration;
using tests::Opening;
using tests::OutputIs;
// Runs the whole dialogue on a fake platform and compares the screen, the error text and the files
// left behind. The first tests fix single behaviours: prompts, answers, names, line numbers and
// ends of input. The random tests then build the expected output with the literal oracle and
// repeat the same source with many buffer sizes, once through files and once through the console.
// The last two tests call the name and answer helpers directly.
constexpr const char* kPrompt = tests::kNamePrompt;

// Supplies the Latin-1 configuration unless the test has set its own. The device buffer size comes
// first here, while RunOn takes the file buffer size first; the call below swaps them.
int RunDialogue(FakePlatform& platform, std::size_t deviceBufferSize = textio::kDeviceBufferSize,
                std::size_t fileBufferSize = textio::kFileBufferSize) {
  if (platform.files.count("kolvane.cfg") == 0) {
    platform.files["kolvane.cfg"].data = kLatin1Configuration;
  }
  return textio::RunOn(
      platform, [&](textio::TextIo& io) { ConversionDialogue(io, tests::kContact); },
      fileBufferSize, deviceBufferSize);
}

TEST(ConversionDialogueTest, ScreenThroughPipes) {
  FakePlatform platform;
  // The literal is split because a hex escape would otherwise take the letter e as another digit.
  platform.files["chap1.tex"].data =
      "Gr\xf6\xdf"
      "e\r\n";
  // Each pass takes two lines of input: a name, then the answer to the question.
  platform.input = "chap1\nn\n";
  EXPECT_EQ(0, RunDialogue(platform));
  EXPECT_EQ(
      Opening() + "\r\n" + kPrompt + "\r\n" + OutputIs("chap1.txc") + "\r\nOnce more(Y,N)?\r\n",
      platform.output);
  EXPECT_EQ("", platform.errors);
  EXPECT_EQ("Gr{\\\"o}{\\ss}e\r\n", platform.files["chap1.txc"].data);
}

TEST(ConversionDialogueTest, ScreenOnATerminal) {
  FakePlatform platform;
  // Both ends are terminals here, and each read takes its text from typedLines instead of the
  // input string.
  platform.inputIsTerminal = platform.outputIsTerminal = true;
  platform.files["a.tex"].data = "x\r\n";
  platform.files["b.tex"].data = "y\r\n";
  platform.typedLines = {"a\n", "y\n", "b\n", "n\n"};
  EXPECT_EQ(0, RunDialogue(platform));
  // A read ends the line before it; the record after a read needs no line end.
  EXPECT_EQ(Opening() + "\r\n" + kPrompt + "\r\n" + OutputIs("a.txc") + "\r\nOnce more(Y,N)?\r\n" +
                kPrompt + "\r\n" + OutputIs("b.txc") + "\r\nOnce more(Y,N)?\r\n",
            platform.output);
  EXPECT_EQ("x\r\n", platform.files["a.txc"].data);
  EXPECT_EQ("y\r\n", platform.files["b.txc"].data);
}

TEST(ConversionDialogueTest, AnswersThatGoOnAndAnswersThatStop) {
  struct Case {
    std::string answer;
    int passes;
  };
  // Only the first character counts, so "yes" goes on as "y" does, while a blank or a tab in front
  // of the y stops the dialogue.
  const Case cases[] = {
      {"Y", 2}, {"y", 2}, {"yes", 2}, {"Yes", 2}, {"n", 1},
      {"N", 1}, {"", 1},  {" y", 1},  {"x", 1},   {"\ty", 1},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    // The second name and the final n are there for every case; an answer that stops the dialogue
    // leaves them unread. Neither input file exists, which does not fail a pass.
    platform.input = "a\n" + c.answer + "\nb\nn\n";
    EXPECT_EQ(0, RunDialogue(platform)) << c.answer;
    // The file b.txc can only come from a second pass, so its presence tells whether the dialogue
    // went on.
    EXPECT_EQ(c.passes == 2, platform.files.count("b.txc") == 1) << "'" << c.answer << "'";
    std::size_t prompts = 0;
    // Searching again one byte after each match counts the prompts; find gives npos once none is
    // left.
    for (std::size_t at = 0; (at = platform.output.find(kPrompt, at)) != std::string::npos; ++at) {
      ++prompts;
    }
    EXPECT_EQ(static_cast<std::size_t>(c.passes), prompts);
  }
}

TEST(ConversionDialogueTest, TypedNames) {
  struct Case {
    std::string typed;
    std::string inputName;
    std::string shown;  // the name in "Output is "
  };
  // Leading blanks are still shown in the output name, though the file that is opened has none. A
  // typed ".tex" is kept and gets a second suffix.
  const Case cases[] = {
      {"chap1   ", "chap1.tex", "chap1.txc"},
      {"  chap1", "chap1.tex", "  chap1.txc"},
      {"", ".tex", ".txc"},
      {"   ", ".tex", ".txc"},
      {"Chap1.tex", "Chap1.tex.tex", "Chap1.tex.txc"},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    platform.input = c.typed + "\nn\n";
    EXPECT_EQ(0, RunDialogue(platform));
    EXPECT_EQ(1u, platform.files.count(c.inputName)) << c.typed;
    EXPECT_NE(std::string::npos, platform.output.find(OutputIs(c.shown))) << c.typed;
  }
}

TEST(ConversionDialogueTest, ConfigurationIsReadOnce) {
  FakePlatform platform;
  // Three passes, each with its own name, must still open the configuration a single time.
  platform.input = "a\ny\nb\ny\nc\nn\n";
  EXPECT_EQ(0, RunDialogue(platform));
  int opens = 0;
  for (const FakePlatform::Call& call : platform.calls) {
    if (call.kind == FakePlatform::CallKind::kOpen && call.name == "kolvane.cfg") ++opens;
  }
  EXPECT_EQ(1, opens);
}

TEST(ConversionDialogueTest, LineNumbersStartAgainForEveryFile) {
  FakePlatform platform;
  // A word of 120 letters holds no blank to split at, so the line draws a warning that shows its
  // number.
  std::string longWord(120, 'w');
  platform.files["a.tex"].data = "first\r\n" + longWord + "\r\n";
  platform.files["b.tex"].data = "one\r\n" + longWord + "\r\n";
  platform.input = "a\ny\nb\nn\n";
  EXPECT_EQ(0, RunDialogue(platform));
  std::string warning = "Please control Line Number           2";
  std::size_t first = platform.output.find(warning);
  ASSERT_NE(std::string::npos, first);
  // The search starts at the second file's name on the screen, so the first file's warning cannot
  // be found again. If numbering ran on across files, the long line of b.tex would be number 4 and
  // this search would fail.
  std::size_t second = platform.output.find(warning, platform.output.find("b.txc"));
  EXPECT_NE(std::string::npos, second);
  EXPECT_EQ(std::string::npos, platform.output.find("Line Number           3"));
}

TEST(ConversionDialogueTest, LinesWrittenAsTheyWereReadAreCountedInLineNumbers) {
  // Three lines go straight to the output, the fourth is converted, the fifth is
  // split with a warning; where an ASCII byte is configured, every line is converted.
  struct Row {
    std::string configuration;
    std::string output;
  };
  std::string longWord(120, 'w');
  // In the second row the letter o is the first configured byte, so "one" becomes the first
  // entry's sequence followed by "ne". The long line gives three records in both rows: its first
  // 19 letters, the other 101, and 59 blanks.
  const Row rows[] = {
      {kLatin1Configuration, "one\r\ntwo\r\nthree\r\nf{\\\"u}nf\r\n" + longWord.substr(0, 19) +
                                 "\r\n" + longWord.substr(19) + "\r\n" + std::string(59, ' ') +
                                 "\r\n"},
      {"o  \xf6  \xfc  \xdf  \xc4  \xd6  \xdc\r\n",
       "{\\\"a}ne\r\ntw{\\\"a}\r\nthree\r\nf{\\\"u}nf\r\n" + longWord.substr(0, 19) + "\r\n" +
           longWord.substr(19) + "\r\n" + std::string(59, ' ') + "\r\n"},
  };
  for (const Row& row : rows) {
    FakePlatform platform;
    platform.files["kolvane.cfg"].data = row.configuration;
    platform.files["a.tex"].data = "one\r\ntwo\r\nthree\r\nf\xfcnf\r\n" + longWord + "\r\n";
    platform.input = "a\nn\n";
    EXPECT_EQ(0, RunDialogue(platform));
    EXPECT_EQ(row.output, platform.files["a.txc"].data) << row.configuration;
    EXPECT_NE(std::string::npos, platform.output.find("Please control Line Number           5"))
        << row.configuration;
  }
}

TEST(ConversionDialogueTest, EmptyAndMissingInputFiles) {
  FakePlatform platform;
  platform.files["empty.tex"].data = "";
  // The older output shows whether opening alone changes a file: with no line to convert, its
  // contents must stay.
  platform.files["empty.txc"].data = "older output\r\n";
  platform.input = "empty\ny\nmissing\nn\n";
  EXPECT_EQ(0, RunDialogue(platform));
  EXPECT_EQ("older output\r\n", platform.files["empty.txc"].data) << "nothing was written";
  EXPECT_EQ("", platform.files["missing.tex"].data);
  EXPECT_EQ("", platform.files["missing.txc"].data);
}

TEST(ConversionDialogueTest, EndOfInputAtEitherPrompt) {
  // The empty input ends at the name prompt. The other one ends at the answer, after a full pass,
  // and gives the same report.
  for (std::string input : {"", "a\n"}) {
    FakePlatform platform;
    platform.files["a.tex"].data = "\xe4\r\n";
    platform.input = input;
    EXPECT_EQ(1, RunDialogue(platform));
    EXPECT_EQ("\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n",
              platform.errors);
    // A run that stops with an error must still leave no file open.
    EXPECT_EQ(0, platform.OpenHandleCount());
    if (!input.empty()) {
      EXPECT_EQ("{\\\"a}\r\n", platform.files["a.txc"].data) << "the output is complete";
    }
  }
}

TEST(ConversionDialogueTest, MissingConfigurationStopsAfterTheBanner) {
  FakePlatform platform;
  // RunDialogue would supply a configuration, so this test calls RunOn itself.
  platform.input = "a\nn\n";
  int status =
      textio::RunOn(platform, [&](textio::TextIo& io) { ConversionDialogue(io, tests::kContact); });
  EXPECT_EQ(1, status);
  EXPECT_EQ(tests::Report("F6501: READ(kolvane.cfg)\r\n- end of file encountered"),
            platform.errors);
  // Nothing follows the banner: neither the echo nor a prompt is reached.
  EXPECT_EQ(tests::Banner() + "\r\n", platform.output);
  // Asserted before the next line, because at() throws for a name that is not there.
  ASSERT_EQ(1u, platform.files.count("kolvane.cfg")) << "the open creates it";
  EXPECT_EQ("", platform.files.at("kolvane.cfg").data);
}

TEST(ConversionDialogueTest, ALastLineWithoutItsLineFeedReadsAsWithIt) {
  struct Case {
    std::string input;  // standard input, redirected
    int status;
    std::vector<std::string> created;  // the files of the folder afterwards
  };
  // Both lists are in name order, the order in which the loop below walks the files.
  const std::vector<std::string> none = {"kolvane.cfg"};
  const std::vector<std::string> pass = {"a.tex", "a.txc", "kolvane.cfg"};
  // The created files tell which prompt met the end: without a.tex the name was never accepted. A
  // 0x1A right before a carriage return ends the input, so "n", 0x1A and a carriage return fail as
  // an answer, while "n" and 0x1A with nothing after them still answer n.
  const Case cases[] = {
      {"\x1a\r", 1, none},  {"\x1a\r\n", 1, none},   {"\x1a", 1, none},         {"a\r", 1, pass},
      {"a\x1a\r", 1, none}, {"a\nn\x1a\r", 1, pass}, {"a\nn\x1a\r\n", 1, pass}, {"a\nn\r", 0, pass},
      {"a\nn", 0, pass},    {"a\ny\x1a\r", 1, pass}, {"a\nn\x1a", 0, pass},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    platform.input = c.input;
    EXPECT_EQ(c.status, RunDialogue(platform)) << c.input;
    std::vector<std::string> names;
    for (const auto& [name, file] : platform.files) names.push_back(name);
    EXPECT_EQ(c.created, names) << c.input;
    if (c.status == 1) {
      EXPECT_EQ(tests::Report("F6501: READ(CON)\r\n- end of file encountered"), platform.errors)
          << c.input;
    }
  }
}

TEST(ConversionDialogueTest,
     TypedLinesShowAtTheTerminalAsTheDeviceRulesGiveThemThroughEveryBuffer) {
  // The lines typed after CON are read into the console's buffer and written back
  // through it: each shows as typed, but for its control character.
  std::deque<std::string> typed;
  const std::string lines = tests::TypedForTheConsole();
  for (std::size_t at = 0; at < lines.size();) {
    const std::size_t end = lines.find('\n', at) + 1;
    typed.push_back(lines.substr(at, end - at));
    at = end;
  }
  // The longest typed line, with its line end, fits in the smallest buffer.
  for (std::size_t deviceBufferSize : {84, 85, 100, 131, 132}) {
    for (std::size_t fileBufferSize : {textio::kFileBlockSize, textio::kFileBufferSize}) {
      FakePlatform platform;
      platform.inputIsTerminal = platform.outputIsTerminal = true;
      platform.typedLines = typed;
      EXPECT_EQ(0, RunDialogue(platform, deviceBufferSize, fileBufferSize)) << platform.errors;
      EXPECT_EQ(Opening() + tests::ShownForTheConsole(), platform.output)
          << "buffers of " << deviceBufferSize << " and " << fileBufferSize;
    }
  }
}

TEST(ConversionDialogueTest, ATypedConsoleLineEndingInCtrlZEndsTheInputFile) {
  for (std::string ending : {"\x1a\r", "\x1a\r\n", "\x1a\n"}) {
    FakePlatform platform;
    // The name con makes the console both input and output. The first character of a record is its
    // control character there, so "xabc" shows as "abc".
    platform.input = "con\nxabc\r\nxd" + ending;
    EXPECT_EQ(1, RunDialogue(platform)) << "the answer meets the end of the input";
    EXPECT_NE(std::string::npos, platform.output.find("\r\nabc\r\nOnce more(Y,N)?"))
        << "the line that ends in 0x1A is not shown";
  }
}

TEST(ConversionDialogueTest, EachLineIsUsedBeforeTheNextTransfer) {
  // The console channels share one buffer, which the next transfer on any of them
  // may reuse.
  FakePlatform terminal;
  terminal.inputIsTerminal = terminal.outputIsTerminal = true;
  terminal.files["chap1.tex"].data = "\xe4\r\n";
  // The typed name must survive the prompts and file transfers that come after it.
  terminal.typedLines = {"chap1\n", "n\n"};
  EXPECT_EQ(0, RunDialogue(terminal));
  EXPECT_NE(std::string::npos, terminal.output.find(OutputIs("chap1.txc")));
  EXPECT_EQ("{\\\"a}\r\n", terminal.files["chap1.txc"].data);

  FakePlatform console;
  // The line holding only 0x1A ends the converted text; the n after it is left for the question.
  console.input = "con\nxfirst \xe4\r\nxsecond line\r\n\x1a\r\nn\n";
  EXPECT_EQ(0, RunDialogue(console, 4));
  EXPECT_NE(std::string::npos, console.output.find("\r\nfirst {\\\"a}\r\nsecond line\r\n"))
      << "lines that cross the refills of a 4-byte buffer";
}

// Random text of German words, umlauts, blanks, comments and stray control bytes,
// with every kind of line end, long lines among short ones, lines of ASCII around
// the split column, and sometimes padding at its end.
std::string RandomSource(std::mt19937& random) {
  // The mix holds bytes that are replaced, blanks and percent signs, backslashes, and control
  // bytes that could be taken for a line end or the end of input. The zero byte is built with a
  // length, since a literal would give an empty string.
  const std::string words[] = {
      "Gr\xf6\xdf"
      "e",
      "\xe4",
      "\xc4rger",
      "Stra\xdf"
      "e",
      "\xfc\xfc",
      "Wort",
      " ",
      "  ",
      "%",
      "\\%",
      "\\\\",
      "\r",
      "\x1a",
      std::string(1, '\0'),
      "\t",
      "\xa0",
      "x"};
  // Some endings put a carriage return or a 0x1A before the line end, and one has a carriage
  // return with more text after it, all within one line.
  const std::string ends[] = {"\r\n", "\n", "\r\r\n", "\rrest\n", "\x1a\r\n"};
  std::string source;
  // Zero lines are possible, so an empty source is tried too.
  int lineCount = static_cast<int>(random() % 40);
  for (int line = 0; line < lineCount; ++line) {
    std::string text;
    // About a quarter of the lines are plain letters and blanks, 55 to 64 characters long.
    if (random() % 4 == 0) {
      // ASCII alone, about as long as the split column: written as read, or split.
      for (std::size_t length = 55 + random() % 10; text.size() < length;) {
        text += random() % 5 == 0 ? ' ' : static_cast<char>('a' + random() % 26);
      }
      source += text + ends[random() % std::size(ends)];
      continue;
    }
    // One line in ten aims at 300 to 1799 bytes, the others at 0 to 129. Whole words are added, so
    // a line can end a few bytes beyond its aim.
    std::size_t length = random() % 10 == 0 ? 300 + random() % 1500 : random() % 130;
    while (text.size() < length) text += words[random() % std::size(words)];
    source += text + ends[random() % std::size(ends)];
  }
  if (random() % 3 == 0) source += "last line without its line feed \xf6";
  // Adds up to four 0x1A bytes, and sometimes none, at the very end.
  if (random() % 4 == 0) source += std::string(random() % 5, '\x1a');
  return source;
}

TEST(ConversionDialogueTest, AgreesWithTheLiteralAlgorithmsThroughEveryBuffer) {
  // Buffer edges fall inside lines, inside the bytes that become sequences and
  // between carriage returns and line feeds; lines cross refills and fill buffers.
  struct Configuration {
    std::string file;   // kolvane.cfg
    std::string bytes;  // its seven configured bytes
  };
  const Configuration configurations[] = {
      {kLatin1Configuration, "\xe4\xf6\xfc\xdf\xc4\xd6\xdc"},
      {"a  o  u  \xdf  A  O  U\r\n",
       "aou\xdf"
       "AOU"},  // bytes below 0x80 too
  };
  // A fixed seed gives the same sources on every run, so a failing round can be repeated.
  std::mt19937 random(20261223);
  for (const Configuration& configuration : configurations) {
    ReplacementTable table;
    for (int i = 1; i <= kEntryCount; ++i) {
      // Entry i takes the byte at index i - 1, because entries count from 1.
      textio::Assign(table.entry(i).configured.All(),
                     {std::string_view(configuration.bytes).substr(i - 1, 1)});
    }
    for (int round = 0; round < 25; ++round) {
      const std::string source = RandomSource(random);
      // The expected text and the number of warnings are worked out once per round, since neither
      // may depend on the buffer size.
      std::string expected;
      std::size_t warnings = 0;
      for (const std::string& line : LiteralLines(source, false)) {
        LiteralConversion converted = LiteralConvertLine(table, line);
        LiteralOutput output =
            LiteralWriteConvertedLine(converted.convertedLine, converted.lastNonBlank);
        // The oracle gives records without line ends; the file has a carriage return and a line
        // feed after each.
        for (const std::string& record : output.records) expected += record + "\r\n";
        warnings += output.warningsAfter.size();
      }
      // The smallest sizes put an edge after nearly every byte, and 63, 64 and 65 lie around one
      // block of 64. Only the file buffer changes here.
      for (std::size_t bufferSize : {1, 2, 3, 4, 5, 63, 64, 65, 1024}) {
        FakePlatform platform;
        platform.files["kolvane.cfg"].data = configuration.file;
        platform.files["a.tex"].data = source;
        platform.input = "a\nn\n";
        ASSERT_EQ(0, RunDialogue(platform, textio::kDeviceBufferSize, bufferSize)) << bufferSize;
        ASSERT_EQ(expected, platform.files["a.txc"].data)
            << "round " << round << ", buffer of " << bufferSize;
        std::size_t shown = 0;
        // Each warning shows this text once, so counting it counts the warnings.
        for (std::size_t at = 0; (at = platform.output.find("Danger!!!", at)) != std::string::npos;
             ++at) {
          ++shown;
        }
        EXPECT_EQ(warnings, shown) << bufferSize;
      }
    }
  }
}

// The table of a configuration of the seven bytes of `bytes`, in order.
ReplacementTable TableOf(const std::string& bytes) {
  ReplacementTable table;
  for (int i = 1; i <= kEntryCount; ++i) {
    textio::Assign(table.entry(i).configured.All(), {std::string_view(bytes).substr(i - 1, 1)});
  }
  return table;
}

// Converts `source` through the dialogue, its file read through buffers of each
// of `bufferSizes`, and expects the output file and the console that the literal
// algorithms give for its lines: the records of each line, and the warning of each
// piece found after the step budget ran out, with its line's number, in order.
void ExpectTheLiteralAlgorithmsThroughBuffers(const std::string& source,
                                              std::initializer_list<std::size_t> bufferSizes) {
  const ReplacementTable table = TableOf("\xe4\xf6\xfc\xdf\xc4\xd6\xdc");
  std::string expectedFile;
  std::string warnings;
  std::int64_t lineNumber = 0;
  for (const std::string& line : LiteralLines(source, false)) {
    ++lineNumber;
    LiteralConversion converted = LiteralConvertLine(table, line);
    LiteralOutput output =
        LiteralWriteConvertedLine(converted.convertedLine, converted.lastNonBlank);
    for (const std::string& record : output.records) expectedFile += record + "\r\n";
    for (std::size_t i = 0; i < output.warningsAfter.size(); ++i) {
      char number[32];
      std::snprintf(number, sizeof number, "%11lld", static_cast<long long>(lineNumber));
      warnings +=
          std::string("\r\nDanger!!!\r\nPlease control Line Number ") + number + "\r\nCannot split";
    }
  }
  const std::string expectedConsole = Opening() + "\r\n" + kPrompt + "\r\n" + OutputIs("a.txc") +
                                      warnings + "\r\n" + tests::kOnceMore + "\r\n";
  for (std::size_t bufferSize : bufferSizes) {
    FakePlatform platform;
    platform.files["a.tex"].data = source;
    platform.input = "a\nn\n";
    ASSERT_EQ(0, RunDialogue(platform, textio::kDeviceBufferSize, bufferSize)) << bufferSize;
    const std::string& file = platform.files["a.txc"].data;
    if (file != expectedFile) {
      // The first record that differs, and the source line it came from.
      std::size_t at = 0;
      while (at < file.size() && at < expectedFile.size() && file[at] == expectedFile[at]) ++at;
      const std::size_t from =
          expectedFile.rfind('\n', at) == std::string::npos ? 0 : expectedFile.rfind('\n', at) + 1;
      ADD_FAILURE() << "buffers of " << bufferSize << ": the record from byte " << from
                    << " reads\n"
                    << file.substr(from, file.find('\n', from) - from) << "\nnot\n"
                    << expectedFile.substr(from, expectedFile.find('\n', from) - from);
      return;
    }
    ASSERT_EQ(expectedConsole, platform.output) << "buffers of " << bufferSize;
  }
}

// Appends `line`, ended by `end`, to `source` so that it starts at byte `offset`
// of a 64-byte word of the file, with short lines of 'f' before it that take it
// there: from none to many of them, so that a word holds from one line feed to
// dozens.
void AddAtOffset(std::string& source, std::size_t offset, const std::string& line,
                 const std::string& end) {
  for (std::size_t filler = (offset + 128 - source.size() % 64) % 64; filler > 0;) {
    const std::size_t length = std::min((filler + offset) % 4, filler - 1);
    source += std::string(length, 'f') + '\n';
    filler -= length + 1;
  }
  source += line + end;
}

// `length` bytes of words of seven letters, each followed by a blank.
std::string Words(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    text += i % 8 == 7 ? ' ' : static_cast<char>('a' + i % 8 + (i / 8) % 3 * 8);
  }
  return text;
}

// `text` with `bytes` written over it from `at` on.
std::string With(std::string text, std::size_t at, const std::string& bytes) {
  return text.replace(at, bytes.size(), bytes);
}

TEST(ConversionDialogueTest, EachWayOfALineAgreesWithTheLiteralAlgorithmsAtEveryWordOffset) {
  // Lines at the edges of the four ways a line is written: as read (no configured
  // byte, shorter than the split column, no blank at its end); split where it lies
  // (no configured byte otherwise); converted in fixed steps (one or two configured
  // bytes, converted shorter than the split column); converted (the rest). Each
  // starts at every offset of a mask word, so that its bytes fall on either side
  // of the word edges, and the lines of one buffer are handed out in batches.
  const std::string a = "\xe4";
  const std::string o = "\xf6";
  const std::string sz = "\xdf";
  const std::string rows[] = {
      // As read; an empty line is one empty record either way.
      "",
      "x",
      Words(58) + "z",
      "abc\\verb|a b|%",
      // Split where they lie: long enough, or with a blank at the end.
      Words(59) + "z",
      Words(60) + "z",
      Words(58) + " ",
      " ",
      "z" + std::string(70, ' '),
      Words(58) + "z" + std::string(12, ' '),
      Words(127) + "z",
      std::string(130, 'w'),
      // One configured byte: converted to 59 columns, then to 60.
      a,
      a + Words(53) + "z",
      Words(54) + sz,
      With(Words(54) + "z", 27, o),
      a + Words(54) + "z",
      Words(55) + sz,
      // Two configured bytes: converted to 59 columns, then to 60.
      a + o,
      a + Words(49) + sz,
      With(a + Words(49) + "z", 25, o),
      With(Words(50) + sz, 1, a),
      a + Words(50) + sz,
      With(Words(51) + sz, 0, o),
      // Configured bytes with a blank at the end, converted the long way.
      a + " ",
      a + Words(48) + o + "  ",
      // Three configured bytes, at 59 and at 60 converted columns.
      a + o + sz,
      a + Words(44) + o + sz,
      With(a + Words(45) + sz, 20, o),
      a + Words(45) + o + sz,
      With(With(Words(46) + sz, 23, o), 0, a),
      // Configured bytes in each word of a long line.
      With(With(With(a + Words(148) + sz, 63, o), 64, a), 128, sz),
      std::string(7, 'c') + a + std::string(150, 'c'),
  };
  std::string source;
  for (std::size_t offset = 0; offset < 64; ++offset) {
    for (std::size_t row = 0; row < std::size(rows); ++row) {
      AddAtOffset(source, offset, rows[row], (offset + row) % 3 == 0 ? "\n" : "\r\n");
    }
  }
  ExpectTheLiteralAlgorithmsThroughBuffers(source, {64, 1024, 4096, 256 * 1024});
}

TEST(ConversionDialogueTest, AMarkInEachWordOfALineAgreesWithTheLiteralAlgorithms) {
  // Lines of 60 to 193 bytes with a comment sign or an inline verbatim span in the
  // first, the second or the third 64 bytes of the line, and the line placed so
  // that the mark lies at the first byte of a mask word, at its last, at the
  // line's first and last offsets in a word, and at one offset more that changes
  // from line to line. Half of them hold a configured byte and are converted,
  // the others are split where they lie; a mark that the masks missed would leave
  // a break inside a comment or a span.
  const std::string marks[] = {"%", "\\verb|a b|", "\\lstinline|x y|"};
  std::string source;
  std::size_t round = 0;
  for (std::size_t length = 60; length <= 193; ++length) {
    for (const std::string& mark : marks) {
      for (std::size_t word = 0; word * 64 < length; ++word, ++round) {
        const std::size_t within = (length * 7 + word * 23 + mark.size() * 11) % 64;
        std::size_t at = word * 64 + within;
        if (at + mark.size() > length) at = length - mark.size();
        if (at < word * 64) continue;
        std::string line = With(Words(length), at, mark);
        if (round % 2 == 1) line[(at + mark.size() + round) % length] = '\xfc';
        const std::size_t inWord = at % 64;
        for (std::size_t offset :
             {(64 - inWord) % 64, 63 - inWord, std::size_t{0}, std::size_t{63}, round * 37 % 64}) {
          AddAtOffset(source, offset, line, round % 4 == 0 ? "\n" : "\r\n");
        }
      }
    }
  }
  ExpectTheLiteralAlgorithmsThroughBuffers(source, {64, 1024, 4096, 256 * 1024});
}

// `source` with an 'x' after each 0x1A that would end its line and the input, and
// with its last line ended.
std::string WithoutEndingCtrlZ(std::string source) {
  // The loop below keeps only what a line feed ends, so the last line needs one or it would be
  // lost.
  if (source.empty() || source.back() != '\n') source += '\n';
  std::string kept;
  std::size_t start = 0;
  for (std::size_t end; (end = source.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = source.substr(start, end - start);
    // The place just before a closing carriage return, or the end of the line if there is none.
    std::size_t last = !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
    // For "ab", 0x1A and a carriage return the size is 4 and last is 3, so the x goes between the
    // 0x1A and the carriage return. Without it the console input would end at this line, and the
    // next one would be read as the answer.
    if (last > 0 && line[last - 1] == '\x1a') line.insert(last, "x");
    kept += line + "\n";
  }
  return kept;
}

// The bytes the console shows for `records`, written after a record whose line
// end still waits: each record's first byte is its control character.
std::string Shown(const std::vector<std::string>& records) {
  std::string shown;
  for (const std::string& record : records) {
    // An empty record has no control character and counts as one that begins with a blank.
    char control = record.empty() ? ' ' : record[0];
    switch (control) {
      case '0':
        shown += "\r\n\r\n";
        break;
      case '1':
        shown += "\r\n\f\b \r";
        break;
      // Only a carriage return, so the record is printed over the line before it.
      case '+':
        shown += "\r";
        break;
      default:
        shown += "\r\n";
    }
    // The control character itself is not shown.
    if (!record.empty()) shown += record.substr(1);
  }
  return shown;
}

TEST(ConversionDialogueTest, AgreesWithTheLiteralAlgorithmsThroughTheConsole) {
  // The name CON reads the lines from the console, until a line that ends in 0x1A,
  // and shows the converted records there, among the warnings.
  const ReplacementTable table = [] {
    ReplacementTable latin1;
    const std::string bytes = "\xe4\xf6\xfc\xdf\xc4\xd6\xdc";
    for (int i = 1; i <= kEntryCount; ++i) {
      textio::Assign(latin1.entry(i).configured.All(), {std::string_view(bytes).substr(i - 1, 1)});
    }
    return latin1;
  }();
  // The end of every expected screen; its first line end is the one the last record was still
  // waiting for.
  const std::string tail = "\r\nOnce more(Y,N)?\r\n";
  FakePlatform empty;
  // A pass over no lines gives everything the screen shows around the records, so the expected
  // screens are built from it.
  empty.input = "con\n\x1a\nn\n";
  ASSERT_EQ(0, RunDialogue(empty));
  const std::string screen = empty.output;
  // Checked first, because each round cuts exactly this many bytes off the screen.
  ASSERT_EQ(tail, screen.substr(screen.size() - tail.size()));
  std::mt19937 random(20261225);
  for (int round = 0; round < 25; ++round) {
    const std::string source = WithoutEndingCtrlZ(RandomSource(random));
    std::vector<std::string> records;
    std::int64_t lineNumber = 0;
    // The added line ends the text as it does in the real input below.
    for (const std::string& line : LiteralLines(source + "\x1a\n", true)) {
      ++lineNumber;
      LiteralConversion converted = LiteralConvertLine(table, line);
      LiteralOutput output =
          LiteralWriteConvertedLine(converted.convertedLine, converted.lastNonBlank);
      for (std::size_t i = 0; i < output.records.size(); ++i) {
        // A warning's value is the number of the line's records that precede it: with the value 1
        // it goes between records 0 and 1. It is therefore added before record i is.
        for (int warning : output.warningsAfter) {
          if (warning != static_cast<int>(i)) continue;
          char number[32];
          // The number is set right in eleven columns, as the console shows it.
          std::snprintf(number, sizeof number, "%11lld", static_cast<long long>(lineNumber));
          // The leading blank of each text is its control character and does not appear on the
          // screen.
          records.insert(records.end(),
                         {" Danger!!!", std::string(" Please control Line Number ") + number,
                          " Cannot split"});
        }
        records.push_back(output.records[i]);
      }
    }
    const std::string expected =
        screen.substr(0, screen.size() - tail.size()) + Shown(records) + tail;
    // These sizes go to the device buffer, which the typed lines and the shown records pass
    // through; the file buffer keeps its default.
    for (std::size_t bufferSize : {1, 2, 3, 5, 64, 132}) {
      FakePlatform platform;
      // One stream holds the name, the source, the line that ends it, and the answer.
      platform.input = "con\n" + source + "\x1a\nn\n";
      ASSERT_EQ(0, RunDialogue(platform, bufferSize)) << bufferSize << platform.errors;
      EXPECT_EQ(0u, platform.files.count("con.txc")) << "the console is no file";
      ASSERT_EQ(expected, platform.output) << "round " << round << ", buffer of " << bufferSize;
    }
  }
}

TEST(FormFileNamesTest, TheTypedNameUpToItsLastNonBlank) {
  struct Case {
    std::string typed;
    std::string input;
    std::string output;
  };
  const std::string longName(300, 'x');
  // A tab is not a blank and stays in the name. With 254 characters only two of the suffix fit,
  // and 300 are cut to 256 with no suffix at all. In the last case the cut comes before the text
  // after the blanks is reached.
  const Case cases[] = {
      {"chap1", "chap1.tex", "chap1.txc"},
      {"chap1   ", "chap1.tex", "chap1.txc"},
      {"  chap 1\t", "  chap 1\t.tex", "  chap 1\t.txc"},
      {"", ".tex", ".txc"},
      {"   ", ".tex", ".txc"},
      {"a.tex", "a.tex.tex", "a.tex.txc"},
      {std::string(252, 'n'), std::string(252, 'n') + ".tex", std::string(252, 'n') + ".txc"},
      {std::string(254, 'n'), std::string(254, 'n') + ".t", std::string(254, 'n') + ".t"},
      {longName, std::string(256, 'x'), std::string(256, 'x')},
      {std::string(256, 'n') + "   and more", std::string(256, 'n'), std::string(256, 'n')},
  };
  for (const Case& c : cases) {
    textio::FixedText input(kNameFieldLength);
    textio::FixedText output(kNameFieldLength);
    // Older text in the field shows that forming a name overwrites all of it: for an empty typed
    // line, blanks must follow ".tex".
    textio::Assign(input.All(), {"an older name"});
    FormFileNames(c.typed, input, output);
    auto padded = [](const std::string& name) {
      // The subtraction is unsigned, so an expected name may not be longer than the field.
      return name + std::string(static_cast<std::size_t>(kNameFieldLength) - name.size(), ' ');
    };
    EXPECT_EQ(padded(c.input), input.view()) << c.typed;
    EXPECT_EQ(padded(c.output), output.view()) << c.typed;
  }
}

TEST(AnswerTest, TheFirstCharacterOrABlank) {
  struct Case {
    std::string typed;
    char answer;
  };
  // An empty line and a line that begins with a blank give the same answer, while a tab is
  // returned as it is.
  const Case cases[] = {
      {"y", 'y'}, {"yes", 'y'}, {"Y", 'Y'}, {"", ' '}, {" y", ' '}, {"\ty", '\t'}, {"n", 'n'},
  };
  for (const Case& c : cases) EXPECT_EQ(c.answer, Answer(c.typed)) << c.typed;
}

}  // namespace
}  // namespace convert
