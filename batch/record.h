// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_BATCH_RECORD_H_
#define TEXCHANGE_BATCH_RECORD_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "batch/options.h"
#include "convert/replacement_table.h"
#include "textio/platform.h"

namespace batch {

// The configuration record of a run: where it was found and its seven bytes.
struct Record {
  std::string name;
  std::array<char, convert::kEntryCount> bytes{};
  std::optional<textio::FileIdentity> file;  // when it is an ordinary file
};

// Finds the record the options choose and reads its bytes into `*record`: the
// file of -c; the shipped record of --code-page, in the data folder of an
// installed program (../share/texchange/codepages from its folder) or in a
// codepages folder beside it; else kolvane.cfg in the current folder. Returns the
// empty string, or what keeps the record from being used, naming it and how to
// choose one. Nothing is created.
std::string ReadRecord(textio::Platform& platform, const Options& options, Record* record);

// Why a record whose first line is `line`, giving `bytes`, cannot be meant: a
// blank or a control byte among the seven, or one byte twice, with the column
// and what the record probably is. Empty when it can be meant.
std::string RecordFault(std::string_view line, const std::array<char, convert::kEntryCount>& bytes);

}  // namespace batch

#endif  // TEXCHANGE_BATCH_RECORD_H_
