// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_CONFIGURATION_H_
#define TEXCHANGE_CONVERT_CONFIGURATION_H_

#include <string_view>

#include "convert/replacement_table.h"
#include "textio/text_io.h"

namespace convert {

inline constexpr std::string_view kConfigurationName = "kolvane.cfg";

// Reads the seven configured bytes from the first record of kolvane.cfg (columns
// 1, 4, 7, ..., 19) into `table`.
void LoadConfiguration(textio::TextIo& io, ReplacementTable& table);

// Shows the configured bytes on the console, with two lines of advice.
void EchoConfiguration(textio::TextIo& io, const ReplacementTable& table);

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_CONFIGURATION_H_
