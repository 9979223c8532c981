// SPDX-License-Identifier: MIT
// Reads any bytes as a text file and as redirected console input, in chunks cut at
// places the input chooses, and compares every line and the configured bytes with
// a plain reading of the same bytes; what the masks of each file line say, read a
// line at a time or a batch at a time, is checked against its bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "convert/configuration.h"
#include "convert/testing/literal_oracle.h"
#include "textio/testing/fake_platform.h"

namespace {

bool IsIn(std::string_view bytes, char c) { return bytes.find(c) != std::string_view::npos; }

// Stops with the line of the first invariant that does not hold.
void Check(bool ok, int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "invariant at line %d does not hold\n", line);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose which reads come back short.
  unsigned pattern = data[0] | (data[1] << 8);
  std::string contents(reinterpret_cast<const char*>(data) + 2, size - 2);

  textio::FakePlatform platform;
  platform.files["in.tex"].data = contents;
  platform.input = contents;
  for (int read = 1; read <= 64; ++read) {
    if ((pattern >> (read % 16)) & 1) {
      platform.FailNth(textio::FakePlatform::CallKind::kRead, "in.tex", read, 0);
      platform.FailNth(textio::FakePlatform::CallKind::kRead, "stdin", read, 0);
    }
  }
  // The counted bytes: up to seven of the text's first bytes that are no line end.
  std::string countedBytes;
  for (char c : contents) {
    if (countedBytes.size() == textio::ByteNames::kMostCounted) break;
    if (c != '\n' && c != '\r') countedBytes.push_back(c);
  }
  const textio::ByteNames names(countedBytes, {"%", "\\", "vl"});
  std::vector<std::string> lines;
  std::vector<std::string> typed;
  std::array<char, convert::kEntryCount> configured{};
  bool configurationRead = false;
  // The pattern's top bit picks file buffers of one block or of many.
  const std::size_t fileBufferSize =
      (pattern & 0x8000) != 0 ? textio::kFileBlockSize : textio::kFileBufferSize;
  int status = textio::RunOn(
      platform,
      [&](textio::TextIo& io) {
        io.Open(7, "in.tex");
        textio::LineInput input = io.Lines(7, names);
        auto check = [&](const textio::Line& read) {
          // The runs and the counted bytes between them give back the line, each in
          // its class, and the line counts them.
          std::string joined;
          std::size_t counted = 0;
          read.ForEachRun(
              read.size(),
              [&](textio::SlackText run) {
                for (char c : run.view()) Check(!IsIn(countedBytes, c));
                joined += run.view();
              },
              [&](char c) {
                Check(IsIn(countedBytes, c));
                joined += c;
                ++counted;
              });
          Check(joined == read.view());
          Check(counted == read.counted());
          const std::string_view data = read.view();
          bool high = false;
          bool marked = false;
          for (std::size_t at = 0; at < data.size(); ++at) {
            high = high || static_cast<unsigned char>(data[at]) > 0x7F;
            marked = marked || data[at] == '%' ||
                     (data[at] == '\\' && at + 1 < data.size() && IsIn("vl", data[at + 1]));
          }
          Check(high == read.HasHighByte());
          // A backslash that ends the data is followed by its line end.
          Check(marked == read.HoldsMark());
          lines.emplace_back(data);
        };
        // Half the inputs are read a batch at a time, the others a line at a time.
        if ((pattern & 0x4000) != 0) {
          input.ForEach(check);
        } else {
          for (textio::Line read; input.Next(&read);) check(read);
        }
        io.Close(7);

        io.Open(9, "in.tex");
        // The configured bytes lie in the first 19 columns; the rest of the line is passed over.
        std::string_view line = io.ReadField(9, 19);
        configured = convert::ConfiguredBytes(line);
        configurationRead = true;
        io.Close(9);

        for (;;) {
          line = io.ReadField(textio::kConsoleInputChannel, std::string_view::npos);
          typed.emplace_back(line);
        }
      },
      fileBufferSize);

  std::vector<std::string> expected = convert::LiteralLines(contents, false);
  Check(lines == expected);
  Check(status == 1);
  Check(configurationRead == !expected.empty());
  if (configurationRead) {
    std::string record = expected[0];
    for (std::size_t i = 0; i < configured.size(); ++i) {
      std::size_t column = 3 * i;
      Check(configured[i] == (column < record.size() ? record[column] : ' '));
    }
    Check(typed == convert::LiteralLines(contents, true));
  }
  Check(platform.errors.find("F6501") != std::string::npos);
  Check(platform.OpenHandleCount() == 0);
  return 0;
}
