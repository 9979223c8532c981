// SPDX-License-Identifier: MIT
#include "batch/output_file.h"

#include <cerrno>

namespace batch {
namespace {

constexpr std::string_view kSourceEnding = ".tex";
constexpr std::string_view kOutputEnding = ".txc";
// A new file is tried under this many names before the run gives up on it.
constexpr int kNewNameTries = 100;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The length of a drive that `path` starts with ("C:"), 0 for none.
std::size_t DriveLength(std::string_view path) {
  const bool letter = path.size() >= 2 &&
                      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return letter && path[1] == ':' ? 2 : 0;
}

// Where the folder part of `path` ends: after its last separator, or after the
// drive it starts with.
std::size_t FolderEnd(std::string_view path) {
  for (std::size_t i = path.size(); i > DriveLength(path); --i) {
    if (IsSeparator(path[i - 1])) return i;
  }
  return DriveLength(path);
}

}  // namespace

std::string OutputName(std::string_view source, std::string_view folder) {
  const std::string_view base = source.substr(FolderEnd(source));
  if (!folder.empty()) {
    std::string name(folder);
    // A drive alone names the current folder of that drive.
    if (!IsSeparator(name.back()) && name.size() != DriveLength(name)) name += '/';
    return name + std::string(base);
  }
  if (base.size() > kSourceEnding.size() && base.ends_with(kSourceEnding)) {
    source.remove_suffix(kSourceEnding.size());
  }
  return std::string(source) + std::string(kOutputEnding);
}

textio::PlatformError MakeFolders(textio::Platform& platform, std::string_view folder) {
  // A drive alone is there, or the outputs in it fail to open.
  if (folder.size() <= DriveLength(folder)) return 0;
  while (folder.size() > DriveLength(folder) + 1 && IsSeparator(folder.back())) {
    folder.remove_suffix(1);
  }
  textio::PlatformError error = platform.MakeFolder(folder);
  if (error == ENOENT) {
    // The parent is missing: it is made first, then this folder again.
    std::size_t parentEnd = FolderEnd(folder);
    while (parentEnd > DriveLength(folder) + 1 && IsSeparator(folder[parentEnd - 1])) --parentEnd;
    if (parentEnd == 0 || parentEnd == folder.size()) return error;
    if (textio::PlatformError parent = MakeFolders(platform, folder.substr(0, parentEnd));
        parent != 0) {
      return parent;
    }
    error = platform.MakeFolder(folder);
  }
  return error == EEXIST ? 0 : error;
}

textio::PlatformError NewOutput::Create(std::string_view output) {
  Abandon();
  output_ = output;
  const std::size_t folderEnd = FolderEnd(output);
  textio::PlatformError error = 0;
  for (int attempt = 1; attempt <= kNewNameTries; ++attempt) {
    // A hidden name in the output's folder, so that it takes the output's place
    // on the same volume in one step.
    name_ = std::string(output.substr(0, folderEnd)) + "." + std::string(output.substr(folderEnd)) +
            "." + std::to_string(attempt) + ".new";
    // Named before it is made, so that no interrupt finds it made and unnamed.
    platform_.RemoveOnInterrupt(name_);
    textio::Handle opened = textio::kNoHandle;
    error = platform_.Open(name_, textio::Access::kReadWrite, true, &opened);
    if (error == 0) {
      made_ = true;
      handle_ = textio::OwnedHandle(platform_, opened);
      return 0;
    }
    // A file of that name is not this output's: an interrupt leaves it alone.
    platform_.RemoveOnInterrupt({});
    if (error != EEXIST) break;
  }
  return error;
}

textio::PlatformError NewOutput::Commit() {
  textio::PlatformError error = platform_.Sync(handle_.get());
  const textio::PlatformError closed = handle_.Close();
  if (error == 0) error = closed;
  if (error == 0) error = platform_.Replace(name_, output_);
  if (error != 0) {
    Abandon();
    return error;
  }
  platform_.RemoveOnInterrupt({});
  made_ = false;
  return 0;
}

void NewOutput::Abandon() {
  handle_.Close();
  if (!made_) return;
  platform_.Remove(name_);
  platform_.RemoveOnInterrupt({});
  made_ = false;
}

}  // namespace batch
