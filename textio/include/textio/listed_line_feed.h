// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_LISTED_LINE_FEED_H_
#define TEXCHANGE_TEXTIO_LISTED_LINE_FEED_H_

#include <cstdint>

namespace textio {

// A line feed as a listing of a read buffer's masks gives it: its position in the
// buffer, and the number of counted bytes, of carriage returns and of marks from
// the listing's start up to it, counted modulo 2^32 so that differences of two
// entries are exact. Where it stands for the counts before the first line of a
// listing, its position is the one before that line's start.
struct ListedLineFeed {
  std::uint32_t position;
  std::uint32_t counted;
  std::uint32_t returns;
  std::uint32_t marks;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_LISTED_LINE_FEED_H_
