// SPDX-License-Identifier: MIT
#include "batch/batch.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/messages.h"
#include "batch/options.h"
#include "batch/output_file.h"
#include "batch/record.h"
#include "batch/utf8.h"
#include "convert/configuration.h"
#include "convert/line_output.h"
#include "convert/replacement_table.h"
#include "convert/source_bytes.h"
#include "textio/byte_output.h"
#include "textio/file_lines.h"
#include "textio/owned_handle.h"
#include "textio/text_builder.h"

namespace batch {
namespace {

using textio::FileLines;
using textio::PlatformError;

// The name standard input and standard output bear in messages.
constexpr std::string_view kStandardStreams = "<stdin>";

// The code page that iconv knows each shipped record by.
std::string_view IconvName(std::string_view codePage) {
  struct Name {
    std::string_view record;
    std::string_view iconv;
  };
  constexpr Name kNames[] = {
      {"cp437", "CP437"},           {"cp850", "CP850"},
      {"cp852", "CP852"},           {"hp-roman8", "HP-ROMAN8"},
      {"iso-8859-1", "ISO-8859-1"}, {"iso-8859-15", "ISO-8859-15"},
      {"mac-roman", "MACINTOSH"},   {"windows-1252", "WINDOWS-1252"},
  };
  for (const Name& name : kNames) {
    if (name.record == codePage) return name.iconv;
  }
  return "CODEPAGE";
}

constexpr std::size_t kUsageBuffer = 4096;

// What a run converts with, and what it has done so far.
class Run {
 public:
  Run(textio::Platform& platform, const Options& options, const Record& record,
      const convert::ReplacementTable& table, Messages& messages)
      : platform_(platform),
        options_(options),
        record_(record),
        map_(table),
        bytes_(map_),
        lineEnd_(options.lineFeedsOnly ? "\n" : "\r\n"),
        messages_(messages) {}

  // Converts each file of the options, or standard input; returns the status.
  int ConvertAll();

 private:
  // What the conversion of one stream met.
  struct Outcome {
    PlatformError readError = 0;
    PlatformError writeError = 0;
    bool warned = false;
  };

  // Converts the lines of `lines` into `output`, with warnings for `name`;
  // `utf8` sees every line that holds a byte above 0x7F.
  Outcome Convert(FileLines& lines, textio::ByteOutput& output, std::string_view name,
                  Utf8Evidence& utf8);
  // Converts one FILE into its output; false when it failed.
  bool ConvertFile(std::string_view file);
  bool ConvertStandardInput();
  // Why `output` must be left alone, or the empty string: it is the file open on
  // `source` under any name, another source of the run or its record, an output
  // the run wrote, or no ordinary file.
  std::string OutputFault(textio::Handle source, const std::string& output);
  // The identity of the file `name`, when it is an ordinary file that opens.
  std::optional<textio::FileIdentity> IdentityOf(std::string_view name);
  void Failed(std::string_view file, PlatformError error) {
    messages_.Error(file, platform_.ErrorText(error));
  }
  void RefuseUtf8(std::string_view file, std::int64_t line);

