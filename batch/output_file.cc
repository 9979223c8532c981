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

// Where the last folder of `path` ends: the position after its last separator.
std::size_t FolderEnd(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return i;
  }
  return 0;
}

}  // namespace

std::string OutputName(std::string_view source, std::string_view folder) {
  if (!folder.empty()) {
    std::string name(folder);
    if (!IsSeparator(name.back())) name += '/';
    return name + std::string(source.substr(FolderEnd(source)));
  }
  const std::string_view base = source.substr(FolderEnd(source));
  if (base.size() > kSourceEnding.size() && base.ends_with(kSourceEnding)) {
    source.remove_suffix(kSourceEnding.size());
  }
  return std::string(source) + std::string(kOutputEnding);
}

textio::PlatformError MakeFolders(textio::Platform& platform, std::string_view folder) {
  // Each folder from the first, as far as the path goes; those that exist stay.
  for (std::size_t end = 0; end < folder.size();) {
    std::size_t next = end + 1;
    while (next < folder.size() && !IsSeparator(folder[next])) ++next;
    const std::string_view prefix = folder.substr(0, next);
    end = next;
    // A root, a drive or a step up is there already.
    if (IsSeparator(prefix.back()) || prefix.back() == ':' || prefix == "." || prefix == "..") {
      continue;
    }
    textio::PlatformError error = platform.MakeFolder(prefix);
    if (error != 0 && error != EEXIST) return error;
  }
  return 0;
}

textio::PlatformError NewOutput::Create(std::string_view output) {
  Abandon();
  output_ = output;
  const std::size_t folderEnd = FolderEnd(output);
  textio::PlatformError error = 0;
  for (int attempt = 1; attempt <= kNewNameTries; ++attempt) {
    // A hidden name in the output's folder, so that it takes the output's place
    // on the same volume in one step.
    std::string name = std::string(output.substr(0, folderEnd)) + "." +
                       std::string(output.substr(folderEnd)) + "." + std::to_string(attempt) +
                       ".new";
    textio::Handle opened = textio::kNoHandle;
    error = platform_.Open(name, textio::Access::kReadWrite, true, &opened);
    if (error == EEXIST) continue;
    if (error != 0) return error;
    name_ = std::move(name);
    platform_.RemoveOnInterrupt(name_);
    handle_ = textio::OwnedHandle(platform_, opened);
    return 0;
  }
  return error;
}

textio::PlatformError NewOutput::Commit() {
  textio::PlatformError error = handle_.Close();
  if (error == 0) error = platform_.Replace(name_, output_);
  if (error != 0) {
    Abandon();
    return error;
  }
  platform_.RemoveOnInterrupt({});
  name_.clear();
  return 0;
}

void NewOutput::Abandon() {
  handle_.Close();
  if (name_.empty()) return;
  platform_.Remove(name_);
  platform_.RemoveOnInterrupt({});
  name_.clear();
}

}  // namespace batch
