// SPDX-License-Identifier: MIT
#include "convert/dialogue.h"
#include "textio/platform.h"
#include "textio/text_io.h"

int main(int argc, char** argv) {
  auto platform = textio::SystemPlatform(argc, argv);
  textio::TextIo io(*platform);
  return io.Run([&] { convert::ConversionDialogue(io, TEXCHANGE_CONTACT); });
}
