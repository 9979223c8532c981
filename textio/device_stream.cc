// SPDX-License-Identifier: MIT
#include "textio/device_stream.h"

namespace textio {

DeviceStream::DeviceStream(Platform& platform, std::string_view name, Handles handles,
                           bool terminal, bool ctrlZEndsInput, std::size_t bufferSize)
    : Connection(name),
      platform_(platform),
      handles_(std::move(handles)),
      buffer_(platform, handles_.write, bufferSize, this->name()),
      reader_(platform, handles_.read, buffer_.data(), bufferSize, ctrlZEndsInput),
      terminal_(terminal) {
  if (!terminal) ReadFrom(&reader_);
}

namespace {

// What a record that starts with '1' writes before its text: a new page.
constexpr std::string_view kNewPage = "\r\n\f\b \r";
static_assert(kNewPage.size() <= StreamBuffer::kLeadRoom, "the longest control bytes lead a write");

}  // namespace

void DeviceStream::WriteOwnRecord(std::initializer_list<std::string_view> pieces) {
  const Operation writing{OperationKind::kWrite, name()};
  // The record's first byte is its control character; an empty record has a blank.
  char control = ' ';
  for (std::string_view piece : pieces) {
    if (!piece.empty()) {
      control = piece.front();
      break;
    }
  }
  std::string_view controlBytes;
  switch (control) {
    case '0':
      controlBytes = lineOpen_ ? "\r\n\r\n" : "\r\n";
      break;
    case '1':
      controlBytes = kNewPage;
      break;
    case '+':
      controlBytes = "\r";
      break;
    default:
      controlBytes = lineOpen_ ? "\r\n" : "";
      break;
  }
  // The control bytes go ahead of the record's first hand-over, in its write. Once
  // that has begun, the line end before the record is not owed any more.
  lineOpen_ = false;
  reader_.Discard();
  buffer_.Lead(controlBytes);
  bool controlTaken = false;
  for (std::string_view piece : pieces) {
    if (!controlTaken && !piece.empty()) {
      piece.remove_prefix(1);
      controlTaken = true;
    }
    buffer_.Append(piece);
  }
  buffer_.Flush(writing);
  lineOpen_ = true;
}

void DeviceStream::EndLine(const Operation& operation) {
  if (!lineOpen_) return;
  lineOpen_ = false;
  HandOver(platform_, handles_.write, kLineEnd, operation);
}

void DeviceStream::Close() {
  const Operation closing{OperationKind::kClose, name()};
  EndLine(closing);
  PlatformError error = handles_.owned.Close();
  if (error != 0) closing.Fail(WriteFailureCause(error));
}

}  // namespace textio
