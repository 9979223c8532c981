// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_DEVICE_STREAM_H_
#define TEXCHANGE_TEXTIO_DEVICE_STREAM_H_

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "textio/connection.h"
#include "textio/line_reader.h"
#include "textio/owned_handle.h"
#include "textio/platform.h"
#include "textio/stream_buffer.h"

namespace textio {

// A device channel: the console, standard error, a printer, a serial port or the
// null device. A record's first byte is its control character, which is not
// written: it says what goes before the text (a blank: the line end that the last
// record still waits for; '0': one more line end; '1': a new page; '+': only a
// carriage return). The record's own line end waits for the next record, the next
// read or the close. From a terminal, each read takes one typed line. Reads and
// writes share the buffer: a write forgets what was read ahead.
class DeviceStream : public Connection {
 public:
  struct Handles {
    Handle read = kNoHandle;
    Handle write = kNoHandle;
    OwnedHandle owned;  // the handle the device was opened on, if it was opened
  };

  // `terminal`: reads take one typed line each. `ctrlZEndsInput`: a line ending in
  // 0x1A is the end of the input.
  DeviceStream(Platform& platform, std::string_view name, Handles handles, bool terminal,
               bool ctrlZEndsInput, std::size_t bufferSize);

  void Close() override;

  // Writes the line end that the last record still waits for, if any.
  void EndLine(const Operation& operation);

  // Whether the last record shown still waits for its line end.
  bool lineOpen() const { return lineOpen_; }

  // Reads a line as NextLine does, but leaves the line end that the last record
  // waits for to the next record.
  bool NextLineKeepingTheLineOpen(std::string_view* line, LineMarks* marks,
                                  const Operation& operation) {
    if (terminal_) return reader_.NextTypedLine(line, marks, operation);
    return reader_.NextLine(line, marks, operation);
  }

 private:
  // Lines typed at a terminal; other devices read from the reader straight.
  bool NextOwnLine(std::string_view* line, LineMarks* marks, const Operation& operation) override {
    // On a shared connection this ends the prompt's line, so the user types below it.
    EndLine(operation);
    return reader_.NextTypedLine(line, marks, operation);
  }
  void WriteOwnRecord(std::initializer_list<std::string_view> pieces) override;

  Platform& platform_;
  Handles handles_;
  StreamBuffer buffer_;
  LineReader reader_;
  bool terminal_;
  bool lineOpen_ = false;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_DEVICE_STREAM_H_
