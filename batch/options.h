// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_BATCH_OPTIONS_H_
#define TEXCHANGE_BATCH_OPTIONS_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// What the command line asks for.
struct Options {
  std::vector<std::string_view> files;  // "-" alone: standard input to standard output
  std::string_view outputFolder;        // -o: empty for outputs beside their sources
  std::string_view record;              // -c: the record's file
  std::string_view codePage;            // --code-page: a shipped record's name
  bool lineFeedsOnly = false;           // --lf
  bool force = false;                   // --force: a source in UTF-8 converted as bytes
  bool quiet = false;                   // -q: no warnings
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program's name into `*options`. Returns the empty
// string, or what is wrong with the command line, for the usage message.
std::string ReadOptions(std::span<const char* const> arguments, Options* options);

// The command's usage, for --help and after a wrong command line.
std::string_view Usage();

}  // namespace batch

#endif  // TEXCHANGE_BATCH_OPTIONS_H_
