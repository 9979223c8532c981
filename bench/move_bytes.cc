// SPDX-License-Identifier: MIT
// The cost of moving a conversion's bytes at all: reads INPUT, of INBYTES bytes,
// in transfers of CHUNK bytes, writes OUTBYTES bytes to the new file OUTPUT in transfers of CHUNK
// bytes as the input goes (the last one shorter), and shows RECORDS console
// records of 20 bytes on standard output, one write each, spread over the input as
// a conversion's warnings are. Nothing else: the limit of any program that
// converts INPUT into OUTBYTES bytes, whatever its own transfers.
//
// Usage: move_bytes INPUT INBYTES OUTPUT OUTBYTES RECORDS [CHUNK]     (CHUNK: 65536)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "textio/platform.h"

int main(int argc, char** argv) {
  if (argc < 6 || argc > 7) {
    std::fprintf(stderr, "usage: move_bytes INPUT INBYTES OUTPUT OUTBYTES RECORDS [CHUNK]\n");
    return 2;
  }
  const std::uint64_t inputSize = std::strtoull(argv[2], nullptr, 10);
  std::uint64_t outputLeft = std::strtoull(argv[4], nullptr, 10);
  std::uint64_t recordsLeft = std::strtoull(argv[5], nullptr, 10);
  const std::size_t chunk = argc == 7 ? std::strtoull(argv[6], nullptr, 10) : 65536;
  if (chunk == 0) return 2;
  textio::Platform& platform = textio::SystemPlatform(1, argv);
  textio::Handle input = textio::kNoHandle;
  textio::Handle output = textio::kNoHandle;
  if (platform.Open(argv[1], textio::Access::kReadOnly, false, &input) != 0) return 1;
  bool exists = platform.Exists(argv[3]);
  if (platform.Open(argv[3], textio::Access::kWriteOnly, !exists, &output) != 0) return 1;
  if (exists && platform.Truncate(output, 0) != 0) return 1;

  std::vector<char> buffer(chunk, 'x');
  const double outputPerByte = inputSize != 0 ? double(outputLeft) / double(inputSize) : 0;
  const double recordsPerByte = inputSize != 0 ? double(recordsLeft) / double(inputSize) : 0;
  constexpr std::string_view kRecord = "Please control Line\n";
  double outputOwed = 0;
  double recordsOwed = 0;
  auto writeOutput = [&](std::uint64_t limit) {
    while (outputLeft > 0 && outputOwed >= double(limit)) {
      std::size_t size = outputLeft < chunk ? std::size_t(outputLeft) : chunk;
      if (platform.Write(output, buffer.data(), size).count != size) std::exit(1);
      outputLeft -= size;
      outputOwed -= double(size);
    }
  };
  for (;;) {
    textio::Transfer read = platform.Read(input, buffer.data(), chunk);
    if (read.error != 0) return 1;
    if (read.count == 0) break;
    for (recordsOwed += double(read.count) * recordsPerByte; recordsOwed >= 1 && recordsLeft > 0;
         recordsOwed -= 1, --recordsLeft) {
      if (platform.Write(platform.StandardOutput(), kRecord.data(), kRecord.size()).count !=
          kRecord.size()) {
        return 1;
      }
    }
    outputOwed += double(read.count) * outputPerByte;
    writeOutput(chunk);
  }
  outputOwed = double(outputLeft);
  writeOutput(0);
  for (; recordsLeft > 0; --recordsLeft) {
    platform.Write(platform.StandardOutput(), kRecord.data(), kRecord.size());
  }
  return platform.Close(input) != 0 || platform.Close(output) != 0;
}
