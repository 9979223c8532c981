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

}  // namespace

void FormFileNames(std::string_view typed, FixedText& inputName, FixedText& outputName) {
  std::string_view name = typed.substr(0, static_cast<std::size_t>(kNameFieldLength));
  std::size_t nameEnd = name.find_last_not_of(textio::kBlank);
  name = name.substr(0, nameEnd == std::string_view::npos ? 0 : nameEnd + 1);
  textio::Assign(inputName.All(), {name, ".tex"});
  textio::Assign(outputName.All(), {name, ".txc"});
}

char Answer(std::string_view typed) { return typed.empty() ? textio::kBlank : typed.front(); }

void ConversionDialogue(textio::TextIo& io, std::string_view contact) {
  WriteBanner(io, contact);
  ReplacementTable table;
  LoadConfiguration(io, table);
  EchoConfiguration(io, table);
  const CharacterMap map(table);

  FixedText inputName(kNameFieldLength);
  FixedText outputName(kNameFieldLength);
  std::string convertedLine;
  for (char answer = 'y'; answer == 'Y' || answer == 'y';) {
    io.Write(textio::kConsoleOutputChannel, {"Please input Name of Input--File (without .tex)"});
    std::string_view typed;
    io.ReadLine(textio::kConsoleInputChannel, &typed);
    FormFileNames(typed, inputName, outputName);
    io.Write(textio::kConsoleOutputChannel, {"Output is ", outputName.view()});
    io.Open(kInputChannel, inputName.view());
    io.Open(kOutputChannel, outputName.view());

    textio::Connection& input = io.Connected(kInputChannel, textio::Direction::kRead);
    textio::Connection& output = io.Connected(kOutputChannel, textio::Direction::kWrite);
    std::int64_t lineNumber = 0;
    std::string_view sourceLine;
    textio::LineMarks marks;
    while (textio::TextIo::ReadLine(input, &sourceLine, &marks, true)) {
      ++lineNumber;
      WriteConvertedLine(io, output, ConvertLine(map, sourceLine, marks, convertedLine),
                         lineNumber);
    }
    io.Close(kOutputChannel);
    io.Close(kInputChannel);
    io.Write(kDefaultConsole, {"Once more(Y,N)?"});
    io.ReadLine(kDefaultConsole, &typed);
    answer = Answer(typed);
  }
}

}  // namespace convert