  textio::Platform& platform_;
  const Options& options_;
  const Record& record_;
  const convert::CharacterMap map_;
  const convert::SourceBytes bytes_;
  const std::string_view lineEnd_;
  Messages& messages_;
  // The buffers of every file in turn, made once for the run.
  textio::SlackBuffer reading_{textio::kFileBufferSize};
  textio::SlackBuffer writing_{textio::kFileBufferSize};
  textio::TextBuilder converted_;
  std::vector<textio::FileIdentity> sources_;  // the run's sources and its record
  std::vector<textio::FileIdentity> written_;  // the outputs the run has written
  int convertedFiles_ = 0;
  int warnedFiles_ = 0;
  int failedFiles_ = 0;
};

Run::Outcome Run::Convert(FileLines& lines, textio::ByteOutput& output, std::string_view name,
                          Utf8Evidence& utf8) {
  Outcome outcome;
  std::int64_t lineNumber = 0;
  const FileLines::Result result = lines.ForEach([&](const textio::Line& line) {
    ++lineNumber;
    if (line.HasHighByte()) utf8.Look(line.view(), lineNumber);
    bool cut = false;
    bool blanks = false;
    convert::ForEachRecord(
        map_, bytes_, line, converted_,
        [&](textio::SlackText text, std::size_t padding) {
          output.Record(text, padding, lineEnd_);
        },
        [&](textio::SlackText piece) {
          (piece.view().find_first_not_of(' ') == std::string_view::npos ? blanks : cut) = true;
        });
    if ((cut || blanks) && !options_.quiet) {
      std::string text = "no blank to split at within the step budget: ";
      if (cut) text += "the line was cut inside a word";
      if (cut && blanks) text += ", and ";
      if (blanks) text += "a piece of blanks alone was written, which TeX reads as a paragraph end";
      messages_.Warning(name, lineNumber, text);
    }
    outcome.warned = outcome.warned || cut || blanks;
  });
  if (result == FileLines::Result::kFailed) outcome.readError = lines.error();
  if (!output.Flush()) outcome.writeError = output.error();
  return outcome;
}

void Run::RefuseUtf8(std::string_view file, std::int64_t line) {
  const std::string_view shown = file == kStandardStreams ? std::string_view("FILE") : file;
  messages_.Error(
      file, line,
      "the source is in UTF-8 (its bytes above 0x7F all form UTF-8 sequences, the first on this "
      "line): convert it to the record's code page first, for instance with iconv -f UTF-8 -t " +
          std::string(IconvName(options_.codePage)) + " " + std::string(shown) +
          " > NEW.tex, or convert it as bytes with --force");
}

std::optional<textio::FileIdentity> Run::IdentityOf(std::string_view name) {
  textio::Handle opened = textio::kNoHandle;
  if (platform_.Open(name, textio::Access::kReadOnly, false, &opened) != 0) return std::nullopt;
  textio::OwnedHandle handle(platform_, opened);
  textio::FileIdentity file;
  if (!platform_.IdentifyFile(handle.get(), &file)) return std::nullopt;
  return file;
}

std::string Run::OutputFault(textio::Handle source, const std::string& output) {
  if (!platform_.Exists(output)) return {};
  textio::Handle opened = textio::kNoHandle;
  // An output that does not open for reading is none of the run's files, which
  // all opened; its replacement is told what it meets.
  if (platform_.Open(output, textio::Access::kReadOnly, false, &opened) != 0) return {};
  textio::OwnedHandle handle(platform_, opened);
  textio::FileIdentity outputFile;
  if (!platform_.IdentifyFile(handle.get(), &outputFile)) {
    return "its output " + output + " is not an ordinary file: it is left alone";
  }
  auto among = [&](const std::vector<textio::FileIdentity>& files) {
    return std::find(files.begin(), files.end(), outputFile) != files.end();
  };
  textio::FileIdentity sourceFile;
  if (platform_.IdentifyFile(source, &sourceFile) && sourceFile == outputFile) {
    return "its output " + output +
           " is the source itself: it is left alone (choose another folder with -o)";
  }
  if (among(sources_)) {
    return "its output " + output +
           " is another source of this run or its record: it is left "
           "alone";
  }
  if (among(written_)) {
    return "its output " + output +
           " was written by this run for another file: it is left "
           "alone";
  }
  return {};
}

bool Run::ConvertFile(std::string_view file) {
  textio::Handle opened = textio::kNoHandle;
  if (PlatformError error = platform_.Open(file, textio::Access::kReadOnly, false, &opened);
      error != 0) {
    Failed(file, error);
    return false;
  }
  textio::OwnedHandle source(platform_, opened);
  const std::string output = OutputName(file, options_.outputFolder);
  if (std::string fault = OutputFault(source.get(), output); !fault.empty()) {
    messages_.Error(file, fault);
    return false;
  }
  NewOutput written(platform_);
  if (PlatformError error = written.Create(output); error != 0) {
    messages_.Error(output, "the new file " + written.name() + " for it cannot be made: " +
                                std::string(platform_.ErrorText(error)));
    return false;
  }
  Utf8Evidence utf8;
  Outcome outcome;
  try {
    FileLines lines(platform_, source.get(), reading_, bytes_.names());
    textio::ByteOutput bytes(platform_, written.handle(), writing_);
    outcome = Convert(lines, bytes, file, utf8);
  } catch (const std::bad_alloc&) {
    outcome.readError = ENOMEM;
  }
  if (outcome.readError != 0) {
    Failed(file, outcome.readError);
    return false;
  }
  if (outcome.writeError != 0) {
    Failed(output, outcome.writeError);
    return false;
  }
  if (utf8.IsUtf8() && !options_.force) {
    RefuseUtf8(file, utf8.firstLine());
    return false;
  }
  if (PlatformError error = written.Commit(); error != 0) {
    Failed(output, error);
    return false;
  }
  if (std::optional<textio::FileIdentity> identity = IdentityOf(output)) {
    written_.push_back(*identity);
  }
  if (outcome.warned) ++warnedFiles_;
  return true;
}

bool Run::ConvertStandardInput() {
  textio::FileIdentity input;
  textio::FileIdentity output;
  if (platform_.IdentifyFile(platform_.StandardInput(), &input) &&
      platform_.IdentifyFile(platform_.StandardOutput(), &output) && input == output) {
    messages_.Error(kStandardStreams, "standard output is the source itself: nothing is written");
    return false;
  }
  try {
    FileLines lines(platform_, platform_.StandardInput(), reading_, bytes_.names());
    std::string_view first;
    if (lines.First(&first) == FileLines::Result::kFailed) {
      Failed(kStandardStreams, lines.error());
      return false;
    }
    // What the first transfer holds is looked at before anything is written; a
    // sequence that it cuts at its end counts as whole.
    Utf8Evidence utf8;
    std::int64_t lineNumber = 1;
    for (std::size_t at = 0; at <= first.size();) {
      const std::size_t end = std::min(first.find('\n', at), first.size());
      utf8.Look(first.substr(at, end - at), lineNumber++, end == first.size());
      at = end + 1;
    }
    if (utf8.IsUtf8() && !options_.force) {
      RefuseUtf8(kStandardStreams, utf8.firstLine());
      return false;
    }
    Utf8Evidence rest;
    textio::ByteOutput bytes(platform_, platform_.StandardOutput(), writing_);
    const Outcome outcome = Convert(lines, bytes, kStandardStreams, rest);
    if (outcome.readError != 0) Failed(kStandardStreams, outcome.readError);
    if (outcome.writeError != 0) Failed("<stdout>", outcome.writeError);
    if (outcome.readError != 0 || outcome.writeError != 0) return false;
    if (outcome.warned) ++warnedFiles_;
    return true;
  } catch (const std::bad_alloc&) {
    Failed(kStandardStreams, ENOMEM);
    return false;
  }
}

int Run::ConvertAll() {
  if (options_.files.front() == "-") {
    // As a filter, it says nothing of what went well.
    return ConvertStandardInput() ? kConverted : kFailed;
  }
  if (!options_.outputFolder.empty()) {
    if (PlatformError error = MakeFolders(platform_, options_.outputFolder); error != 0) {
      Failed(options_.outputFolder, error);
      return kFailed;
    }
  }
  // No output may take the place of a file the run reads.
  if (record_.file) sources_.push_back(*record_.file);
  for (std::string_view file : options_.files) {
    if (std::optional<textio::FileIdentity> identity = IdentityOf(file)) {
      sources_.push_back(*identity);
    }
  }
  for (std::string_view file : options_.files) {
    (ConvertFile(file) ? convertedFiles_ : failedFiles_)++;
    // What is said of a file is seen before the next one is read.
    messages_.Flush();
  }
  messages_.Say("texchange-batch: " + std::to_string(convertedFiles_) + " converted, " +
                std::to_string(warnedFiles_) + " with warnings, " + std::to_string(failedFiles_) +
                " failed");
  return failedFiles_ == 0 ? kConverted : kFailed;
}

// Runs texchange-batch with its messages in `messages`; throws std::bad_alloc when
// memory runs out.
int RunWithMemory(textio::Platform& platform, Messages& messages) {
  Options options;
  const std::string wrong = ReadOptions(platform.Arguments(), &options);
  if (!wrong.empty() || options.help || options.version) {
    textio::SlackBuffer buffer(kUsageBuffer);
    textio::ByteOutput out(
        platform, wrong.empty() ? platform.StandardOutput() : platform.StandardError(), buffer);
    if (!wrong.empty()) out.Append("texchange-batch: " + wrong + "\n");
    out.Append(options.version && wrong.empty() ? "texchange-batch " TEXCHANGE_VERSION "\n"
                                                : Usage());
    if (!out.Flush()) return kFailed;
    return wrong.empty() ? kConverted : kWrongCommandLine;
  }
  Record record;
  if (std::string why = ReadRecord(platform, options, &record); !why.empty()) {
    messages.Error({}, why);
    return kFailed;
  }
  convert::ReplacementTable table;
  convert::Configure(table, record.bytes);
  Run run(platform, options, record, table, messages);
  return run.ConvertAll();
}

}  // namespace

int RunBatch(textio::Platform& platform) {
  std::optional<Messages> messages;
  try {
    messages.emplace(platform);
  } catch (const std::bad_alloc&) {
    return kNoMemoryToStart;
  }
  try {
    const int status = RunWithMemory(platform, *messages);
    messages->Flush();
    return status;
  } catch (const std::bad_alloc&) {
    // The messages' memory was made first: telling this takes no more.
    messages->Error({}, "not enough memory");
    messages->Flush();
    return kFailed;
  }
}

}  // namespace batch
