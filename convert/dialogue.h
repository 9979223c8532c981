// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_DIALOGUE_H_
#define TEXCHANGE_CONVERT_DIALOGUE_H_

#include <string_view>

#include "textio/text_io.h"

namespace convert {

// Shows the banner and the configuration, then converts NAME.tex into NAME.txc
// for each name typed, while the answer to "Once more(Y,N)?" begins with Y or y.
// `contact` is the address the banner names.
void ConversionDialogue(textio::TextIo& io, std::string_view contact);

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_DIALOGUE_H_
