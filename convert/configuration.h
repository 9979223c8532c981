// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_CONFIGURATION_H_
#define TEXCHANGE_CONVERT_CONFIGURATION_H_

#include <array>
#include <string_view>

#include "replacement_table.h"
#include "textio/text_io.h"

namespace convert {

inline constexpr std::string_view kConfigurationName = "kolvane.cfg";

// Each configured byte is followed by two columns that are not looked at.
inline constexpr std::size_t kColumnStep = 1 + 2;

// The column of a record, counted from 1, that holds configured byte `index`,
// counted from 0.
constexpr std::size_t ConfiguredColumn(std::size_t index) { return 1 + index * kColumnStep; }

// The seven configured bytes of a configuration record: its characters at columns
// 1, 4, 7, 10, 13, 16 and 19, a blank for each column the record lacks.
std::array<char, kEntryCount> ConfiguredBytes(std::string_view record);

// Makes `bytes` the configured bytes of `table`, in their order.
void Configure(ReplacementTable& table, const std::array<char, kEntryCount>& bytes);

// Reads the seven configured bytes from the first record of kolvane.cfg into
// `table`.
void LoadConfiguration(textio::TextIo& io, ReplacementTable& table);

// Shows the configured bytes on the console, with two lines of advice.
void EchoConfiguration(textio::TextIo& io, const ReplacementTable& table);

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_CONFIGURATION_H_
