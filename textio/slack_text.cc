// SPDX-License-Identifier: MIT
#include "textio/slack_text.h"

#include <cstdio>
#include <cstdlib>

namespace textio {

void SlackText::OutsideText() {
  std::fputs("texchange: a text outside the memory it was taken from\n", stderr);
  std::abort();
}

}  // namespace textio
