// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_DEVICE_NAMES_H_
#define TEXCHANGE_TEXTIO_DEVICE_NAMES_H_

#include <optional>
#include <string_view>

namespace textio {

// What a name that is a device name reaches.
enum class DeviceName { kConsole, kError, kPrinter, kNull, kSerial };

// The device that `name` names: its part before its last dot (all of it when it
// has no dot) is CON, USER, ERR, PRN, LPT1, NUL, AUX, COM1 or LINE, ASCII letter
// case aside. Sets `*part` to that part.
std::optional<DeviceName> FindDeviceName(std::string_view name, std::string_view* part);

// Whether a and b are equal when ASCII letters are taken in either case.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_DEVICE_NAMES_H_
