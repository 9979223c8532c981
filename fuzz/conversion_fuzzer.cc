// Converts and splits any two lines under any seven configured bytes, and compares
// the output with the plain position-by-position algorithms.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "convert/convert_line.h"
#include "convert/line_splitter.h"
#include "convert/literal_oracle.h"
#include "textio/fake_platform.h"

namespace {

// Stops with the line of the first invariant that does not hold.
void Check(bool ok, int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "invariant at line %d does not hold\n", line);
  std::abort();
}

std::vector<std::string> Records(const std::string& data) {
  std::vector<std::string> records;
  std::size_t start = 0;
  for (std::size_t end; (end = data.find("\r\n", start)) != std::string::npos; start = end + 2) {
    records.push_back(data.substr(start, end - start));
  }
  return records;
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
  convert::LineState line;
  textio::FakePlatform platform;
  std::vector<convert::LiteralOutput> expected;
  std::vector<std::string> convertedTexts;
  int status = textio::RunOn(platform, [&](textio::TextIo& io) {
    io.Open(convert::kOutputChannel, "out.txc");
    for (const std::string& record : lines) {
      convert::BlankFill(line);
      line.sourceLine.SetLength(static_cast<int>(record.size()));
      line.sourceLine.AssignText(record);
      convert::ConvertLine(map, line);

      convert::LiteralConversion literal = convert::LiteralConvertLine(table, record);
      Check(literal.convertedLine == line.convertedLine.view());
      Check(literal.lastNonBlank == line.lastNonBlank);
      Check(literal.replacementCount == line.replacementCount);
      expected.push_back(
          convert::LiteralWriteConvertedLine(literal.convertedLine, literal.lastNonBlank));
      convertedTexts.push_back(literal.convertedLine.substr(0, literal.lastNonBlank));
      convert::WriteConvertedLine(io, line, 1);
    }
    io.Close(convert::kOutputChannel);
  });
  Check(status == 0);

  std::vector<std::string> written = Records(platform.files["out.txc"].data);
  std::size_t at = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    std::string joined;
    for (const std::string& piece : expected[i].records) {
      Check(at < written.size() && written[at++] == piece);
      joined += piece;
    }
    // The pieces give back the converted text, followed by blanks only.
    const std::string& text = convertedTexts[i];
    Check(joined.compare(0, text.size(), text) == 0);
    Check(joined.find_first_not_of(' ', text.size()) == std::string::npos);
  }
  Check(at == written.size());
  return 0;
}
