// SPDX-License-Identifier: MIT
// Converts and splits any two lines under any seven configured bytes, and compares
// the output with the plain position-by-position algorithms; then reads the lines
// back from a file through buffers whose edges fall inside lines, sequences and
// line ends, and converts them as read.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "convert/convert_line.h"
#include "convert/line_splitter.h"
#include "convert/source_bytes.h"
#include "convert/testing/literal_oracle.h"
#include "textio/testing/fake_platform.h"
#include "textio/testing/owned_line.h"
#include "textio/text_builder.h"

namespace {

// Stops with the line of the first invariant that does not hold.
void Check(bool ok, int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "invariant at line %d does not hold\n", line);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  convert::ReplacementTable table;
  for (int i = 1; i <= convert::kEntryCount; ++i) {
    textio::Assign(table.entry(i).configured.All(), {std::string_view(bytes + i - 1, 1)});
  }
  // Byte 8 says where the first line ends; the second line is the rest.
  // A record never holds a carriage return or a line feed: its reading ends there.
  std::string rest;
  for (std::size_t i = 8; i < size; ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') rest.push_back(bytes[i]);
  }
  std::size_t split = rest.empty() ? 0 : static_cast<std::uint8_t>(bytes[7]) * rest.size() / 256;
  const std::string lines[] = {rest.substr(0, split), rest.substr(split)};

  const convert::CharacterMap map(table);
  const convert::SourceBytes sourceBytes(map);
  textio::TextBuilder storage;
  std::string converted[2];
  for (int number = 0; number < 2; ++number) {
    const std::string& record = lines[number];
    textio::OwnedLine line(record, sourceBytes.names());
    std::string_view text = convert::ConvertLine(map, line.line(), storage).view();
    converted[number] = text;

    convert::LiteralConversion literal = convert::LiteralConvertLine(table, record);
    Check(literal.lastNonBlank == static_cast<std::int64_t>(text.size()));
    Check(literal.convertedLine.compare(0, text.size(), text) == 0);
    Check(literal.convertedLine.find_first_not_of(' ', text.size()) == std::string::npos);

    convert::LiteralOutput expected =
        convert::LiteralWriteConvertedLine(literal.convertedLine, literal.lastNonBlank);
    std::string joined;
    std::size_t at = 0;
    std::size_t warnings = 0;
    // Where the masks say the line holds no mark, no comment or span is looked for.
    convert::SplitLine(text, sourceBytes.MayHoldMarks(line.line()),
                       [&](const convert::Piece& piece) {
                         if (piece.warn) {
                           Check(warnings < expected.warningsAfter.size() &&
                                 expected.warningsAfter[warnings++] == static_cast<int>(at));
                         }
                         std::string record(piece.text);
                         record.append(static_cast<std::size_t>(piece.blanks), ' ');
                         Check(at < expected.records.size() && expected.records[at++] == record);
                         joined += record;
                       });
    Check(at == expected.records.size());
    Check(warnings == expected.warningsAfter.size());
    // The pieces give back the converted text, followed by blanks only.
    Check(joined.compare(0, text.size(), text) == 0);
    Check(joined.find_first_not_of(' ', text.size()) == std::string::npos);
  }

  // Byte 8 also picks the buffer the file is read through.
  constexpr std::size_t kBufferSizes[] = {1, 3, 5, 63, 64, 1024, 2048, textio::kFileBufferSize};
  textio::FakePlatform platform;
  platform.files["in.tex"].data = lines[0] + "\r\n" + lines[1] + "\r\n";
  int read = 0;
  int status = textio::RunOn(
      platform,
      [&](textio::TextIo& io) {
        io.Open(7, "in.tex");
        textio::LineInput input = io.Lines(7, sourceBytes.names());
        for (textio::Line line; input.Next(&line);) {
          Check(read < 2 && line.view() == lines[read]);
          Check(convert::ConvertLine(map, line, storage).view() == converted[read]);
          ++read;
        }
        io.Close(7);
      },
      kBufferSizes[static_cast<std::uint8_t>(bytes[7]) % 8]);
  Check(status == 0 && read == 2);
  return 0;
}
