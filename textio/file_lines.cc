// SPDX-License-Identifier: MIT
#include "textio/file_lines.h"

#include <cerrno>
#include <limits>
#include <new>

#include "textio/failure.h"
#include "textio/line_reader.h"

namespace textio {
namespace {

// Hands out the lines of an open handle and reports failures as results instead of exceptions. The
// LineReader inside Reader does the reading and throws; First and Next catch a Failure or
// bad_alloc and keep its code in error_. Once error_ is set, First, Next and NextBatch stop before
// they reach the reader.
constexpr std::size_t kWholeLine = std::numeric_limits<std::size_t>::max();
// Failures carry no name: whoever reads the lines names the file.
constexpr Operation kReading{OperationKind::kRead, ""};

// The result is not zero for a Failure that carries no platform error either, since zero in error_
// means that nothing has failed.
PlatformError ErrorOf(const Failure& failure) {
  if (failure.cause == FailureCause::kOutOfMemory) return ENOMEM;
  return failure.error != 0 ? failure.error : EIO;
}

}  // namespace

class FileLines::Reader {
 public:
  Reader(Platform& platform, Handle handle, SlackBuffer& buffer, const ByteNames& names)
      : lines_(platform, handle, buffer, buffer.size(), false) {
    lines_.Name(names);
  }

  LineReader lines_;
};

FileLines::FileLines(Platform& platform, Handle handle, SlackBuffer& buffer, const ByteNames& names)
    : reader_(std::make_unique<Reader>(platform, handle, buffer, names)) {}

// Defaulted here, where Reader is a complete type, as the unique_ptr needs to delete it.
FileLines::~FileLines() = default;

FileLines::Result FileLines::First(std::string_view* bytes) {
  if (error_ != 0) return Result::kFailed;
  try {
    *bytes = reader_->lines_.Ahead(kReading);
    return Result::kLine;
  } catch (const Failure& failure) {
    error_ = ErrorOf(failure);
  } catch (const std::bad_alloc&) {
    error_ = ENOMEM;
  }
  return Result::kFailed;
}

// False can also mean an earlier failure, not just that the reader has no batch to give.
bool FileLines::NextBatch(LineBatch* batch) {
  return error_ == 0 && reader_->lines_.NextBatch(batch);
}

void FileLines::EndBatch() { reader_->lines_.EndBatch(); }

FileLines::Result FileLines::Next(Line* line) {
  if (error_ != 0) return Result::kFailed;
  try {
    return reader_->lines_.NextLine(line, kWholeLine, [] { return kReading; }) ? Result::kLine
                                                                               : Result::kEnd;
  } catch (const Failure& failure) {
    error_ = ErrorOf(failure);
  } catch (const std::bad_alloc&) {
    error_ = ENOMEM;
  }
  return Result::kFailed;
}

}  // namespace textio
