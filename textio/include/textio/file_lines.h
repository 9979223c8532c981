// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_FILE_LINES_H_
#define TEXCHANGE_TEXTIO_FILE_LINES_H_

#include <cstddef>
#include <memory>
#include <string_view>

#include "textio/byte_names.h"
#include "textio/channel.h"
#include "textio/line.h"
#include "textio/line_batch.h"
#include "textio/platform.h"
#include "textio/slack_text.h"

namespace textio {

// The lines of an open file or stream, read straight through the platform in
// transfers of the whole buffer, under the line rules of the channels' files:
// each line whole, its data before its first carriage return, with what the masks
// of `names` say of it. A failed read ends the reading; nothing is thrown.
class FileLines {
 public:
  enum class Result { kLine, kEnd, kFailed };

  // Reads `handle`, which must stay open while this lives, through `buffer`, which
  // must outlive it and which it may write over; a buffer serves one reading at a
  // time, and many after another, so that a run of files makes it once.
  FileLines(Platform& platform, Handle handle, SlackBuffer& buffer, const ByteNames& names = {});
  FileLines(const FileLines&) = delete;
  FileLines& operator=(const FileLines&) = delete;
  ~FileLines();

  // Before the first line: makes the first read and sets `*bytes` to what it
  // brought, valid until the next call.
  Result First(std::string_view* bytes);

  // Reads the next line into `*line`, valid until the next call.
  Result Next(Line* line);

  // Calls `visit(line)` with every line up to the end of the input or a failed
  // read, in order, as Next reads them: the lines that the buffer holds whole a
  // batch at a time, the others one by one. Returns kEnd or kFailed. A read of
  // these lines within `visit` is a programming error: the program is aborted.
  template <typename Visit>
  Result ForEach(Visit&& visit) {
    Result result = Result::kLine;
    VisitEachLine([this](LineBatch* batch) { return NextBatch(batch); }, [this] { EndBatch(); },
                  [&](Line* line) { return (result = Next(line)) == Result::kLine; }, visit);
    return result;
  }

  // The platform's error that a failed read met: ENOMEM for a lack of memory.
  PlatformError error() const { return error_; }

 private:
  // The lines of the next batch, if the buffer holds one; it reads nothing.
  bool NextBatch(LineBatch* batch);
  void EndBatch();

  class Reader;
  std::unique_ptr<Reader> reader_;
  PlatformError error_ = 0;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_FILE_LINES_H_
