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

// Writes all of `data` as WriteAll does, in transfers as large as the platform
// takes, where `data` is `lead` bytes and then blocks of `blockSize` bytes (the
// last one may be shorter). A transfer that fails is made again to the end of the
// block it began in, and its other bytes block by block, so that a failure falls
// in the block where it lies, as in transfers of single blocks. Sets `*written`
// to the bytes written before the error, if any. A `blockSize` of 0 is a
// programming error.
PlatformError WriteInBlocks(Platform& platform, Handle handle, std::string_view data,
                            std::size_t lead, std::size_t blockSize, std::size_t* written);

// Writes `data` to `handle` completely, or fails as `operation`.
void HandOver(Platform& platform, Handle handle, std::string_view data, const Operation& operation);

// Cuts the file to `length` bytes and moves its position there.
PlatformError CutAt(Platform& platform, Handle handle, std::int64_t length);

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_TRANSFER_H_
