// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_PROGRAM_CHANNELS_H_
#define TEXCHANGE_CONVERT_PROGRAM_CHANNELS_H_

#include <cstdint>

namespace convert {

// The channels the program opens; the console channels are the I/O layer's.
inline constexpr std::int16_t kInputChannel = 7;
inline constexpr std::int16_t kOutputChannel = 8;
inline constexpr std::int16_t kConfigurationChannel = 9;

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_PROGRAM_CHANNELS_H_
