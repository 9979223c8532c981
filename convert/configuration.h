// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_CONFIGURATION_H_
#define TEXCHANGE_CONVERT_CONFIGURATION_H_

#include <array>
#include <string_view>

#include "replacement_table.h"
#include "textio/text_io.h"

namespace convert {

inline constexpr std::string_view kConfigurationName = "kolvane.cfg";

// The seven configured bytes of a configuration record: its characters at columns
// 1, 4, 7, 10, 13, 16 and 19, a blank for each column the record lacks.
std::array<char, kEntryCount> ConfiguredBytes(std::string_view record);

// Reads the seven configured bytes from the first record of kolvane.cfg into
// `table`.
void LoadConfiguration(textio::TextIo& io, ReplacementTable& table);

// Shows the configured bytes on the console, with two lines of advice.
void EchoConfiguration(textio::TextIo& io, const ReplacementTable& table);

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_CONFIGURATION_H_
