// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_BATCH_BATCH_H_
#define TEXCHANGE_BATCH_BATCH_H_

#include "textio/platform.h"

namespace batch {

// Exit statuses: every file converted; a file failed; a wrong command line.
inline constexpr int kConverted = 0;
inline constexpr int kFailed = 1;
inline constexpr int kWrongCommandLine = 2;
// Not even the memory for its messages could be had.
inline constexpr int kNoMemoryToStart = 255;

// Runs texchange-batch with the platform's arguments and returns its exit status.
int RunBatch(textio::Platform& platform);

}  // namespace batch

#endif  // TEXCHANGE_BATCH_BATCH_H_
