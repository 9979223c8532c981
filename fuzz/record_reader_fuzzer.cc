// SPDX-License-Identifier: MIT
// Reads any bytes as a text file and as redirected console input, in chunks cut at
// places the input chooses, and compares every line and the configured bytes with
// a plain reading of the same bytes; the marks of each file line are checked
// against its bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "convert/configuration.h"
#include "convert/literal_oracle.h"
#include "textio/fake_platform.h"

namespace {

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
    textio::Connection& input = io.Connected(7, textio::Direction::kRead);
    textio::LineMarks marks;
    while (textio::TextIo::ReadLine(input, &line, &marks, true)) {
      textio::HighBytes high(marks, line.size());
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (static_cast<unsigned char>(line[i]) > 0x7F) Check(high.Next() == i);
      }
      Check(high.Next() == line.size());
      lines.emplace_back(line);
    }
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
