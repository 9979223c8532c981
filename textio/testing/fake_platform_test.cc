// SPDX-License-Identifier: MIT
// What the fake does of its own on the calls on names: faults, modes, open files,
// further names and interrupts. What it shares with the system's platform is in
// textio/platform_test.cc.
#include "textio/testing/fake_platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace textio {
namespace {

using CallKind = FakePlatform::CallKind;
using Call = std::function<PlatformError(Platform&)>;

// A fake holding the file a with "new" (mode 0600), the file b with "old" (mode
// 0640), the folder d and the further name l of b.
FakePlatform Populated() {
  FakePlatform platform;
  platform.files["a"].data = "new";
  platform.files["a"].mode = 0600;
  platform.files["b"].data = "old";
  platform.files["b"].mode = 0640;
  platform.files["d"].directory = true;
  platform.links["l"] = "b";
  return platform;
}

// The fake's names in order: "name:data" for a file, "name/" for a folder and
// "name>file" for a further name.
std::string Listing(const FakePlatform& platform) {
  std::map<std::string, std::string> entries;
  for (const auto& [name, file] : platform.files) {
    entries[name] = file.directory ? name + "/" : name + ":" + file.data;
  }
  for (const auto& [name, file] : platform.links) entries[name] = name + ">" + file;
  std::string listing;
  for (const auto& [name, entry] : entries) listing += (listing.empty() ? "" : " ") + entry;
  return listing;
}

const std::string kPopulated = "a:new b:old d/ l>b";

TEST(FakePlatformTest, CallsOnNames) {
  struct Row {
    const char* what;
    Call call;
    PlatformError error;
    std::string listing;
  };
  const Row rows[] = {
      {"a replace over a further name, which goes", [](Platform& p) { return p.Replace("a", "l"); },
       0, "b:old d/ l:new"},
      {"a replace over a folder", [](Platform& p) { return p.Replace("a", "d"); }, EISDIR,
       kPopulated},
      {"a replace onto its own name", [](Platform& p) { return p.Replace("a", "a"); }, 0,
       kPopulated},
      {"a remove of a further name, not of its file", [](Platform& p) { return p.Remove("l"); }, 0,
       "a:new b:old d/"},
      {"a remove of a folder", [](Platform& p) { return p.Remove("d"); }, EISDIR, kPopulated},
      {"a folder where a further name is", [](Platform& p) { return p.MakeFolder("l"); }, EEXIST,
       kPopulated},
      {"a folder in a folder", [](Platform& p) { return p.MakeFolder("d/e"); }, 0,
       "a:new b:old d/ d/e/ l>b"},
      {"a folder in a file", [](Platform& p) { return p.MakeFolder("a/e"); }, ENOTDIR, kPopulated},
      {"a folder refused", [](Platform& p) { return p.MakeFolder("refused"); }, EACCES, kPopulated},
  };
  for (const Row& row : rows) {
    FakePlatform platform = Populated();
    platform.refuseCreate = {"refused"};
    EXPECT_EQ(row.error, row.call(platform)) << row.what;
    EXPECT_EQ(row.listing, Listing(platform)) << row.what;
  }
}

TEST(FakePlatformTest, AFailedCallOnNamesChangesNothing) {
  struct Row {
    CallKind kind;
    std::string name;  // the name that the call is recorded and failed under
    Call call;
    std::string listing;  // after the call made again, which does not fail
  };
  const Row rows[] = {
      {CallKind::kReplace, "b", [](Platform& p) { return p.Replace("a", "b"); }, "b:new d/ l>b"},
      {CallKind::kRemove, "a", [](Platform& p) { return p.Remove("a"); }, "b:old d/ l>b"},
      {CallKind::kMakeFolder, "c", [](Platform& p) { return p.MakeFolder("c"); },
       "a:new b:old c/ d/ l>b"},
  };
  for (const Row& row : rows) {
    FakePlatform platform = Populated();
    platform.FailNth(row.kind, row.name, 1, EIO);
    EXPECT_EQ(EIO, row.call(platform)) << row.name;
    EXPECT_EQ(kPopulated, Listing(platform)) << row.name;
    ASSERT_EQ(1u, platform.calls.size()) << row.name;
    EXPECT_EQ(row.kind, platform.calls[0].kind) << row.name;
    EXPECT_EQ(row.name, platform.calls[0].name) << row.name;
    EXPECT_EQ(0, row.call(platform)) << row.name;
    EXPECT_EQ(row.listing, Listing(platform)) << row.name;
  }
}

TEST(FakePlatformTest, AReplacedFileGivesTheNewOneItsMode) {
  struct Row {
    std::string to;
    bool toReadOnly;
    unsigned mode;  // of the new file under `to`
  };
  const Row rows[] = {
      {"b", false, 0640},  // a file replaced
      {"b", true, 0640},   // a file that cannot be written, replaced
      {"l", false, 0640},  // a further name of b
      {"c", false, 0600},  // a new name: the file keeps its own
  };
  for (const Row& row : rows) {
    FakePlatform platform = Populated();
    platform.files["b"].readOnly = row.toReadOnly;
    ASSERT_EQ(0, platform.Replace("a", row.to)) << row.to;
    EXPECT_EQ("new", platform.files[row.to].data) << row.to;
    EXPECT_EQ(row.mode, platform.files[row.to].mode) << row.to;
    EXPECT_EQ(row.toReadOnly, platform.files[row.to].readOnly) << row.to;
  }
}

TEST(FakePlatformTest, AnOpenFileIsNeitherReplacedNorRemoved) {
  struct Row {
    const char* what;
    std::string open;
    Call call;
    std::string listing;  // after the close, when the call is made again
  };
  const Row rows[] = {
      {"a replace of an open file", "a", [](Platform& p) { return p.Replace("a", "b"); },
       "b:new d/ l>b"},
      {"a replace over an open file", "b", [](Platform& p) { return p.Replace("a", "b"); },
       "b:new d/ l>b"},
      {"a remove of an open file", "a", [](Platform& p) { return p.Remove("a"); }, "b:old d/ l>b"},
      {"a remove of a further name of an open file", "b", [](Platform& p) { return p.Remove("l"); },
       "a:new b:old d/"},
  };
  for (const Row& row : rows) {
    FakePlatform platform = Populated();
    Handle handle = kNoHandle;
    ASSERT_EQ(0, platform.Open(row.open, Access::kReadOnly, false, &handle)) << row.what;
    EXPECT_EQ(EACCES, row.call(platform)) << row.what;
    EXPECT_EQ(kPopulated, Listing(platform)) << row.what;
    ASSERT_EQ(0, platform.Close(handle)) << row.what;
    EXPECT_EQ(0, row.call(platform)) << row.what;
    EXPECT_EQ(row.listing, Listing(platform)) << row.what;
  }
}

TEST(FakePlatformTest, AnInterruptRemovesTheLastNameGiven) {
  struct Row {
    std::vector<std::string> given;  // to RemoveOnInterrupt, in order
    std::string listing;             // after the interrupt
  };
  const Row rows[] = {
      {{}, kPopulated},          {{"a"}, "b:old d/ l>b"},
      {{"a", ""}, kPopulated},   {{"a", "b"}, "a:new d/ l>b"},
      {{"l"}, "a:new b:old d/"}, {{"d"}, kPopulated},
      {{"c"}, kPopulated},
  };
  for (const Row& row : rows) {
    FakePlatform platform = Populated();
    for (const std::string& name : row.given) platform.RemoveOnInterrupt(name);
    EXPECT_EQ(kPopulated, Listing(platform)) << ::testing::PrintToString(row.given);
    platform.Interrupt();
    EXPECT_EQ(row.listing, Listing(platform)) << ::testing::PrintToString(row.given);
  }
}

TEST(FakePlatformTest, ANameToRemoveOnAnInterruptIsOneThatCallsTake) {
  for (const std::string& name : {std::string(kLongestPath + 1, 'x'), std::string("a\0b", 3)}) {
    FakePlatform platform;
    EXPECT_DEATH(platform.RemoveOnInterrupt(name),
                 "programming error: a name to remove on an interrupt that no call takes");
  }
}

TEST(FakePlatformTest, ErrorTextsAndTheProgramFolder) {
  FakePlatform platform;
  EXPECT_EQ("No space left on device", platform.ErrorText(ENOSPC));
  EXPECT_EQ("Is a directory", platform.ErrorText(EISDIR));
  EXPECT_EQ("Unknown error 9999", platform.ErrorText(9999));
  EXPECT_EQ("", platform.ProgramFolder());
  platform.programFolder = "/opt/texchange/bin";
  EXPECT_EQ("/opt/texchange/bin", platform.ProgramFolder());
}

}  // namespace
}  // namespace textio
