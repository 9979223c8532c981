// SPDX-License-Identifier: MIT
#include "convert/dialogue.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/configuration.h"
#include "convert/convert_line.h"
#include "convert/line_output.h"
#include "convert/program_channels.h"
#include "convert/replacement_table.h"
#include "textio/fixed_text.h"

namespace convert {
namespace {

using textio::FixedText;
using textio::kDefaultConsole;

// The fields that hold the typed name and the name of the output file.
constexpr std::int64_t kNameFieldLength = 256;

void WriteBanner(textio::TextIo& io, std::string_view contact) {
  io.Write(kDefaultConsole, {" "});
  io.Write(kDefaultConsole, {"  This is a File Conversion Program"});
  io.Write(kDefaultConsole, {"    to modify LaTeX--text--files "});
  io.Write(kDefaultConsole, {"  so that other Computers are able to"});
  io.Write(kDefaultConsole, {"          TeX--Compile them"});
  io.Write(kDefaultConsole, {" "});
  io.Write(kDefaultConsole, {" if something is wrong, please contact "});
  io.Write(kDefaultConsole, {" ", contact});
  io.Write(kDefaultConsole, {" "});
  io.Write(kDefaultConsole, {" "});
  io.Write(kDefaultConsole, {" "});
}

// The position of the last non-blank character of `field`; 0 when there is none.
std::int64_t LastNonBlank(const FixedText& field) {
  std::int64_t end = 0;
  for (std::int64_t i = 1; i <= field.length(); ++i) {
    if (field.At(i) != textio::kBlank) end = i;
  }
  return end;
}

}  // namespace

void ConversionDialogue(textio::TextIo& io, std::string_view contact) {
  WriteBanner(io, contact);
  ReplacementTable table;
  LoadConfiguration(io, table);
  EchoConfiguration(io, table);
  const CharacterMap map(table);

  FixedText answer(1);
  FixedText typedName(kNameFieldLength);
  FixedText outputName(kNameFieldLength);
  std::string convertedLine;
  textio::Assign(answer.All(), {"y"});
  while (textio::Equal(answer.view(), "Y") || textio::Equal(answer.view(), "y")) {
    io.Write(textio::kConsoleOutputChannel, {"Please input Name of Input--File (without .tex)"});
    io.Read(textio::kConsoleInputChannel, textio::kLineFormat, {&typedName});
    std::int64_t nameEnd = LastNonBlank(typedName);
    textio::Assign(typedName.All(), {typedName.View(1, nameEnd), ".tex"});
    textio::Assign(outputName.All(), {typedName.View(1, nameEnd), ".txc"});
    io.Write(textio::kConsoleOutputChannel, {"Output is ", outputName.view()});
    io.Open(kInputChannel, typedName.view());
    io.Open(kOutputChannel, outputName.view());

    std::int64_t lineNumber = 0;
    std::string_view sourceLine;
    while (io.ReadLine(kInputChannel, &sourceLine, true) >= 0) {
      ++lineNumber;
      WriteConvertedLine(io, ConvertLine(map, sourceLine, convertedLine).text, lineNumber);
    }
    io.Close(kOutputChannel);
    io.Close(kInputChannel);
    io.Write(kDefaultConsole, {"Once more(Y,N)?"});
    io.Read(kDefaultConsole, textio::kLineFormat, {&answer});
  }
}

}  // namespace convert
