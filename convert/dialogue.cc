// SPDX-License-Identifier: MIT
#include "dialogue.h"

#include <cstdint>
#include <string_view>

#include "configuration.h"
#include "convert_line.h"
#include "line_output.h"
#include "program_channels.h"
#include "replacement_table.h"
#include "source_bytes.h"
#include "textio/fixed_text.h"
#include "textio/line.h"
#include "textio/text_builder.h"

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

// Writes the records of a line that is not written as read (ForEachRecordOfText),
// compiled into the line path with each record write.
[[gnu::always_inline]] inline void WriteRecordsOf(
    textio::TextIo& io, const CharacterMap& map, const SourceBytes& bytes, const textio::Line& line,
    textio::TextBuilder& converted, textio::RecordRun& records, std::int64_t lineNumber) {
  // The warning goes to the console, outside the record run, so Apart brackets it: when the output
  // is the console too, it must appear in its place among the records.
  ForEachRecordOfText(
      map, bytes, line, converted,
      [&](textio::SlackText text, std::size_t blanks) { records.Write(text, blanks); },
      [&](textio::SlackText) { records.Apart([&] { WarnOfLine(io, lineNumber); }); });
}

// Writes the records of every line of `input` to `output`, those of ForEachRecord.
// The line path is compiled as one, every class of line in it.
[[gnu::flatten]] void ConvertLines(textio::TextIo& io, const CharacterMap& map,
                                   const SourceBytes& bytes, textio::LineInput& input,
                                   textio::RecordOutput& output, textio::TextBuilder& converted) {
  std::int64_t lineNumber = 0;
  input.ForEachInto(output, [&](const textio::Line& line, textio::RecordRun& records) {
    ++lineNumber;
    if (IsWrittenAsRead(map, line)) {
      records.Write(line.text());
      return;
    }
    WriteRecordsOf(io, map, bytes, line, converted, records, lineNumber);
  });
}

}  // namespace

void FormFileNames(std::string_view typed, FixedText& inputName, FixedText& outputName) {
  // The cut comes before the trim, so text beyond column 256 never counts, while leading blanks
  // stay. A name of 252 characters is the longest that keeps its whole extension.
  std::string_view name =
      textio::UpToLastNonBlank(typed.substr(0, static_cast<std::size_t>(kNameFieldLength)));
  textio::Assign(inputName.All(), {name, ".tex"});
  textio::Assign(outputName.All(), {name, ".txc"});
}

// The blank for an empty line also avoids front() on an empty view, and it ends the dialogue as
// any answer but Y or y does.
char Answer(std::string_view typed) { return typed.empty() ? textio::kBlank : typed.front(); }

void ConversionDialogue(textio::TextIo& io, std::string_view contact) {
  WriteBanner(io, contact);
  ReplacementTable table;
  LoadConfiguration(io, table);
  EchoConfiguration(io, table);
  // Built once, after the table is loaded, and shared by every pass: a later change to the
  // configuration file has no effect on this run.
  const CharacterMap map(table);
  const SourceBytes bytes(map);

  FixedText inputName(kNameFieldLength);
  FixedText outputName(kNameFieldLength);
  textio::TextBuilder convertedLine;
  // Starting from 'y' runs the first pass without a question.
  for (char answer = 'y'; answer == 'Y' || answer == 'y';) {
    io.Write(textio::kConsoleOutputChannel, {"Please input Name of Input--File (without .tex)"});
    // The names are formed before the next console transfer, which may reuse the buffer that holds
    // the typed line.
    FormFileNames(
        io.ReadField(textio::kConsoleInputChannel, static_cast<std::size_t>(kNameFieldLength)),
        inputName, outputName);
    io.Write(textio::kConsoleOutputChannel, {"Output is ", outputName.view()});
    // Opening a missing input creates it empty, so the pass converts no lines instead of failing.
    io.Open(kInputChannel, inputName.view());
    io.Open(kOutputChannel, outputName.view());

    // The lines are classified under the names made from this map, which the conversion relies on
    // to find configured bytes.
    textio::LineInput input = io.Lines(kInputChannel, bytes.names());
    textio::RecordOutput output = io.Records(kOutputChannel);
    ConvertLines(io, map, bytes, input, output, convertedLine);
    // Both files are closed before the question, so the output is complete even if the input ends
    // at that prompt and stops the run.
    io.Close(kOutputChannel);
    io.Close(kInputChannel);
    io.Write(kDefaultConsole, {"Once more(Y,N)?"});
    answer = Answer(io.ReadField(kDefaultConsole, static_cast<std::size_t>(kAnswerFieldLength)));
  }
}

}  // namespace convert
