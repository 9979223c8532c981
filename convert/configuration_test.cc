// SPDX-License-Identifier: MIT
#include "convert/configuration.h"

#include <gtest/gtest.h>

#include <string>

#include "textio/fake_platform.h"

namespace convert {
namespace {

struct Loaded {
  int status;
  std::string configured;  // the seven bytes of the table
  std::string console;
  std::string errors;
};

Loaded Load(textio::FakePlatform& platform) {
  ReplacementTable table;
  int status = textio::RunOn(platform, [&](textio::TextIo& io) {
    LoadConfiguration(io, table);
    EchoConfiguration(io, table);
  });
  std::string configured;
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

TEST(LoadConfigurationTest, AMissingFileIsCreatedEmptyAndTheRunFails) {
  textio::FakePlatform platform;
  Loaded loaded = Load(platform);
  EXPECT_EQ(1, loaded.status);
  EXPECT_EQ("\r\nrun-time error F6501: READ(kolvane.cfg)\r\n- end of file encountered\r\n",
            loaded.errors);
  EXPECT_EQ("", loaded.console) << "no echo";
  ASSERT_EQ(1u, platform.files.count("kolvane.cfg"));
  EXPECT_EQ("", platform.files["kolvane.cfg"].data);
  EXPECT_EQ(0, platform.OpenHandleCount());

  platform.errors.clear();
  Loaded again = Load(platform);
  EXPECT_EQ(loaded.errors, again.errors) << "every later run fails the same way";
}

TEST(LoadConfigurationTest, AnEmptyFileFails) {
  Loaded loaded = Load("");
  EXPECT_EQ(1, loaded.status);
  EXPECT_EQ("\r\nrun-time error F6501: READ(kolvane.cfg)\r\n- end of file encountered\r\n",
            loaded.errors);
}

TEST(LoadConfigurationTest, AFolderOfThatNameIsRefused) {
  textio::FakePlatform platform;
  platform.files["kolvane.cfg"].directory = true;
  Loaded loaded = Load(platform);
  EXPECT_EQ(1, loaded.status);
  EXPECT_EQ("\r\nrun-time error F6414: OPEN(kolvane.cfg)\r\n- access to the file refused\r\n",
            loaded.errors);
}

}  // namespace
}  // namespace convert
