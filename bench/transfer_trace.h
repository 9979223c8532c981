// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_BENCH_TRANSFER_TRACE_H_
#define TEXCHANGE_BENCH_TRANSFER_TRACE_H_

#include <cstdint>

namespace bench {

// A trace of the transfers of one run: a line of the names the run opened, in the
// order it opened them, each followed by a 0x00 byte, then a 0x00 byte; then one
// record for each read or write it handed the platform, in order.
struct TransferRecord {
  // Which way, and on what: 0, 1, 2 are standard input, output and error; 3 and
  // on are the names of the trace, from the first.
  std::uint8_t write;
  std::uint8_t target;
  std::uint16_t unused;
  std::uint32_t size;  // the bytes asked for
};

inline constexpr int kFirstNamedTarget = 3;

}  // namespace bench

#endif  // TEXCHANGE_BENCH_TRANSFER_TRACE_H_
