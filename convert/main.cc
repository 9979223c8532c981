#include "convert/dialogue.h"
#include "textio/platform_posix.h"
#include "textio/text_io.h"

int main(int argc, char** argv) {
  textio::PosixPlatform platform(argc, argv);
  textio::TextIo io(platform);
  return io.Run([&] { convert::ConversionDialogue(io, TEXCHANGE_CONTACT); });
}
