// SPDX-License-Identifier: MIT
#include "batch/batch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "batch/options.h"
#include "convert/dialogue.h"
#include "textio/testing/fake_platform.h"

namespace batch {
namespace {

using textio::FakePlatform;
using CallKind = FakePlatform::CallKind;

// Seven bytes stand at columns 1, 4, 7, 10, 13, 16 and 19, two blanks apart, and the column
// decides the replacement: \xf6 in column 4 becomes {\"o} and \xdf in column 10 becomes {\ss}.
// Dropping or adding one blank would shift every byte after it.
constexpr char kLatin1[] = "\xe4  \xf6  \xfc  \xdf  \xc4  \xd6  \xdc\r\n";

// The shipped records, each as its file holds it.
std::vector<std::string> ShippedRecords() {
  std::vector<std::string> records;
  // The order in which directory_iterator lists a folder is unspecified, so callers must not rely
  // on a record's index.
  for (const auto& entry :
       std::filesystem::directory_iterator(TEXCHANGE_SOURCE_DIR "/examples/codepages")) {
    // Binary mode keeps the line ends and control bytes as they are on disk on every platform.
    std::ifstream file(entry.path(), std::ios::binary);
    records.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  return records;
}

// The bytes the dialogue writes into NAME.txc for `source` under `record`.
std::string DialogueOutput(const std::string& record, const std::string& source) {
  // The interactive dialogue serves as the reference: it runs on a fake platform of its own, so
  // nothing it writes can reach the batch run it is compared with.
  FakePlatform platform;
  platform.files["kolvane.cfg"].data = record;
  platform.files["doc.tex"].data = source;
  // The typed answers, one a line: the document's name without its ending, which leads to doc.tex
  // and doc.txc, and then n. A change in the dialogue's questions has to be followed here.
  platform.input = "doc\nn\n";
  textio::RunOn(platform, [](textio::TextIo& io) { convert::ConversionDialogue(io, "x"); });
  return platform.files["doc.txc"].data;
}

// A run of texchange-batch with `arguments` on `platform`.
int RunWith(FakePlatform& platform, std::vector<std::string> arguments) {
  // The list holds no program name in front: its first element is already an option or a FILE, and
  // an empty list is the case of no FILE.
  platform.arguments = std::move(arguments);
  return RunBatch(platform);
}

// A source of lines that meet every rule of the line path: configured bytes of
// `record`, blanks about the split column, comments, verbatim spans, padding.
std::string RandomSource(std::mt19937& random, const std::string& record) {
  // Lines are built from these pieces, drawn with equal chance. The NUL is made with
  // std::string(1, '\0') because a literal "\0" would turn into an empty string, and the 30
  // letters without a blank make long stretches that offer no place to split.
  std::vector<std::string> words = {"Wort",
                                    "x",
                                    " ",
                                    "  ",
                                    "%",
                                    "\\%",
                                    "\\\\",
                                    "\\verb|a b|",
                                    "\\lstinline{c d}",
                                    "\\verb\\x\\",
                                    "\t",
                                    "\r",
                                    "\x1a",
                                    std::string(1, '\0'),
                                    "\xa0",
                                    std::string(30, 'w')};
  // Index 0, 3, ... 18 here is column 1, 4, ... 19 of the record. Each byte gets an e behind it,
  // so a replacement is also met directly before a letter. The test against record.size() keeps
  // substr from throwing on a short record.
  for (std::size_t column = 0; column < 19 && column < record.size(); column += 3) {
    words.push_back(record.substr(column, 1) + "e");
  }
  // Besides the two usual line ends these put a second carriage return, text after a carriage
  // return, and \x1a before the line end.
  const std::string ends[] = {"\r\n", "\n", "\r\r\n", "\rrest\n", "\x1a\r\n"};
  std::string source;
  // From 0 to 29 lines, so an empty source occurs as well.
  for (int line = static_cast<int>(random() % 30); line > 0; --line) {
    std::string text;
    // The target length of 0 to 139 is drawn once, in the loop's first part. A word is added while
    // the text is shorter, so a line may overshoot: 138 bytes plus the 30 letters gives 168. A
    // target of 0 gives an empty line.
    for (std::size_t length = random() % 140; text.size() < length;) {
      text += words[random() % words.size()];
    }
    source += text + ends[random() % std::size(ends)];
  }
  // About one source in four ends without a line feed, and independently one in four gets 0 to 4
  // bytes \x1a at its very end, so both can meet in one source.
  if (random() % 4 == 0) source += "last line without its line feed";
  if (random() % 4 == 0) source += std::string(random() % 5, '\x1a');
  return source;
}

// Compares the two ways into the converter: for each shipped record, 40 random sources go through
// the dialogue and through the batch run, and the outputs must agree byte for byte. ASSERT stops
// at the first difference, whose message names the round.
TEST(BatchTest, WritesTheBytesTheDialogueWritesForEveryRecord) {
  // The seed is fixed and the standard defines the output of mt19937, so the same numbers come on
  // every run. One generator serves all records in turn: which sources a record meets depends on
  // its place in the list.
  std::mt19937 random(20270103);
  const std::vector<std::string> records = ShippedRecords();
  ASSERT_FALSE(records.empty());
  std::size_t compared = 0;
  std::size_t split = 0;
  for (const std::string& record : records) {
    for (int round = 0; round < 40; ++round) {
      const std::string source = RandomSource(random, record);
      const std::string expected = DialogueOutput(record, source);
      FakePlatform platform;
      platform.files["rec.cfg"].data = record;
      platform.files["doc.tex"].data = source;
      // The option --force keeps the UTF-8 check from refusing a source, whatever bytes the random
      // words put side by side; a refusal would leave no doc.txc to compare.
      ASSERT_EQ(0, RunWith(platform, {"-q", "--force", "-c", "rec.cfg", "doc.tex"}))
          << platform.errors;
      ASSERT_EQ(expected, platform.files["doc.txc"].data) << "round " << round;
      compared += expected.size();
      split += expected.find(std::string(59, ' ')) != std::string::npos ||
               platform.errors.find("warning") != std::string::npos;
      // With line feeds alone, the same records.
      FakePlatform lf;
      lf.files["rec.cfg"].data = record;
      lf.files["doc.tex"].data = source;
      ASSERT_EQ(0, RunWith(lf, {"-q", "--force", "--lf", "-c", "rec.cfg", "doc.tex"}));
      std::string lineFeeds = expected;
      // Takes the carriage return out of each "\r\n". The search starts from the front again each
      // time, so "\r\r\n" would lose both returns. The comparison therefore also demands that no
      // converted text ends in a carriage return just before its line end.
      for (std::size_t at; (at = lineFeeds.find("\r\n")) != std::string::npos;) {
        lineFeeds.erase(at, 1);
      }
      ASSERT_EQ(lineFeeds, lf.files["doc.txc"].data) << "round " << round;
    }
  }
  // The sources were long enough to be split, and some pieces forced.
  EXPECT_LT(100000u, compared);
  EXPECT_LT(0u, split);
}

TEST(BatchTest, WritesTheBytesTheDialogueWritesForTheTestDocuments) {
  // The documents of the typesetting tests, and the example, in ISO-8859-1.
  std::vector<std::filesystem::path> documents = {TEXCHANGE_SOURCE_DIR "/examples/sample.tex"};
  for (const auto& entry :
       std::filesystem::directory_iterator(TEXCHANGE_SOURCE_DIR "/tests/data")) {
    documents.push_back(entry.path());
  }
  for (const auto& path : documents) {
    std::ifstream file(path, std::ios::binary);
    // The braces matter: with parentheses this line could be read as the declaration of a
    // function.
    const std::string source{std::istreambuf_iterator<char>(file),
                             std::istreambuf_iterator<char>()};
    // A file that cannot be opened also reads as empty, and two empty outputs would compare equal.
    ASSERT_FALSE(source.empty()) << path;
    FakePlatform platform;
    platform.files["kolvane.cfg"].data = kLatin1;
    platform.files["doc.tex"].data = source;
    // Without -c or --code-page the record is kolvane.cfg. Without --force the run also has to
    // accept each document as not being UTF-8, or the status would be 1.
    ASSERT_EQ(0, RunWith(platform, {"-q", "doc.tex"})) << path << platform.errors;
    EXPECT_EQ(DialogueOutput(kLatin1, source), platform.files["doc.txc"].data) << path;
  }
}

// No --force is needed here: each byte of the record is followed by an e and \xa0 cannot begin a
// UTF-8 sequence, so a random source that holds a byte above 0x7F is never taken for UTF-8.
TEST(BatchTest, StandardInputToStandardOutputAsTheDialogueWrites) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    const std::string source = RandomSource(random, kLatin1);
    FakePlatform platform;
    platform.files["kolvane.cfg"].data = kLatin1;
    platform.input = source;
    ASSERT_EQ(0, RunWith(platform, {"-q", "-"})) << platform.errors;
    EXPECT_EQ(DialogueOutput(kLatin1, source), platform.output) << "round " << round;
  }
}

// What a run left: its status, its messages and the files.
struct Row {
  // Added to every expectation of the row, so that a failure tells which row it belongs to.
  const char* what;
  std::vector<std::string> arguments;
  // Called after kolvane.cfg and a.tex are in place, so it can add to them, overwrite them or
  // erase them.
  std::function<void(FakePlatform&)> arrange;
  int status;
  std::string errors;                        // what standard error holds, exactly
  // Compared as a whole, so a surplus file fails the row too. Folders and kolvane.cfg are left out
  // of the comparison; any other record has to be listed.
  std::map<std::string, std::string> files;  // what the files hold after the run
  // The default lets a row that expects nothing on standard output leave this out, which works
  // only while it is the last member.
  std::string output = {};                   // what standard output holds
};

TEST(BatchTest, CommandLinesAndTheirErrors) {
  // The literal is divided because e is a hexadecimal digit: written in one piece, the escape
  // would read on as \xdfe.
  const std::string sample =
      "Gr\xf6\xdf"
      "e\r\n";
  const std::string converted = "Gr{\\\"o}{\\ss}e\r\n";
  const std::string summary1 = "texchange-batch: 1 converted, 0 with warnings, 0 failed\n";
  const std::string failed1 = "texchange-batch: 0 converted, 0 with warnings, 1 failed\n";
  auto nothing = [](FakePlatform&) {};
  const std::string usage(Usage());
  const std::string howToChoose =
      " (choose a record with -c FILE or --code-page NAME; see texchange-batch --help)\n";
  // Without -o the output lies beside its source, a.tex giving a.txc and a.txc giving a.txc.txc;
  // with -o it keeps the source's name in the other folder, as in out/a.tex.
  const Row rows[] = {
      {"a file converted beside its source",
       {"a.tex"},
       nothing,
       0,
       summary1,
       {{"a.tex", sample}, {"a.txc", converted}}},
      {"a missing file: nothing made, the run goes on",
       {"missing.tex", "a.tex"},
       nothing,
       1,
       "texchange-batch: missing.tex: No such file or directory\n"
       "texchange-batch: 1 converted, 0 with warnings, 1 failed\n",
       {{"a.tex", sample}, {"a.txc", converted}}},
      {"a directory",
       {"dir"},
       [](FakePlatform& p) { p.files["dir"].directory = true; },
       1,
       "texchange-batch: dir: Is a directory\n" + failed1,
       {{"a.tex", sample}}},
      {"an output folder without write permission",
       {"a.tex"},
       [](FakePlatform& p) { p.refuseCreate.push_back(".a.txc.1.new"); },
       1,
       "texchange-batch: a.txc: the new file .a.txc.1.new for it cannot be made: Permission "
       "denied\n" +
           failed1,
       {{"a.tex", sample}}},
      {"-o into the source's folder",
       {"-o", "src", "src/a.tex"},
       [&](FakePlatform& p) {
         // Since -o keeps the name, src/a.tex would be written onto itself. The run compares file
         // identities, not names, before it makes a new file, so the source stays whole.
         p.files["src"].directory = true;
         p.files["src/a.tex"].data = sample;
       },
       1,
       "texchange-batch: src/a.tex: its output src/a.tex is the source itself: it is left "
       "alone (choose another folder with -o)\n" +
           failed1,
       {{"a.tex", sample}, {"src/a.tex", sample}}},
      {"an output that is a link to the source",
       {"a.tex"},
       [](FakePlatform& p) { p.links["a.txc"] = "a.tex"; },
       1,
       "texchange-batch: a.tex: its output a.txc is the source itself: it is left alone "
       "(choose another folder with -o)\n" +
           failed1,
       {{"a.tex", sample}}},
      {"a missing -o folder is made with its parents",
       {"-o", "out/deep", "a.tex"},
       nothing,
       0,
       summary1,
       {{"a.tex", sample}, {"out/deep/a.tex", converted}}},
      {"an existing output is replaced",
       {"a.tex"},
       [](FakePlatform& p) { p.files["a.txc"].data = "old\r\n"; },
       0,
       summary1,
       {{"a.tex", sample}, {"a.txc", converted}}},
      {"a full disk: the old output stays, no new file is left",
       {"a.tex"},
       [](FakePlatform& p) {
         // Conversion goes into .a.txc.1.new and a.txc is replaced only by the commit. The write
         // error returns before that, so the old bytes stay, and the message names the output, not
         // the source.
         p.files["a.txc"].data = "old\r\n";
         p.FailAt(CallKind::kWrite, ".a.txc.1.new", 3, ENOSPC, true);
       },
       1,
       "texchange-batch: a.txc: No space left on device\n" + failed1,
       {{"a.tex", sample}, {"a.txc", "old\r\n"}}},
      {"a replace that fails: the old output stays, no new file is left",
       {"a.tex"},
       [](FakePlatform& p) {
         // The conversion itself succeeds here; the error comes from the commit, the last step
         // that can fail a file.
         p.files["a.txc"].data = "old\r\n";
         p.FailNth(CallKind::kReplace, "a.txc", 1, EACCES);
       },
       1,
       "texchange-batch: a.txc: Permission denied\n" + failed1,
       {{"a.tex", sample}, {"a.txc", "old\r\n"}}},
      {"a read that fails: the old output stays, no new file is left",
       {"a.tex"},
       [](FakePlatform& p) {
         // A read error is reported under the source's name, a write error under the output's.
         p.files["a.txc"].data = "old\r\n";
         p.FailNth(CallKind::kRead, "a.tex", 1, EIO);
       },
       1,
       "texchange-batch: a.tex: Input/output error\n" + failed1,
       {{"a.tex", sample}, {"a.txc", "old\r\n"}}},
      {"a sync that fails: the old output stays, no new file is left",
       {"a.tex"},
       [](FakePlatform& p) {
         // The failing call concerns the new file, but the message names a.txc, the output the
         // user asked for.
         p.files["a.txc"].data = "old\r\n";
         p.FailNth(CallKind::kSync, ".a.txc.1.new", 1, EIO);
       },
       1,
       "texchange-batch: a.txc: Input/output error\n" + failed1,
       {{"a.tex", sample}, {"a.txc", "old\r\n"}}},
      {"an output that is another source of the run",
       {"a.tex", "a.txc"},
       [&](FakePlatform& p) { p.files["a.txc"].data = sample; },
       1,
       "texchange-batch: a.tex: its output a.txc is another source of this run or its record: "
       "it is left alone\n"
       "texchange-batch: 1 converted, 0 with warnings, 1 failed\n",
       {{"a.tex", sample}, {"a.txc", sample}, {"a.txc.txc", converted}}},
      {"an output that is the record",
       {"-c", "a.txc", "a.tex"},
       [](FakePlatform& p) { p.files["a.txc"].data = kLatin1; },
       1,
       "texchange-batch: a.tex: its output a.txc is another source of this run or its record: "
       "it is left alone\n" +
           failed1,
       {{"a.tex", sample}, {"a.txc", kLatin1}}},
      {"two sources of one name into one folder",
       {"-o", "out", "d1/a.tex", "d2/a.tex"},
       [&](FakePlatform& p) {
         // Sources are taken in the order given: d1/a.tex is committed first and the identity of
         // out/a.tex noted, so d2/a.tex finds its output taken. Swapping the arguments would swap
         // which one fails.
         p.files["d1"].directory = p.files["d2"].directory = true;
         p.files["d1/a.tex"].data = sample;
         p.files["d2/a.tex"].data = "two\r\n";
       },
       1,
       "texchange-batch: d2/a.tex: its output out/a.tex was written by this run for another "
       "file: it is left alone\n"
       "texchange-batch: 1 converted, 0 with warnings, 1 failed\n",
       {{"a.tex", sample},
        {"d1/a.tex", sample},
        {"d2/a.tex", "two\r\n"},
        {"out/a.tex", converted}}},
      {"a missing record: nothing made",
       {"a.tex"},
       [](FakePlatform& p) { p.files.erase("kolvane.cfg"); },
       1,
       "texchange-batch: kolvane.cfg: No such file or directory" + howToChoose,
       {{"a.tex", sample}}},
      {"a missing record named by -c",
       {"-c", "none.cfg", "a.tex"},
       nothing,
       1,
       "texchange-batch: none.cfg: No such file or directory" + howToChoose,
       {{"a.tex", sample}}},
      {"a shipped record found beside the program",
       {"--code-page", "cp850", "a.tex"},
       [](FakePlatform& p) {
         // The shipped records are looked for in the folder codepages under the program's folder.
         p.programFolder = "bin";
         p.files["bin"].directory = true;
         p.files["bin/codepages"].directory = true;
         p.files["bin/codepages/cp850.cfg"].data = "\x84  \x94  \x81  \xe1  \x8e  \x99  \x9a\r\n";
         // The byte \x84 is in column 1 of this record and nowhere in kolvane.cfg, which is
         // present too, so the {\"a} in the output proves which record was read.
         p.files["a.tex"].data = "\x84\r\n";
       },
       0,
       summary1,
       {{"a.tex", "\x84\r\n"},
        {"a.txc", "{\\\"a}\r\n"},
        {"bin/codepages/cp850.cfg", "\x84  \x94  \x81  \xe1  \x8e  \x99  \x9a\r\n"}}},
      {"a record with a blank among its bytes",
       {"a.tex"},
       [](FakePlatform& p) {
         // Five blanks follow \xf6 in column 4 and fill columns 5 to 9, so column 7 is blank while
         // the later bytes keep their places.
         p.files["kolvane.cfg"].data = "\xe4  \xf6     \xdf  \xc4  \xd6  \xdc\r\n";
       },
       1,
       "texchange-batch: kolvane.cfg: column 7 holds a blank, and every blank of a document "
       "would become a sequence\n",
       {{"a.tex", sample}}},
      {"a short record",
       {"a.tex"},
       [](FakePlatform& p) { p.files["kolvane.cfg"].data = "\xe4  \xf6  \xfc\r\n"; },
       1,
       "texchange-batch: kolvane.cfg: column 10 is missing, and every blank of a document "
       "would become a sequence\n",
       {{"a.tex", sample}}},
      {"a record with a control byte",
       {"a.tex"},
       [](FakePlatform& p) {
         p.files["kolvane.cfg"].data = "\xe4  \t  \xfc  \xdf  \xc4  \xd6  \xdc\r\n";
       },
       1,
       "texchange-batch: kolvane.cfg: column 4 holds the control byte 0x09\n",
       {{"a.tex", sample}}},
      {"a record with one byte twice",
       {"a.tex"},
       [](FakePlatform& p) {
         p.files["kolvane.cfg"].data = "\xe4  \xf6  \xfc  \xdf  \xe4  \xd6  \xdc\r\n";
       },
       1,
       "texchange-batch: kolvane.cfg: columns 1 and 13 hold the same byte 0xE4\n",
       {{"a.tex", sample}}},
      {"a record saved in UTF-8",
       {"a.tex"},
       [](FakePlatform& p) {
         // Each character takes two bytes here: the first fills columns 1 and 2, its blanks
         // columns 3 and 4, and so column 4 is the first to be found blank.
         p.files["kolvane.cfg"].data =
             "\xc3\xa4  \xc3\xb6  \xc3\xbc  \xc3\x9f  \xc3\x84  \xc3\x96  \xc3\x9c\n";
       },
       1,
       "texchange-batch: kolvane.cfg: column 4 holds a blank, and every blank of a document "
       "would become a sequence; the record looks saved in UTF-8: save it in the code page "
       "it is for, one byte a character (for instance with iconv -f UTF-8 -t CP850)\n",
       {{"a.tex", sample}}},
      {"ASCII bytes in a record stay allowed",
       {"a.tex"},
       [](FakePlatform& p) {
         // The brace in column 1 and the one in column 7 are replaced, giving {\"a}x{\"u}. The
         // braces that the replacements bring in are not replaced again.
         p.files["kolvane.cfg"].data = "{  |  }  ~  [  \\  ]\r\n";
         p.files["a.tex"].data = "{x}\r\n";
       },
       0,
       summary1,
       {{"a.tex", "{x}\r\n"}, {"a.txc", "{\\\"a}x{\\\"u}\r\n"}}},
      {"a source in UTF-8 is refused, its old output kept",
       {"u.tex", "a.tex"},
       [](FakePlatform& p) {
         p.files["u.tex"].data =
             "erste\r\nGr\xc3\xb6\xc3\x9f"
             "e\r\n";
         p.files["u.txc"].data = "old\r\n";
       },
       1,
       "u.tex:2: error: the source is in UTF-8 (its bytes above 0x7F all form UTF-8 sequences, "
       "the first on this line): convert it to the record's code page first, for instance "
       "with iconv -f UTF-8 -t CODEPAGE u.tex > NEW.tex, or convert it as bytes with --force\n"
       "texchange-batch: 1 converted, 0 with warnings, 1 failed\n",
       {{"a.tex", sample},
        {"a.txc", converted},
        {"u.tex",
         "erste\r\nGr\xc3\xb6\xc3\x9f"
         "e\r\n"},
        {"u.txc", "old\r\n"}}},
      {"a source in UTF-8 converted as bytes with --force",
       {"--force", "u.tex"},
       [](FakePlatform& p) { p.files["u.tex"].data = "\xc3\xa4\r\n"; },
       0,
       summary1,
       {{"a.tex", sample}, {"u.tex", "\xc3\xa4\r\n"}, {"u.txc", "\xc3\xa4\r\n"}}},
      {"a byte that is no UTF-8 makes the source a code page's",
       {"u.tex"},
       [](FakePlatform& p) { p.files["u.tex"].data = "\xc3\xa4\r\n\xe4\r\n"; },
       0,
       summary1,
       {{"a.tex", sample},
        {"u.tex", "\xc3\xa4\r\n\xe4\r\n"},
        {"u.txc", "\xc3\xa4\r\n{\\\"a}\r\n"}}},
      {"standard input to standard output, nothing said",
       {"-"},
       [&](FakePlatform& p) { p.input = sample; },
       0,
       "",
       {{"a.tex", sample}},
       converted},
      {"standard input in UTF-8: nothing written",
       {"-"},
       [](FakePlatform& p) { p.input = "ok\r\n\xc3\xa4\r\n"; },
       1,
       "<stdin>:2: error: the source is in UTF-8 (its bytes above 0x7F all form UTF-8 "
       "sequences, the first on this line): convert it to the record's code page first, for "
       "instance with iconv -f UTF-8 -t CODEPAGE FILE > NEW.tex, or convert it as bytes with "
       "--force\n",
       {{"a.tex", sample}}},
      {"standard input whose first transfer holds a byte that is no UTF-8 after a sequence",
       {"-"},
       [](FakePlatform& p) { p.input = "\xc3\xa4\r\n\xe4\r\n"; },
       0,
       "",
       {{"a.tex", sample}},
       "\xc3\xa4\r\n{\\\"a}\r\n"},
      {"an unknown option",
       {"--bogus", "a.tex"},
       nothing,
       2,
       "texchange-batch: unknown option --bogus\n" + usage,
       {{"a.tex", sample}}},
      {"no FILE",
       {},
       nothing,
       2,
       "texchange-batch: no FILE to convert\n" + usage,
       {{"a.tex", sample}}},
      {"an option without its value",
       {"a.tex", "-o"},
       nothing,
       2,
       "texchange-batch: -o needs a value\n" + usage,
       {{"a.tex", sample}}},
      {"both ways of choosing a record",
       {"-c", "x", "--code-page", "cp850", "a.tex"},
       nothing,
       2,
       "texchange-batch: -c and --code-page each choose the record: give one\n" + usage,
       {{"a.tex", sample}}},
      {"--help", {"--help"}, nothing, 0, "", {{"a.tex", sample}}, usage},
      {"a name after -- that looks like an option",
       {"--", "-x.tex"},
       [&](FakePlatform& p) { p.files["-x.tex"].data = sample; },
       0,
       summary1,
       {{"a.tex", sample}, {"-x.tex", sample}, {"-x.txc", converted}}},
  };
  // Each row gets a platform of its own, and EXPECT rather than ASSERT lets the later rows run
  // after one has failed.
  for (const Row& row : rows) {
    FakePlatform platform;
    platform.files["kolvane.cfg"].data = kLatin1;
    platform.files["a.tex"].data = sample;
    row.arrange(platform);
    EXPECT_EQ(row.status, RunWith(platform, row.arguments)) << row.what;
    EXPECT_EQ(row.errors, platform.errors) << row.what;
    std::map<std::string, std::string> files;
    for (const auto& [name, file] : platform.files) {
      // A new file left behind by a failed conversion would turn up here as a surplus entry.
      if (!file.directory && name != "kolvane.cfg") files[name] = file.data;
    }
    EXPECT_EQ(row.files, files) << row.what;
    EXPECT_EQ(row.output, platform.output) << row.what;
    // Holds for the failing rows as well: each early return has to close the handles it opened.
    EXPECT_EQ(0, platform.OpenHandleCount()) << row.what;
  }
}

}  // namespace
}  // namespace batch
