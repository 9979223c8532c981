// SPDX-License-Identifier: MIT
#include "configuration.h"

#include "program_channels.h"

namespace convert {
namespace {

// The columns of the record that hold the configured bytes, from the first to the last.
constexpr std::size_t kRecordLength = ConfiguredColumn(kEntryCount - 1);

}  // namespace

std::array<char, kEntryCount> ConfiguredBytes(std::string_view record) {
  std::array<char, kEntryCount> bytes;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Columns count from 1 and offsets from 0: for i = 2 the column is 1 + 2 * 3 = 7, so the byte
    // comes from offset 6.
    std::size_t column = ConfiguredColumn(i) - 1;
    // A blank filled in here counts as configured: a record of one character leaves six blank
    // entries, and ConvertLine then replaces blanks and padding too.
    bytes[i] = column < record.size() ? record[column] : textio::kBlank;
  }
  return bytes;
}

void Configure(ReplacementTable& table, const std::array<char, kEntryCount>& bytes) {
  for (int number = 1; number <= kEntryCount; ++number) {
    textio::Assign(table.entry(number).configured.All(),
                   {std::string_view(&bytes[static_cast<std::size_t>(number - 1)], 1)});
  }
}

void LoadConfiguration(textio::TextIo& io, ReplacementTable& table) {
  io.Open(kConfigurationChannel, kConfigurationName);
  // An empty file, or one that the open has just created, ends the run here with an end-of-file
  // error, before any name is asked for.
  Configure(table, ConfiguredBytes(io.ReadField(kConfigurationChannel, kRecordLength)));
  io.Close(kConfigurationChannel);
}

void EchoConfiguration(textio::TextIo& io, const ReplacementTable& table) {
  // Taken from the table, so the blanks that stand in for missing columns show as well.
  io.Write(textio::kDefaultConsole,
           {"       ", table.entry(1).configured.view(), table.entry(2).configured.view(),
            table.entry(3).configured.view(), table.entry(4).configured.view(),
            table.entry(5).configured.view(), table.entry(6).configured.view(),
            table.entry(7).configured.view(), " will be TeXchanged"});
  io.Write(textio::kDefaultConsole, {" "});
  io.Write(textio::kDefaultConsole, {"    If this line looks strange, then"});
  io.Write(textio::kDefaultConsole, {"       Please correct kolvane.cfg"});
}

}  // namespace convert
