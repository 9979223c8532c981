// SPDX-License-Identifier: MIT
#include "textio/device_names.h"

namespace textio {
namespace {

// Matches the stem of a file name against a fixed table of device names. The lookup cuts the name
// at its last dot, and the comparison folds ASCII letters alone, so the result does not depend on
// the locale.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

// On a match `*part` views the caller's `name` in its own letter case; otherwise it is left
// untouched.
std::optional<DeviceName> FindDeviceName(std::string_view name, std::string_view* part) {
  std::size_t dot = name.rfind('.');
  std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
  // Names in the table have three or four characters; adding one of another length means changing
  // this test too.
  if (stem.size() != 3 && stem.size() != 4) return std::nullopt;
  struct Known {
    std::string_view name;
    DeviceName device;
  };
  static constexpr Known kDevices[] = {
      {"CON", DeviceName::kConsole}, {"USER", DeviceName::kConsole}, {"ERR", DeviceName::kError},
      {"PRN", DeviceName::kPrinter}, {"LPT1", DeviceName::kPrinter}, {"NUL", DeviceName::kNull},
      {"AUX", DeviceName::kSerial},  {"COM1", DeviceName::kSerial},  {"LINE", DeviceName::kSerial},
  };
  for (const Known& known : kDevices) {
    if (EqualIgnoringCase(stem, known.name)) {
      *part = stem;
      return known.device;
    }
  }
  return std::nullopt;
}

}  // namespace textio
