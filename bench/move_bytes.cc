// SPDX-License-Identifier: MIT
// The cost of moving a conversion's bytes at all: reads INPUT, of INBYTES bytes,
// in transfers of CHUNK bytes, writes OUTBYTES bytes to the new file OUTPUT in transfers of CHUNK
// bytes as the input goes (the last one shorter), and shows RECORDS console
// records of 20 bytes on standard output, one write each, spread over the input as
// a conversion's warnings are. Nothing else: the limit of any program that
// converts INPUT into OUTBYTES bytes, whatever its own transfers.
//
// With --lines, OUTPUT is made of the input's lines instead, each copied up to its
// line feed and ended with a carriage return and a line feed, and OUTBYTES is not
// looked at: the cost of the least a program that writes lines can do, with no
// conversion, no splitting and no check of any line.
//
// Usage: move_bytes [--lines] INPUT INBYTES OUTPUT OUTBYTES RECORDS [CHUNK]   (CHUNK: 65536)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "textio/platform.h"

namespace {

// The input's lines, each ended with a carriage return and a line feed, gathered and
// handed over in transfers of `chunk` bytes.
class LineCopy {
 public:
  LineCopy(textio::Platform& platform, textio::Handle output, std::size_t chunk)
      : platform_(platform), output_(output), chunk_(chunk), lines_(2 * chunk + 2) {}

  // Copies the lines that end in `bytes`; the rest waits for the next call.
  bool Add(const char* bytes, std::size_t count) {
    const char* at = bytes;
    const char* const end = bytes + count;
    if (!rest_.empty()) {
      const char* lineFeed = static_cast<const char*>(std::memchr(at, '\n', count));
      rest_.insert(rest_.end(), at, lineFeed != nullptr ? lineFeed : end);
      if (lineFeed == nullptr) return true;
      if (!Copy(rest_.data(), rest_.size())) return false;
      rest_.clear();
      at = lineFeed + 1;
    }
    for (const char* lineFeed; (lineFeed = static_cast<const char*>(
                                    std::memchr(at, '\n', static_cast<std::size_t>(end - at))));
         at = lineFeed + 1) {
      if (!Copy(at, static_cast<std::size_t>(lineFeed - at))) return false;
    }
    rest_.assign(at, end);
    return true;
  }
  // Copies the last line, when it has no line feed, and hands over what is left.
  bool Finish() {
    if (!rest_.empty() && !Copy(rest_.data(), rest_.size())) return false;
    rest_.clear();
    return HandOver(0);
  }

 private:
  bool Copy(const char* line, std::size_t size) {
    if (size + 2 > lines_.size() - filled_ && !HandOver(0)) return false;
    if (size + 2 > lines_.size()) lines_.resize(size + 2);
    std::memcpy(lines_.data() + filled_, line, size);
    std::memcpy(lines_.data() + filled_ + size, "\r\n", 2);
    filled_ += size + 2;
    return filled_ < chunk_ || HandOver(chunk_);
  }
  // Hands over whole transfers while at least `least` bytes are gathered, all of them
  // when `least` is 0.
  bool HandOver(std::size_t least) {
    std::size_t done = 0;
    while (filled_ - done > 0 && filled_ - done >= least) {
      std::size_t size = filled_ - done < chunk_ ? filled_ - done : chunk_;
      if (platform_.Write(output_, lines_.data() + done, size).count != size) return false;
      done += size;
    }
    std::memmove(lines_.data(), lines_.data() + done, filled_ - done);
    filled_ -= done;
    return true;
  }

  textio::Platform& platform_;
  textio::Handle output_;
  std::size_t chunk_;
  std::vector<char> lines_;
  std::size_t filled_ = 0;
  std::vector<char> rest_;  // the line that the bytes so far do not end
};

}  // namespace

int main(int argc, char** argv) {
  const bool lines = argc > 1 && std::string_view(argv[1]) == "--lines";
  if (lines) {
    --argc;
    ++argv;
  }
  if (argc < 6 || argc > 7) {
    std::fprintf(stderr,
                 "usage: move_bytes [--lines] INPUT INBYTES OUTPUT OUTBYTES RECORDS [CHUNK]\n");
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
  // Its buffer only where lines are copied, so that the bytes alone take no more.
  std::optional<LineCopy> lineCopy;
  if (lines) lineCopy.emplace(platform, output, chunk);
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
    if (lines) {
      if (!lineCopy->Add(buffer.data(), read.count)) return 1;
    } else {
      outputOwed += double(read.count) * outputPerByte;
      writeOutput(chunk);
    }
  }
  if (lines) {
    if (!lineCopy->Finish()) return 1;
  } else {
    outputOwed = double(outputLeft);
    writeOutput(0);
  }
  for (; recordsLeft > 0; --recordsLeft) {
    platform.Write(platform.StandardOutput(), kRecord.data(), kRecord.size());
  }
  return platform.Close(input) != 0 || platform.Close(output) != 0;
}
