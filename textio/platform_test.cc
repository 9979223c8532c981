// SPDX-License-Identifier: MIT
// The calls on names, on the fake platform and on the system's: the same rows, in
// a new folder of each, through the platform alone.
#include "textio/platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "textio/testing/fake_platform.h"

namespace textio {
namespace {

// A platform with a new folder of its own: in memory on the fake, under the
// temporary folder on the system's, removed with what it holds when the site goes.
class Site {
 public:
  // On the fake, a folder is an entry in its file table, so it is put there directly, without
  // going through MakeFolder, which is itself under test.
  explicit Site(bool system) : system_(system) {
    if (!system_) {
      fake_.files["scratch"].directory = true;
      folder_ = "scratch";
      return;
    }
    std::random_device random;
    std::error_code error;
    // create_directory returns false without an error when the folder is already there, perhaps
    // from a run at the same time, and the loop then draws another number. An error ends the loop
    // too, since a new number would not cure it.
    do {
      folder_ = (std::filesystem::temp_directory_path() /
                 ("texchange-platform-" + std::to_string(random())))
                    .string();
    } while (!std::filesystem::create_directory(folder_, error) && !error);
  }
  ~Site() {
    // The overload with an error code keeps remove_all from throwing out of a destructor. The
    // fake's files go with fake_.
    std::error_code ignored;
    if (system_) std::filesystem::remove_all(folder_, ignored);
  }
  // A copy would share folder_, and the first of the two to go would remove the folder under the
  // other.
  Site(const Site&) = delete;
  Site& operator=(const Site&) = delete;

  // The fake is new with each site, while the system's platform is one static object that all
  // sites share, so there it is the folder alone that keeps rows apart. With argc 0 that object
  // has no arguments.
  Platform& platform() { return system_ ? SystemPlatform(0, nullptr) : fake_; }
  const char* what() const { return system_ ? "the system's platform" : "the fake platform"; }
  // The name of `name` in the site's folder.
  std::string At(std::string_view name) const { return folder_ + "/" + std::string(name); }

