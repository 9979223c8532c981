// SPDX-License-Identifier: MIT
// Checks each record of examples/codepages/ against the code page's own bytes for
// a-, o-, u-umlaut, sharp s, A-, O- and U-umlaut, as iconv gives them.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "tests/process.h"

namespace tests {
namespace {

// The seven characters in UTF-8, in the order of the record.
constexpr char kUmlauts[] = "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\x84\xc3\x96\xc3\x9c";

// iconv's name for the code page of each record.
const std::map<std::string, std::string> kCodePages = {
    {"cp437", "CP437"},         {"cp850", "CP850"},           {"cp852", "CP852"},
    {"hp-roman8", "HP-ROMAN8"}, {"iso-8859-1", "ISO-8859-1"}, {"iso-8859-15", "ISO-8859-15"},
    {"mac-roman", "MACINTOSH"}, {"windows-1252", "CP1252"},
};

// The seven characters in `codePage`; empty when iconv does not know it.
std::string Encoded(const std::string& codePage) {
  std::string command =
      "printf '" + std::string(kUmlauts) + "' | iconv -f UTF-8 -t " + codePage + " 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string bytes;
  char buffer[64];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    bytes.append(buffer, n);
  return pclose(pipe) == 0 ? bytes : std::string();
}

TEST(CodePagesTest, EachRecordHoldsItsCodePagesBytes) {
  if (std::system("command -v iconv >/dev/null 2>&1") != 0) GTEST_SKIP() << "iconv is missing";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TEXCHANGE_SOURCE_DIR) +
                                                               "/examples/codepages")) {
    std::string stem = entry.path().stem().string();
    auto codePage = kCodePages.find(stem);
    ASSERT_NE(kCodePages.end(), codePage) << "no code page is known for " << entry.path();
    std::string expected = Encoded(codePage->second);
    if (expected.empty()) {
      std::printf("iconv does not know %s; %s is not checked\n", codePage->second.c_str(),
                  entry.path().filename().c_str());
      continue;
    }
    std::string record = ReadFile(entry.path().string());
    ASSERT_GE(record.size(), 19u) << entry.path();
    std::string configured;
    for (std::size_t column = 1; column <= 19; column += 3) configured += record[column - 1];
    EXPECT_EQ(expected, configured) << entry.path();
    EXPECT_EQ("\r\n", record.substr(19)) << entry.path();
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace tests
