// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_DEVICE_STREAM_H_
#define TEXCHANGE_TEXTIO_DEVICE_STREAM_H_

#include <cstddef>
#include <string_view>

#include "textio/connection.h"
#include "textio/ordered_platform.h"
#include "textio/owned_handle.h"
#include "textio/platform.h"

namespace textio {

// A device channel: the console, standard error, a printer, a serial port or the
// null device. A record's first byte is its control character, which is not
// written: it says what goes before the text (a blank: the line end that the last
// record still waits for; '0': one more line end; '1': a new page; '+': only a
// carriage return). The record's own line end waits for the next record, the next
// read or the close. From a terminal, each read takes one typed line. Reads go
// into memory of their own, so that a line read can be written back to the
// device; a write still forgets what was read ahead. Its transfers are blocks of
// the whole buffer, so nothing of it is ever due.
class DeviceStream : public Connection {
 public:
  struct Handles {
    Handle read = kNoHandle;
    Handle write = kNoHandle;
    OwnedHandle owned;  // the handle the device was opened on, if it was opened
  };

  // `terminal`: reads take one typed line each. `ctrlZEndsInput`: a line ending in
  // 0x1A is the end of the input.
  DeviceStream(OrderedPlatform& platform, std::string_view name, Handles handles, bool terminal,
               bool ctrlZEndsInput, std::size_t bufferSize);

  void Close() override;

 private:
  void WriteOwnRecord(std::string_view text, std::size_t blanks) override;

  OwnedHandle owned_;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_DEVICE_STREAM_H_
