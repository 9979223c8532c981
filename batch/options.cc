// SPDX-License-Identifier: MIT
#include "batch/options.h"

namespace batch {

// Turns the command line into an Options and holds the usage text that explains it. One pass sorts
// the arguments into files, values and flags and stops at the first wrong one; the checks across
// options follow, when all are known. A fault comes back as text, and the Options may then be
// partly filled. The views stored in it point into the arguments, which must outlive it.
std::string_view Usage() {
  return "usage: texchange-batch [OPTIONS] FILE...\n"
         "       texchange-batch [OPTIONS] -o DIR FILE...\n"
         "       texchange-batch [OPTIONS] -\n"
         "Converts each LaTeX source FILE as texchange does: NAME.tex gives NAME.txc beside\n"
         "it, or, with -o, DIR/NAME.tex; - converts standard input to standard output.\n"
         "\n"
         "  -o DIR            write each output to DIR under its source's name\n"
         "  -c FILE           read the seven bytes from FILE, a record as kolvane.cfg holds\n"
         "  --code-page NAME  use a shipped record: cp437, cp850, cp852, hp-roman8,\n"
         "                    iso-8859-1, iso-8859-15, mac-roman, windows-1252\n"
         "                    (without -c or --code-page: kolvane.cfg in this folder)\n"
         "  --lf              end lines with a line feed alone, not CR LF\n"
         "  --force           convert a source in UTF-8 as bytes anyway\n"
         "  -q                no warnings\n"
         "  --help            show this and stop\n"
         "  --version         show the version and stop\n";
}

std::string ReadOptions(std::span<const char* const> arguments, Options* options) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // A lone - and an empty argument count as files. After --, so does everything else: "-- -q"
    // converts a file named -q, though - still means standard input.
    if (optionsEnded || argument == "-" || argument.empty() || argument.front() != '-') {
      options->files.push_back(argument);
      continue;
    }
    // An option that takes a value takes the next argument, whatever it is.
    auto value = [&](std::string_view* into) -> std::string {
      if (i + 1 == arguments.size()) return std::string(argument) + " needs a value";
      // An empty view stands for an option not given yet, which is why an empty value is refused
      // below: it would hide a second use.
      if (!into->empty()) return std::string(argument) + " is given twice";
      *into = arguments[++i];
      // The increment above moves the loop's own i, so the value is not read again as an argument.
      if (into->empty()) return std::string(argument) + " needs a value that is not empty";
      return {};
    };
    std::string wrong;
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "-o") {
      wrong = value(&options->outputFolder);
    } else if (argument == "-c") {
      wrong = value(&options->record);
    } else if (argument == "--code-page") {
      wrong = value(&options->codePage);
    } else if (argument == "--lf") {
      options->lineFeedsOnly = true;
    } else if (argument == "--force") {
      options->force = true;
    } else if (argument == "-q") {
      options->quiet = true;
    } else if (argument == "--help") {
      options->help = true;
    } else if (argument == "--version") {
      options->version = true;
    } else {
      wrong = "unknown option " + std::string(argument);
    }
    if (!wrong.empty()) return wrong;
  }
  // Help and version need no FILE, so they leave before the checks below. A wrong argument
  // anywhere has already returned by now.
  if (options->help || options->version) return {};
  if (!options->record.empty() && !options->codePage.empty()) {
    return "-c and --code-page each choose the record: give one";
  }
  if (options->files.empty()) return "no FILE to convert";
  for (std::string_view file : options->files) {
    // This refuses "a.tex -" and also "- -". Past this loop, a - can only be the first and single
    // file.
    if (file == "-" && options->files.size() > 1) {
      return "- converts standard input alone, without other FILEs";
    }
  }
  if (options->files.front() == "-" && !options->outputFolder.empty()) {
    return "- writes to standard output: -o has no use with it";
  }
  return {};
}

}  // namespace batch
