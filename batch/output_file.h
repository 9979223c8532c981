// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_BATCH_OUTPUT_FILE_H_
#define TEXCHANGE_BATCH_OUTPUT_FILE_H_

#include <string>
#include <string_view>

#include "textio/owned_handle.h"
#include "textio/platform.h"

namespace batch {

// The output of `source`: NAME.tex gives NAME.txc beside it, any other name gets
// .txc after it; with a `folder`, the output is the source's own name in it.
std::string OutputName(std::string_view source, std::string_view folder);

// Makes `folder` and each of its parents that is missing, from the deepest that
// exists down, so that roots, drives and shares are never made. Returns 0 or the
// platform's error for the first that could not be made.
textio::PlatformError MakeFolders(textio::Platform& platform, std::string_view folder);

// An output written to a new file beside it, which takes the output's place only
// when it is complete and on the disk, so that the old output stays whole until
// then. An interrupt while it is written removes the new file; so does its going
// without Commit.
class NewOutput {
 public:
  explicit NewOutput(textio::Platform& platform) : platform_(platform) {}
  NewOutput(const NewOutput&) = delete;
  NewOutput& operator=(const NewOutput&) = delete;
  ~NewOutput() { Abandon(); }

  // Makes the new file for `output`. Returns 0 or the platform's error, which
  // name() then tells the file of.
  textio::PlatformError Create(std::string_view output);
  textio::Handle handle() const { return handle_.get(); }
  // The name of the new file, or of the last one tried.
  const std::string& name() const { return name_; }

  // Puts the new file on the disk, closes it and puts it in the output's place.
  // Returns 0 or the platform's error; the new file is then removed.
  textio::PlatformError Commit();
  // Closes and removes the new file, if there is one.
  void Abandon();

 private:
  textio::Platform& platform_;
  textio::OwnedHandle handle_;
  std::string output_;
  std::string name_;
  bool made_ = false;  // the new file named name_ is this output's
};

}  // namespace batch

#endif  // TEXCHANGE_BATCH_OUTPUT_FILE_H_
