// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_TRANSFER_H_
#define TEXCHANGE_TEXTIO_TRANSFER_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/failure.h"
#include "textio/platform.h"

namespace textio {

// The line end that follows every record written, on files and on the console.
inline constexpr std::string_view kLineEnd = "\r\n";

// The platform's transfers, each repeated while a signal interrupts it: the one
// place where the layer repeats a call.

// Reads at most `size` bytes into `buffer`.
Transfer ReadSome(Platform& platform, Handle handle, char* buffer, std::size_t size);

// Writes all of `data`, completing short writes. Returns 0, the platform's error,
// or ENOSPC for a write that stored nothing.
PlatformError WriteAll(Platform& platform, Handle handle, std::string_view data);

// Writes `data` to `handle` completely, or fails as `operation`.
void HandOver(Platform& platform, Handle handle, std::string_view data, const Operation& operation);

// Cuts the file to `length` bytes and moves its position there.
PlatformError CutAt(Platform& platform, Handle handle, std::int64_t length);

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_TRANSFER_H_
