// SPDX-License-Identifier: MIT
// Reads any bytes as a text file, in chunks cut at places the input chooses, and
// compares every line and the configuration record with a plain reading of the
// same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "textio/fake_platform.h"
#include "textio/formatting.h"

namespace {

// The lines of `contents`, read the plain way: a run of 0x1A and 0x00 that reaches
// the end is dropped, lines end at their line feed, and a line's data ends at its
// first carriage return.
std::vector<std::string> PlainLines(std::string contents) {
  while (!contents.empty() && (contents.back() == '\x1a' || contents.back() == '\0')) {
    contents.pop_back();
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < contents.size()) {
    std::size_t end = contents.find('\n', start);
    if (end == std::string::npos) end = contents.size();
    std::string line = contents.substr(start, end - start);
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
  for (int read = 1; read <= 64; ++read) {
    if ((pattern >> (read % 16)) & 1) {
      platform.FailNth(textio::FakePlatform::CallKind::kRead, "in.tex", read, 0);
    }
  }
  std::vector<std::string> lines;
  std::vector<std::string> cut;
  std::string configured;
  bool configurationRead = false;
  int status = textio::RunOn(platform, [&](textio::TextIo& io) {
    textio::FixedText line = textio::FixedText::Line(1);
    io.Open(7, "in.tex");
    while (io.Read(7, textio::kLineFormat, {&line}, true) >= 0) {
      lines.emplace_back(line.view());
    }
    io.Close(7);

    textio::FixedText shortField(3);
    io.Open(7, "in.tex");
    while (io.Read(7, textio::kLineFormat, {&shortField}, true) >= 0) {
      cut.emplace_back(shortField.view());
    }
    io.Close(7);

    textio::FixedText c[7] = {textio::FixedText(1), textio::FixedText(1), textio::FixedText(1),
                              textio::FixedText(1), textio::FixedText(1), textio::FixedText(1),
                              textio::FixedText(1)};
    io.Open(9, "in.tex");
    io.Read(9, textio::kConfigurationFormat, {&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6]});
    configurationRead = true;
    for (const textio::FixedText& field : c) configured += field.view();
  });

  std::vector<std::string> expected = PlainLines(contents);
  Check(lines.size() == expected.size());
  Check(cut.size() == expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // A line field is at least one character: an empty line reads as a blank.
    Check(lines[i] == (expected[i].empty() ? std::string(" ") : expected[i]));
    std::string shortened = expected[i].substr(0, 3);
    Check(cut[i] == shortened + std::string(3 - shortened.size(), ' '));
  }
  if (expected.empty()) {
    Check(status == 1 && !configurationRead);
  } else {
    Check(status == 0 && configurationRead);
    std::string record = expected[0];
    std::string columns;
    for (std::size_t column : {0, 3, 6, 9, 12, 15, 18}) {
      columns += column < record.size() ? record[column] : ' ';
    }
    Check(configured == columns);
  }
  Check(platform.OpenHandleCount() == 0);
  return 0;
}
