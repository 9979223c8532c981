// SPDX-License-Identifier: MIT
#include "textio/owned_line.h"

#include <cstring>

#include "textio/internal/byte_classes.h"

namespace textio {

OwnedLine::OwnedLine(std::string_view before, std::string_view line, std::string_view after)
    : text_(before.size() + line.size() + after.size()) {
  char* at = text_.data();
  for (std::string_view part : {before, line, after}) {
    if (!part.empty()) std::memcpy(at, part.data(), part.size());
    at += part.size();
  }
  // The slack after the text holds bytes of every class, which no line may take
  // for its own.
  std::memset(at, '\xe4', internal::kCopySlack);
  lineEnds_.resize(internal::BlockCount(text_.size()) + 1);
  highBytes_.resize(internal::BlockCount(text_.size()) + 1);
  internal::ClassifyBytes(text_.data(), text_.size(), {lineEnds_.data(), highBytes_.data()});
  line_ = Line(text_.Text(before.size(), line.size()), highBytes_.data(), before.size());
}

}  // namespace textio
