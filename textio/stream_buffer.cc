// SPDX-License-Identifier: MIT
#include "textio/stream_buffer.h"

#include <algorithm>

#include "textio/programming_error.h"

namespace textio {

// Gathers appended bytes in the buffer's memory and passes them to the platform behind the door,
// turning a failed write into a failure. Flush and HandOverDueBlocksNow choose how many pending
// bytes go; HandOver puts the lead before them, writes, and settles the counts. It clears
// pendingCount_ and leadCount_ before it writes, so bytes whose write failed are not handed over
// again.
StreamBuffer::StreamBuffer(OrderedPlatform& door, Handle output, std::size_t size,
                           std::size_t blockSize, std::string_view name)
    : door_(door),
      platform_(door.behind()),
      output_(output),
      memory_(size, kLeadRoom),
      blockSize_(blockSize),
      name_(name) {
  if (blockSize == 0 || size % blockSize != 0) {
    ProgrammingError("a buffer that is not a whole number of blocks");
  }
}

void StreamBuffer::LeadPastItsRoom() { ProgrammingError("a lead longer than its room"); }

void StreamBuffer::AppendedItsOwnBytes() { ProgrammingError("bytes of a buffer appended to it"); }

void StreamBuffer::WithinRun() {
  ProgrammingError("a transfer through a buffer within a run of its records");
}

void StreamBuffer::AppendAcrossHandOvers(std::string_view bytes) {
  while (!bytes.empty()) {
    // A buffer that is exactly full waits here until one more byte comes, so its last block can
    // still fall to a later Flush's operation.
    if (pendingCount_ == memory_.size()) Flush({OperationKind::kWrite, name_});
    std::size_t count = std::min(bytes.size(), memory_.size() - pendingCount_);
    std::memcpy(memory_.data() + pendingCount_, bytes.data(), count);
    pendingCount_ += count;
    bytes.remove_prefix(count);
  }
}

void StreamBuffer::AppendBlanks(std::size_t count) {
  // Needed for a count of 0, where no Append follows to do it.
  door_.Gathering(*this);
  while (count > 0) {
    std::size_t run = std::min(count, internal::kShortCopyLength);
    Append(std::string_view(kBlankRun.data(), run));
    count -= run;
  }
}

void StreamBuffer::AppendRecordAcrossHandOvers(std::string_view text, std::size_t blanks) {
  Append(text);
  AppendBlanks(blanks);
  Append(kLineEnd);
}

void StreamBuffer::Flush(const Operation& operation) {
  if (running_) WithinRun();
  door_.Gathering(*this);
  // A full last block counts whole, not as 0: with blocks of 1024, 2048 pending bytes give 2047 %
  // 1024 + 1 = 1024, and 2500 give 452.
  std::size_t lastPart = pendingCount_ == 0 ? 0 : (pendingCount_ - 1) % blockSize_ + 1;
  HandOver(pendingCount_, lastPart, operation);
}

void StreamBuffer::HandOverDueBlocksNow() {
  // With blocks of 128, 256 pending bytes give 255 / 128 * 128 = 128 due and 128 left. The caller
  // has checked that more than one block is pending, so the subtraction cannot wrap.
  std::size_t due = (pendingCount_ - 1) / blockSize_ * blockSize_;
  std::size_t left = pendingCount_ - due;
  HandOver(due, 0, {OperationKind::kWrite, name_});
  // The block that waits starts the buffer again, so blocks still start at
  // multiples of the block size.
  std::memmove(memory_.data(), memory_.data() + due, left);
  pendingCount_ = left;
}

void StreamBuffer::HandOver(std::size_t count, std::size_t lastPart, const Operation& last) {
  std::size_t lead = leadCount_;
  if (lead + count == 0) return;
  std::size_t pending = pendingCount_;
  pendingCount_ = leadCount_ = 0;
  std::size_t written = 0;
  PlatformError error = WriteInBlocks(platform_, output_, {memory_.data() - lead, lead + count},
                                      lead, blockSize_, &written);
  if (error == 0) {
    pendingCount_ = pending - count;
    return;
  }
  // The lead goes with the first block.
  const std::size_t lastPartStart = count == lastPart ? 0 : lead + count - lastPart;
  // With a lead of 2, a count of 300 and a last part of 44, the last part starts at 258: a failure
  // after 200 bytes is a plain write's.
  const bool inLastPart = written >= lastPartStart;
  const Operation writing{OperationKind::kWrite, name_};
  (inLastPart ? last : writing).Fail(WriteFailureCause(error));
}

}  // namespace textio
