// SPDX-License-Identifier: MIT
#include "convert/configuration.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "textio/testing/fake_platform.h"

namespace convert {
namespace {

// Checks how the configured bytes are picked from a record and how the configuration is loaded and
// echoed, on a fake platform held in memory. Both Load helpers end in one run that loads the table
// and then echoes it, and hand back the exit status, the table's bytes and the two output texts
// for the tests to compare. The picking of columns is also tested alone, without files.
struct Loaded {
  int status;
  std::string configured;  // the seven bytes of the table
  std::string console;
  std::string errors;
};

// The table lives outside the run, so its bytes can be read after the run has ended, even when
// loading failed.
Loaded Load(textio::FakePlatform& platform) {
  ReplacementTable table;
  int status = textio::RunOn(platform, [&](textio::TextIo& io) {
    LoadConfiguration(io, table);
    EchoConfiguration(io, table);
  });
  std::string configured;
  // Entries are numbered from 1, not 0.
  for (int i = 1; i <= kEntryCount; ++i) configured += table.entry(i).configured.view();
  return {status, configured, platform.output, platform.errors};
}

Loaded Load(const std::string& contents) {
  textio::FakePlatform platform;
  platform.files["kolvane.cfg"].data = contents;
  return Load(platform);
}

std::string Echo(const std::string& configured) {
  return "       " + configured +
         " will be TeXchanged\r\n \r\n    If this line looks strange, then\r\n"
         "       Please correct kolvane.cfg\r\n";
}

TEST(LoadConfigurationTest, ReadsEveryThirdColumnAndEchoes) {
  struct Case {
    std::string contents;
    std::string configured;
  };
  // A record of seven characters such as "a  b  c" reaches columns 1, 4 and 7 only, so four blanks
  // follow. Text between the columns, after column 19 or in a second record has no effect.
  const Case cases[] = {
      {"\x84  \x94  \x81  \xe1  \x8e  \x99  \x9a\r\n", "\x84\x94\x81\xe1\x8e\x99\x9a"},
      {"\xe4,,\xf6,,\xfc,,\xdf,,\xc4,,\xd6,,\xdc and a comment\r\nsecond line\r\n",
       "\xe4\xf6\xfc\xdf\xc4\xd6\xdc"},
      {"abcdefghijklmnopqrstu", "adgjmps"},
      {"a  b  c\n", "abc    "},
      {"\n", "       "},
  };
  for (const Case& c : cases) {
    Loaded loaded = Load(c.contents);
    EXPECT_EQ(0, loaded.status);
    EXPECT_EQ(c.configured, loaded.configured);
    EXPECT_EQ(Echo(c.configured), loaded.console);
    EXPECT_EQ("", loaded.errors);
  }
}

TEST(LoadConfigurationTest, FilesThatGiveNoRecordFail) {
  struct Case {
    std::string name;
    void (*prepare)(textio::FakePlatform&);
    std::string report;
    bool leftEmpty;  // an empty configuration file is there afterwards
  };
  const Case cases[] = {
      {"missing", [](textio::FakePlatform&) {},
       "F6501: READ(kolvane.cfg)\r\n- end of file encountered", true},
      {"empty", [](textio::FakePlatform& p) { p.files["kolvane.cfg"].data = ""; },
       "F6501: READ(kolvane.cfg)\r\n- end of file encountered", true},
      {"only padding", [](textio::FakePlatform& p) { p.files["kolvane.cfg"].data = "\x1a\x1a"; },
       "F6501: READ(kolvane.cfg)\r\n- end of file encountered", false},
      {"a folder", [](textio::FakePlatform& p) { p.files["kolvane.cfg"].directory = true; },
       "F6414: OPEN(kolvane.cfg)\r\n- access to the file refused", false},
  };
  for (const Case& c : cases) {
    // Each case gets its own platform, since opening a missing file leaves an empty one behind.
    textio::FakePlatform platform;
    c.prepare(platform);
    Loaded loaded = Load(platform);
    EXPECT_EQ(1, loaded.status) << c.name;
    EXPECT_EQ("\r\nrun-time error " + c.report + "\r\n", loaded.errors) << c.name;
    EXPECT_EQ("", loaded.console) << c.name << ": no echo";
    EXPECT_EQ(0, platform.OpenHandleCount()) << c.name;
    // Looked up with find, because indexing the map would itself create the entry.
    auto file = platform.files.find("kolvane.cfg");
    EXPECT_EQ(c.leftEmpty,
              file != platform.files.end() && !file->second.directory && file->second.data.empty())
        << c.name;

    // Cleared so that the second run's report stands alone. A missing file is an empty one by now
    // and must give the same report.
    platform.errors.clear();
    EXPECT_EQ(loaded.errors, Load(platform).errors) << c.name << ": every later run fails alike";
  }
}

TEST(ConfiguredBytesTest, EveryThirdColumn) {
  struct Case {
    std::string record;
    std::string bytes;
  };
  // The record with zero bytes is built with its length, as a literal alone would end at the first
  // zero. Its four bytes reach columns 1 and 4, giving a zero, a tab and five blanks.
  const Case cases[] = {
      {"abcdefghijklmnopqrstu", "adgjmps"},
      {"abcdefghij", "adgj   "},
      {"a", "a      "},
      {"", "       "},
      {"\x84  \x94  \x81  \xe1  \x8e  \x99  \x9a", "\x84\x94\x81\xe1\x8e\x99\x9a"},
      {"a  b  c  d  e  f  g  and more", "abcdefg"},
      {std::string("\0\0\0\t", 4), std::string("\0\t     ", 7)},
  };
  for (const Case& c : cases) {
    std::array<char, kEntryCount> bytes = ConfiguredBytes(c.record);
    EXPECT_EQ(c.bytes, std::string(bytes.begin(), bytes.end())) << c.record;
  }
}

}  // namespace
}  // namespace convert
