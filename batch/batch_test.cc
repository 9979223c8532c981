// SPDX-License-Identifier: MIT
#include "batch/batch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "convert/dialogue.h"
#include "textio/testing/fake_platform.h"

namespace batch {
namespace {

using textio::FakePlatform;

constexpr char kLatin1[] = "\xe4  \xf6  \xfc  \xdf  \xc4  \xd6  \xdc\r\n";

// The shipped records, each as its file holds it.
std::vector<std::string> ShippedRecords() {
  std::vector<std::string> records;
  for (const auto& entry :
       std::filesystem::directory_iterator(TEXCHANGE_SOURCE_DIR "/examples/codepages")) {
    std::ifstream file(entry.path(), std::ios::binary);
    records.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  return records;
}

// The bytes the dialogue writes into NAME.txc for `source` under `record`.
std::string DialogueOutput(const std::string& record, const std::string& source) {
  FakePlatform platform;
  platform.files["kolvane.cfg"].data = record;
  platform.files["doc.tex"].data = source;
  platform.input = "doc\nn\n";
  textio::RunOn(platform, [](textio::TextIo& io) { convert::ConversionDialogue(io, "x"); });
  return platform.files["doc.txc"].data;
}

// A run of texchange-batch with `arguments` on `platform`.
int RunWith(FakePlatform& platform, std::vector<std::string> arguments) {
  platform.arguments = std::move(arguments);
  return RunBatch(platform);
}

// A source of lines that meet every rule of the line path: configured bytes of
// `record`, blanks about the split column, comments, verbatim spans, padding.
std::string RandomSource(std::mt19937& random, const std::string& record) {
  std::vector<std::string> words = {"Wort", "x", " ", "  ", "%", "\\%", "\\\\", "\\verb|a b|",
                                    "\\lstinline{c d}", "\\verb\\x\\", "\t", "\r", "\x1a",
                                    std::string(1, '\0'), "\xa0", std::string(30, 'w')};
  for (std::size_t column = 0; column < 19 && column < record.size(); column += 3) {
    words.push_back(record.substr(column, 1) + "e");
  }
  const std::string ends[] = {"\r\n", "\n", "\r\r\n", "\rrest\n", "\x1a\r\n"};
  std::string source;
  for (int line = static_cast<int>(random() % 30); line > 0; --line) {
    std::string text;
    for (std::size_t length = random() % 140; text.size() < length;) {
      text += words[random() % words.size()];
    }
    source += text + ends[random() % std::size(ends)];
  }
  if (random() % 4 == 0) source += "last line without its line feed";
  if (random() % 4 == 0) source += std::string(random() % 5, '\x1a');
  return source;
}

TEST(BatchTest, WritesTheBytesTheDialogueWritesForEveryRecord) {
  std::mt19937 random(20270103);
  for (const std::string& record : ShippedRecords()) {
    for (int round = 0; round < 40; ++round) {
      const std::string source = RandomSource(random, record);
      const std::string expected = DialogueOutput(record, source);
      FakePlatform platform;
      platform.files["rec.cfg"].data = record;
      platform.files["doc.tex"].data = source;
      ASSERT_EQ(0, RunWith(platform, {"-q", "--force", "-c", "rec.cfg", "doc.tex"}))
          << platform.errors;
      ASSERT_EQ(expected, platform.files["doc.txc"].data) << "round " << round;
      // With line feeds alone, the same records.
      FakePlatform lf;
      lf.files["rec.cfg"].data = record;
      lf.files["doc.tex"].data = source;
      ASSERT_EQ(0, RunWith(lf, {"-q", "--force", "--lf", "-c", "rec.cfg", "doc.tex"}));
      std::string lineFeeds = expected;
      for (std::size_t at; (at = lineFeeds.find("\r\n")) != std::string::npos;) {
        lineFeeds.erase(at, 1);
      }
      ASSERT_EQ(lineFeeds, lf.files["doc.txc"].data) << "round " << round;
    }
  }
}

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
  const char* what;
  std::vector<std::string> arguments;
  std::function<void(FakePlatform&)> arrange;
  int status;
  std::string errors;  // what standard error holds, exactly
  std::map<std::string, std::string> files;  // what the files hold after the run
};

TEST(BatchTest, CommandLinesAndTheirErrors) {
  const std::string sample = "Gr\xf6\xdf"
                             "e\r\n";
  const std::string converted = "Gr{\\\"o}{\\ss}e\r\n";
  const std::string summary1 = "texchange-batch: 1 converted, 0 with warnings, 0 failed\n";
  const std::string failed1 = "texchange-batch: 0 converted, 0 with warnings, 1 failed\n";
  auto nothing = [](FakePlatform&) {};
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
       "texchange-batch: a.txc: Permission denied\n" + failed1,
       {{"a.tex", sample}}},
      {"-o into the source's folder",
       {"-o", "src", "src/a.tex"},
       [&](FakePlatform& p) {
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
  };
  for (const Row& row : rows) {
    FakePlatform platform;
    platform.files["kolvane.cfg"].data = kLatin1;
    platform.files["a.tex"].data = sample;
    row.arrange(platform);
    EXPECT_EQ(row.status, RunWith(platform, row.arguments)) << row.what;
    EXPECT_EQ(row.errors, platform.errors) << row.what;
    std::map<std::string, std::string> files;
    for (const auto& [name, file] : platform.files) {
      if (!file.directory && name != "kolvane.cfg") files[name] = file.data;
    }
    EXPECT_EQ(row.files, files) << row.what;
    EXPECT_EQ(0, platform.OpenHandleCount()) << row.what;
  }
}

}  // namespace
}  // namespace batch
