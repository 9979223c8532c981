// SPDX-License-Identifier: MIT
#include "dialogue.h"
#include "textio/platform.h"
#include "textio/text_io.h"

// Runs the conversion dialogue inside the I/O layer, whose Run result becomes the exit status.
int main(int argc, char** argv) {
  textio::TextIo io(textio::SystemPlatform(argc, argv));
  return io.Run([&] { convert::ConversionDialogue(io, TEXCHANGE_CONTACT); });
}
