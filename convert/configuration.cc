// SPDX-License-Identifier: MIT
#include "convert/configuration.h"

#include "convert/program_channels.h"

namespace convert {

void LoadConfiguration(textio::TextIo& io, ReplacementTable& table) {
  io.Open(kConfigurationChannel, kConfigurationName);
  io.Read(kConfigurationChannel, textio::kConfigurationFormat,
          {&table.entry(1).configured, &table.entry(2).configured, &table.entry(3).configured,
           &table.entry(4).configured, &table.entry(5).configured, &table.entry(6).configured,
           &table.entry(7).configured});
  io.Close(kConfigurationChannel);
}

void EchoConfiguration(textio::TextIo& io, const ReplacementTable& table) {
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
