// SPDX-License-Identifier: MIT
#include "textio/byte_names.h"

#include "textio/programming_error.h"

namespace textio {
namespace {

// `*count` is the write index and must start at 0, because the size test looks at `bytes` alone.
// Exactly `most` bytes still fit.
void Take(std::string_view bytes, char* into, std::size_t most, std::size_t* count) {
  if (bytes.size() > most) ProgrammingError("more bytes named than a reader's masks hold");
  for (char byte : bytes) {
    if (byte == '\n' || byte == '\r') ProgrammingError("a line end named");
    into[(*count)++] = byte;
  }
}

}  // namespace

ByteNames::ByteNames(std::string_view counted, const Marks& marks) {
  Take(counted, counted_.data(), kMostCounted, &countedCount_);
  Take(marks.alone, alone_.data(), kMostMarkBytes, &aloneCount_);
  std::size_t leads = 0;
  // With room for one byte, `leads` ends as 0 or 1; an empty lead leaves `lead_` unwritten, so
  // `hasLead_` must be consulted first.
  Take(marks.lead, &lead_, 1, &leads);
  hasLead_ = leads == 1;
  Take(marks.followers, followers_.data(), kMostMarkBytes, &followerCount_);
}

}  // namespace textio
