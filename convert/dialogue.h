// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_CONVERT_DIALOGUE_H_
#define TEXCHANGE_CONVERT_DIALOGUE_H_

#include <cstdint>
#include <string_view>

#include "textio/fixed_text.h"
#include "textio/text_io.h"

namespace convert {

// The fields that hold the names of a pass's input and output files.
inline constexpr std::int64_t kNameFieldLength = 256;
// The field that holds the answer to "Once more(Y,N)?".
inline constexpr std::int64_t kAnswerFieldLength = 1;

// Sets `inputName` and `outputName`, fields of kNameFieldLength characters, from
// the line typed at the name prompt: its first kNameFieldLength characters up to
// the last that is not a blank, followed by ".tex" and by ".txc", cut to the field
// and filled with blanks.
void FormFileNames(std::string_view typed, textio::FixedText& inputName,
                   textio::FixedText& outputName);

// The answer to "Once more(Y,N)?" in the line typed: its first character, a blank
// for an empty line.
char Answer(std::string_view typed);

// Shows the banner and the configuration, then converts NAME.tex into NAME.txc
// for each name typed, while the answer to "Once more(Y,N)?" is Y or y.
// `contact` is the address the banner names.
void ConversionDialogue(textio::TextIo& io, std::string_view contact);

}  // namespace convert

#endif  // TEXCHANGE_CONVERT_DIALOGUE_H_
