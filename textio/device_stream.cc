// SPDX-License-Identifier: MIT
#include "textio/device_stream.h"

#include <utility>

#include "textio/transfer.h"

namespace textio {

DeviceStream::DeviceStream(OrderedPlatform& platform, std::string_view name, Handles handles,
                           bool terminal, bool ctrlZEndsInput, std::size_t bufferSize)
    : Connection(platform, name, handles.read, handles.write, bufferSize, bufferSize, true,
                 terminal, ctrlZEndsInput),
      owned_(std::move(handles.owned)) {}

namespace {

// What a record that starts with '1' writes before its text: a new page.
constexpr std::string_view kNewPage = "\r\n\f\b \r";
static_assert(kNewPage.size() <= StreamBuffer::kLeadRoom, "the longest control bytes lead a write");

}  // namespace

void DeviceStream::WriteOwnRecord(std::string_view text, std::size_t blanks) {
  const Operation writing{OperationKind::kWrite, name()};
  // The record's first byte is its control character; an empty record has a blank.
  char control = kBlank;
  if (!text.empty()) {
    control = text.front();
    text.remove_prefix(1);
  } else if (blanks != 0) {
    --blanks;
  }
  std::string_view controlBytes;
  switch (control) {
    case '0':
      controlBytes = lineOpen() ? "\r\n\r\n" : "\r\n";
      break;
    case '1':
      controlBytes = kNewPage;
      break;
    case '+':
      controlBytes = "\r";
      break;
    default:
      controlBytes = lineOpen() ? kLineEnd : "";
      break;
  }
  // The control bytes go ahead of the record's first hand-over, in its write. Once
  // that has begun, the line end before the record is not owed any more.
  reader().Discard();
  CloseLineWith(controlBytes);
  buffer().Append(text);
  buffer().AppendBlanks(blanks);
  buffer().Flush(writing);
  OpenLine();
}

void DeviceStream::Close() {
  const Operation closing{OperationKind::kClose, name()};
  EndLine(closing);
  // What is due of other outputs goes before the handle is given up.
  buffer().Flush(closing);
  PlatformError error = owned_.Close();
  if (error != 0) closing.Fail(WriteFailureCause(error));
}

}  // namespace textio