 private:
  bool system_;
  FakePlatform fake_;
  std::string folder_;
};

constexpr bool kBothPlatforms[] = {false, true};

// Makes the file `name` with `data` in it.
PlatformError Put(Platform& platform, const std::string& name, std::string_view data) {
  Handle handle = kNoHandle;
  // Opening with create set fails on a name that exists, so a row cannot start from a file left
  // over.
  if (PlatformError error = platform.Open(name, Access::kWriteOnly, true, &handle); error != 0) {
    return error;
  }
  Transfer written = platform.Write(handle, data.data(), data.size());
  // Closed before the result of the write is looked at, so that a failed write leaves no handle
  // open. The write's error goes before the close's, and a short write without an error counts as
  // EIO.
  PlatformError closed = platform.Close(handle);
  if (written.error != 0 || written.count != data.size())
    return written.error != 0 ? written.error : EIO;
  return closed;
}

// What the name holds, as the platform shows it: "nothing", "a folder", or "file "
// and its bytes.
std::string Holding(Platform& platform, const std::string& name) {
  // Exists is true for a folder as well as a file; the open below tells them apart, as it fails
  // with EISDIR on a folder.
  if (!platform.Exists(name)) return "nothing";
  Handle handle = kNoHandle;
  PlatformError error = platform.Open(name, Access::kReadOnly, false, &handle);
  if (error == EISDIR) return "a folder";
  if (error != 0) return "unreadable, error " + std::to_string(error);
  std::string held = "file ";
  char buffer[64];
  // Reads until a transfer brings no bytes. For a file holding "new", the first read brings 3
  // bytes and the second 0, which gives "file new".
  for (Transfer read; (read = platform.Read(handle, buffer, sizeof buffer)).count > 0;) {
    held.append(buffer, read.count);
  }
  platform.Close(handle);
  return held;
}

// The names of the rows: c is longer than the names that the channels open, as a
// path may be.
const std::string kA = "a.txc";
const std::string kB = "b.txc";
const std::string kC = std::string(100, 'c');
const std::string kD = "d";

// Every row starts from the same state: a holds "new", b holds "old", c is missing and d is a
// folder. A replace of b by a thus leaves a as "nothing" and b as "file new", and a call that
// fails must leave all four as they were.
TEST(PlatformTest, ReplaceRemoveAndMakeFolder) {
  using Call = std::function<PlatformError(Platform&, const Site&)>;
  // One byte more than a PathName holds, so the system's platform refuses it with ENAMETOOLONG
  // before any system call.
  const std::string tooLong(kLongestPath + 1, 'x');
  struct Row {
    const char* what;
    Call call;
    PlatformError error;
    // What a, b and c hold after the call; d, a folder, stays one.
    std::string a;
    std::string b;
    std::string c;
  };
  // The names with a zero byte get it by adding the character '\0' to a std::string, which keeps
  // it as part of its size; in a C string it would just end the name.
  const Row rows[] = {
      {"a replace over a file",
       [](Platform& p, const Site& s) { return p.Replace(s.At(kA), s.At(kB)); }, 0, "nothing",
       "file new", "nothing"},
      {"a replace onto a new name",
       [](Platform& p, const Site& s) { return p.Replace(s.At(kA), s.At(kC)); }, 0, "nothing",
       "file old", "file new"},
      {"a replace of a missing file",
       [](Platform& p, const Site& s) { return p.Replace(s.At(kC), s.At(kB)); }, ENOENT, "file new",
       "file old", "nothing"},
      {"a replace onto a name with a zero byte",
       [](Platform& p, const Site& s) { return p.Replace(s.At(kA), s.At(kB) + '\0'); }, EINVAL,
       "file new", "file old", "nothing"},
      {"a replace onto a name too long",
       [&](Platform& p, const Site& s) { return p.Replace(s.At(kA), tooLong); }, ENAMETOOLONG,
       "file new", "file old", "nothing"},
      {"a replace of a name too long",
       [&](Platform& p, const Site& s) { return p.Replace(tooLong, s.At(kB)); }, ENAMETOOLONG,
       "file new", "file old", "nothing"},
      {"a remove", [](Platform& p, const Site& s) { return p.Remove(s.At(kA)); }, 0, "nothing",
       "file old", "nothing"},
      {"a remove of a missing file", [](Platform& p, const Site& s) { return p.Remove(s.At(kC)); },
       ENOENT, "file new", "file old", "nothing"},
      {"a remove of a name with a zero byte",
       [](Platform& p, const Site& s) { return p.Remove(s.At(kA) + '\0'); }, EINVAL, "file new",
       "file old", "nothing"},
      {"a remove of a name too long", [&](Platform& p, const Site&) { return p.Remove(tooLong); },
       ENAMETOOLONG, "file new", "file old", "nothing"},
      {"a new folder", [](Platform& p, const Site& s) { return p.MakeFolder(s.At(kC)); }, 0,
       "file new", "file old", "a folder"},
      {"a folder where one is", [](Platform& p, const Site& s) { return p.MakeFolder(s.At(kD)); },
       EEXIST, "file new", "file old", "nothing"},
      {"a folder where a file is",
       [](Platform& p, const Site& s) { return p.MakeFolder(s.At(kA)); }, EEXIST, "file new",
       "file old", "nothing"},
      {"a folder in a missing one",
       [](Platform& p, const Site& s) { return p.MakeFolder(s.At(kC + "/e")); }, ENOENT, "file new",
       "file old", "nothing"},
      {"a folder of a name with a zero byte",
       [](Platform& p, const Site& s) { return p.MakeFolder(s.At(kC) + '\0'); }, EINVAL, "file new",
       "file old", "nothing"},
      {"a folder of a name too long",
       [&](Platform& p, const Site&) { return p.MakeFolder(tooLong); }, ENAMETOOLONG, "file new",
       "file old", "nothing"},
  };
  for (const Row& row : rows) {
    for (bool system : kBothPlatforms) {
      Site site(system);
      Platform& platform = site.platform();
      // The setup is asserted, because the expectations below mean nothing without it; those go on
      // after a failure, so that one run shows every row that differs.
      ASSERT_EQ(0, Put(platform, site.At(kA), "new")) << site.what();
      ASSERT_EQ(0, Put(platform, site.At(kB), "old")) << site.what();
      ASSERT_EQ(0, platform.MakeFolder(site.At(kD))) << site.what();
      std::string where = std::string(row.what) + ", on " + site.what();
      EXPECT_EQ(row.error, row.call(platform, site)) << where;
      EXPECT_EQ(row.a, Holding(platform, site.At(kA))) << where;
      EXPECT_EQ(row.b, Holding(platform, site.At(kB))) << where;
      EXPECT_EQ(row.c, Holding(platform, site.At(kC))) << where;
      EXPECT_EQ("a folder", Holding(platform, site.At(kD))) << where;
    }
  }
}

// The name c alone is 100 bytes long, so the path to the file also shows that a long folder name
// works inside a path.
TEST(PlatformTest, AFileMadeInANewFolderIsInIt) {
  for (bool system : kBothPlatforms) {
    Site site(system);
    Platform& platform = site.platform();
    ASSERT_EQ(0, platform.MakeFolder(site.At(kC))) << site.what();
    EXPECT_EQ(0, Put(platform, site.At(kC + "/" + kA), "in")) << site.what();
    EXPECT_EQ("file in", Holding(platform, site.At(kC + "/" + kA))) << site.what();
  }
}

// The literal texts hold both platforms to the same words. The second loop compares more errors
// with strerror itself, on the system's platform.
TEST(PlatformTest, ErrorTextsAreTheSystemsWords) {
  const std::pair<PlatformError, std::string_view> rows[] = {
      {ENOENT, "No such file or directory"},
      {EEXIST, "File exists"},
      {EACCES, "Permission denied"},
  };
  for (bool system : kBothPlatforms) {
    Site site(system);
    for (const auto& [error, text] : rows) {
      EXPECT_EQ(text, site.platform().ErrorText(error)) << error << " on " << site.what();
    }
  }
  for (PlatformError error : {ENOENT, EEXIST, EACCES, ENOSPC, EINVAL, EISDIR}) {
    EXPECT_EQ(std::string_view(std::strerror(error)), SystemPlatform(0, nullptr).ErrorText(error))
        << error;
  }
}

TEST(PlatformTest, TheProgramFolderIsTheTestsOwn) {
  // With argc 0 there is no argv[0] to fall back on, so the folder has to come from the system's
  // own record of the executable.
  std::string_view folder = SystemPlatform(0, nullptr).ProgramFolder();
  // Asserted, since back() on an empty view is undefined.
  ASSERT_FALSE(folder.empty());
  EXPECT_NE('/', folder.back()) << folder;
  EXPECT_NE('\\', folder.back()) << folder;
  // Compares the folders themselves and not their spelling, so a symbolic link or another form of
  // the same path still matches.
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(folder),
                                          std::filesystem::path(TEXCHANGE_TEST_FOLDER)))
      << folder << " is not " << TEXCHANGE_TEST_FOLDER;
}

}  // namespace
}  // namespace textio
