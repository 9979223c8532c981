// SPDX-License-Identifier: MIT
// The transfers texchange cannot avoid, and nothing else: reads INPUT in 1024-byte
// chunks and writes OUTPUT_BYTES bytes to OUTPUT in 1024-byte chunks, keeping the
// output in step with the input as a converter does.
// Usage: io_floor INPUT OUTPUT OUTPUT_BYTES

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: io_floor INPUT OUTPUT OUTPUT_BYTES\n");
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  std::FILE* out = std::fopen(argv[2], "wb");
  if (in == nullptr || out == nullptr) return 1;
  std::fseek(in, 0, SEEK_END);
  const long long inputSize = std::max(1L, std::ftell(in));
  std::fseek(in, 0, SEEK_SET);
  // Unbuffered, so that every fread and fwrite below is one system call.
  std::setvbuf(in, nullptr, _IONBF, 0);
  std::setvbuf(out, nullptr, _IONBF, 0);
  const long long outputSize = std::atoll(argv[3]);
  const long long block = 1024;
  std::vector<char> buffer(block);
  long long read = 0;
  long long written = 0;
  auto writeUpTo = [&](long long due) {
    while (written < due) {
      long long size = std::min(block, outputSize - written);
      std::fwrite(buffer.data(), 1, static_cast<std::size_t>(size), out);
      written += size;
    }
  };
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;) {
    read += static_cast<long long>(n);
    writeUpTo(outputSize * read / inputSize / block * block);
  }
  writeUpTo(outputSize);
  return std::fclose(out) == 0 ? 0 : 1;
}
