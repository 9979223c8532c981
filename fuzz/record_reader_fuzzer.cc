// SPDX-License-Identifier: MIT
// Reads any bytes as a text file and as redirected console input, in chunks cut at
// places the input chooses, and compares every line and the configured bytes with
// a plain reading of the same bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "convert/configuration.h"
#include "textio/fake_platform.h"

namespace {

// The lines of `contents`, read the plain way: a run of 0x1A and 0x00 that reaches
// the end is dropped, lines end at their line feed, and a line's data ends at its
// first carriage return. With `ctrlZEndsInput`, the lines end before the first one
// whose last byte, before a carriage return there, is 0x1A.
std::vector<std::string> PlainLines(std::string contents, bool ctrlZEndsInput) {
  while (!contents.empty() && (contents.back() == '\x1a' || contents.back() == '\0')) {
    contents.pop_back();
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < contents.size()) {
    std::size_t end = contents.find('\n', start);
    if (end == std::string::npos) end = contents.size();
    std::string line = contents.substr(start, end - start);
    if (ctrlZEndsInput) {
      std::string beforeEnd = line;
      if (!beforeEnd.empty() && beforeEnd.back() == '\r') beforeEnd.pop_back();
      if (!beforeEnd.empty() && beforeEnd.back() == '\x1a') break;
    }
    lines.push_back(line.substr(0, line.find('\r')));
    start = end + 1;
  }
  return lines;
}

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
  std::vector<std::string> lines;
  std::vector<std::string> typed;
  std::array<char, convert::kEntryCount> configured{};
  bool configurationRead = false;
  int status = textio::RunOn(platform, [&](textio::TextIo& io) {
    std::string_view line;
    io.Open(7, "in.tex");
    while (io.ReadLine(7, &line, true)) lines.emplace_back(line);
    io.Close(7);

    io.Open(9, "in.tex");
    io.ReadLine(9, &line);
    configured = convert::ConfiguredBytes(line);
    configurationRead = true;
    io.Close(9);

    for (;;) {
      io.ReadLine(textio::kConsoleInputChannel, &line);
      typed.emplace_back(line);
    }
  });

  std::vector<std::string> expected = PlainLines(contents, false);
  Check(lines == expected);
  Check(status == 1);
  Check(configurationRead == !expected.empty());
  if (configurationRead) {
    std::string record = expected[0];
    for (std::size_t i = 0; i < configured.size(); ++i) {
      std::size_t column = 3 * i;
      Check(configured[i] == (column < record.size() ? record[column] : ' '));
    }
    Check(typed == PlainLines(contents, true));
  }
  Check(platform.errors.find("F6501") != std::string::npos);
  Check(platform.OpenHandleCount() == 0);
  return 0;
}
