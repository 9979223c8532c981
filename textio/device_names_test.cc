// SPDX-License-Identifier: MIT
#include "textio/device_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace textio {
namespace {

TEST(FindDeviceNameTest, ThePartBeforeTheLastDot) {
  struct Case {
    std::string name;
    std::optional<DeviceName> device;
    std::string part;  // the channel's name, for a device
  };
  const Case cases[] = {
      {"CON", DeviceName::kConsole, "CON"},
      {"con", DeviceName::kConsole, "con"},
      {"con.", DeviceName::kConsole, "con"},
      {"con.x", DeviceName::kConsole, "con"},
      {"con.x.tex", std::nullopt, ""},  // the part before the last dot is "con.x"
      {"nul.tex.x", std::nullopt, ""},
      {"nul.tex", DeviceName::kNull, "nul"},
      {"User.txc", DeviceName::kConsole, "User"},
      {"err.tex", DeviceName::kError, "err"},
      {"prn.tex", DeviceName::kPrinter, "prn"},
      {"LPT1.txc", DeviceName::kPrinter, "LPT1"},
      {"aux.tex", DeviceName::kSerial, "aux"},
      {"com1.tex", DeviceName::kSerial, "com1"},
      {"line.tex", DeviceName::kSerial, "line"},
      {"lpt2.tex", std::nullopt, ""},
      {"com2", std::nullopt, ""},
      {"co.tex", std::nullopt, ""},
      {"cons.tex", std::nullopt, ""},
      {"console", std::nullopt, ""},
      {".con", std::nullopt, ""},
      {"./con", std::nullopt, ""},
      {"dir/con.tex", std::nullopt, ""},
      {" con", std::nullopt, ""},
      {"c\xd6n", std::nullopt, ""},  // letter case is ASCII's only
  };
  for (const Case& c : cases) {
    std::string_view part;
    EXPECT_EQ(c.device, FindDeviceName(c.name, &part)) << c.name;
    if (c.device) {
      EXPECT_EQ(c.part, part) << c.name;
    }
  }
}

TEST(EqualIgnoringCaseTest, AsciiLettersInEitherCase) {
  struct Case {
    std::string_view a;
    std::string_view b;
    bool equal;
  };
  const Case cases[] = {
      {"A.Tex", "a.tEX", true}, {"", "", true},    {"a.tex", "a.te", false},
      {"\xe4", "\xc4", false},  {"@", "`", false},  // one below A and one below a
      {"[", "{", false},                            // one above Z and one above z
      {"a", "A", true},                             // the first letter
      {"z", "Z", true},                             // and the last
      {"Zz", "zZ", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.equal, EqualIgnoringCase(c.a, c.b)) << c.a << " " << c.b;
  }
}

}  // namespace
}  // namespace textio
