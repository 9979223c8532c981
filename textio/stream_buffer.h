// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_STREAM_BUFFER_H_
#define TEXCHANGE_TEXTIO_STREAM_BUFFER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "textio/failure.h"
#include "textio/fixed_text.h"
#include "textio/internal/copy_bytes.h"
#include "textio/ordered_platform.h"
#include "textio/platform.h"
#include "textio/slack_text.h"
#include "textio/transfer.h"

namespace textio {

// Blanks for the short copy, followed by the slack that it reads.
inline constexpr auto kBlankRun = [] {
  std::array<char, internal::kShortCopyLength + kCopySlack> blanks{};
  blanks.fill(kBlank);
  return blanks;
}();

// The one buffer of a connection. Written bytes gather in it and go to the
// platform behind the door in one transfer of the whole buffer once it is full
// and more bytes follow, at a flush, and, of a buffer that gathers many blocks,
// where the door hands its due blocks over ahead of another platform call. Every
// byte that goes into the buffer first makes it the door's gathering output. A
// LineReader may borrow it for reading, and its owner makes the reader forget what
// it read before writing; bytes that lie in the buffer are never appended to it.
// A few lead bytes can go ahead of the next transfer, in the same write.
//
// The bytes are counted in blocks from the first one written: a failed hand-over
// is reported as a write, or as the flush's own operation when it falls in the
// last part that the flush hands over, as it would be if each block were handed
// over alone as soon as it is full and another byte follows.
class StreamBuffer final : public GatheringOutput {
 public:
  // The most lead bytes a transfer takes.
  static constexpr std::size_t kLeadRoom = 6;

  // A buffer of `size` bytes, a whole number of blocks of `blockSize` bytes, whose
  // written bytes go to `output` behind `door`, which must outlive the buffer; a
  // failed hand-over while bytes are appended is reported as a write of `name`,
  // which must outlive the buffer too.
  StreamBuffer(OrderedPlatform& door, Handle output, std::size_t size, std::size_t blockSize,
               std::string_view name);
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;
  ~StreamBuffer() { door_.Leaving(*this); }

  // The memory, for a reader to borrow.
  SlackBuffer& memory() { return memory_; }

  // The room of a run of records written straight into the memory, from the
  // pending bytes to the memory's end, which kCopySlack bytes follow; `memory`
  // is its start.
  struct Room {
    char* memory;
    char* next;
    char* end;
  };
  // Starts a run: the buffer becomes the door's gathering output, and until the
  // run ends (EndRun) it takes no other call, as its pending bytes are the run's
  // to count: any is a programming error, and the program is aborted.
  Room StartRun() {
    Taking({});
    running_ = true;
    char* memory = memory_.data();
    return {memory, memory + pendingCount_, memory + memory_.size()};
  }
  // Ends the run, whose records end at `next`, within its room.
  void EndRun(const char* next) {
    pendingCount_ = static_cast<std::size_t>(next - memory_.data());
    running_ = false;
  }

  // Writes at `out`, which kCopySlack bytes follow past the record, one record:
  // `text`, then `blanks` blanks, with the line format; returns its end. A text
  // that keeps its slack is moved with the short copy. `kBlanks`: it may have
  // blanks, at most kShortCopyLength of them written without a decision.
  template <bool kBlanks, typename Text>
  static char* PutRecord(char* out, Text text, std::size_t blanks) {
    Copy(out, text);
    out += text.size();
    if (kBlanks) {
      FillBlanks(out, blanks);
      out += blanks;
    }
    out[0] = kLineEnd[0];
    out[1] = kLineEnd[1];
    return out + kLineEnd.size();
  }

  // Appends `bytes`, which must not lie in the buffer: a view of its own memory
  // is a programming error, as its bytes would be written over while they are
  // copied.
  void Append(std::string_view bytes) {
    Taking(bytes);
    if (bytes.size() <= memory_.size() - pendingCount_) {
      internal::CopyBytes(memory_.data() + pendingCount_, bytes.data(), bytes.size());
      pendingCount_ += bytes.size();
      return;
    }
    AppendAcrossHandOvers(bytes);
  }

  // Appends `count` blanks.
  void AppendBlanks(std::size_t count);

  // Appends one record: `text`, then `blanks` blanks, then a carriage return and a
  // line feed. A text that keeps its slack is moved with the short copy. The text
  // must not lie in the buffer, as for Append.
  template <typename Text>
  void AppendRecord(Text text, std::size_t blanks) {
    AppendRecordWith<true>(text, blanks);
  }
  // The same for a record of the text alone.
  template <typename Text>
  void AppendRecord(Text text) {
    AppendRecordWith<false>(text, 0);
  }

  // Makes `bytes`, at most kLeadRoom of them, go ahead of the next hand-over; more
  // is a programming error: the program is aborted before a byte is written. The
  // lead goes into the memory's lead room, which a resize of the memory keeps.
  void Lead(std::string_view bytes) {
    if (bytes.size() > memory_.leadRoom()) LeadPastItsRoom();
    if (running_) WithinRun();
    door_.Gathering(*this);
    leadCount_ = bytes.size();
    std::memcpy(memory_.data() - leadCount_, bytes.data(), leadCount_);
  }

  // Hands over the lead and the bytes appended since the last hand-over; a
  // failure in their last part, the bytes after the last whole block that another
  // byte follows, is reported as `operation`. They count as handed over once their
  // write begins: a failed write is never repeated, so closing after a failure
  // always ends.
  void Flush(const Operation& operation);

  // Hands over the due blocks: the whole blocks that another byte follows. What
  // is left, at most one block, stays for later. Nothing is due in a buffer of one
  // block.
  void HandOverDueBlocks() override {
    if (running_) WithinRun();
    if (pendingCount_ > blockSize_) HandOverDueBlocksNow();
  }

 private:
  template <bool kBlanks, typename Text>
  void AppendRecordWith(Text text, std::size_t blanks) {
    Taking(ViewOf(text));
    std::size_t total = text.size() + blanks + kLineEnd.size();
    if (total > memory_.size() - pendingCount_) {
      AppendRecordAcrossHandOvers(ViewOf(text), blanks);
      return;
    }
    PutRecord<kBlanks>(memory_.data() + pendingCount_, text, blanks);
    pendingCount_ += total;
  }
  [[noreturn]] static void LeadPastItsRoom();
  [[noreturn]] static void AppendedItsOwnBytes();
  [[noreturn]] static void WithinRun();
  // Before `bytes` go into the buffer: it becomes the door's gathering output, and
  // bytes that lie in its own memory are refused, as is any within a run.
  void Taking(std::string_view bytes) {
    if (running_) WithinRun();
    door_.Gathering(*this);
    const auto offset = reinterpret_cast<std::uintptr_t>(bytes.data()) -
                        reinterpret_cast<std::uintptr_t>(memory_.data());
    if (offset < memory_.size()) AppendedItsOwnBytes();
  }
  static void Copy(char* out, SlackText text) {
    internal::CopyWithSlack(out, text.data(), text.size());
  }
  static void Copy(char* out, std::string_view text) {
    internal::CopyBytes(out, text.data(), text.size());
  }
  // Writes `count` blanks at `out`, which kCopySlack bytes follow.
  static void FillBlanks(char* out, std::size_t count) {
    if (count > internal::kShortCopyLength) {
      std::memset(out, kBlank, count);
    } else {
      internal::CopyWithSlack(out, kBlankRun.data(), count);
    }
  }
  // Rare, and kept out of the line path.
  [[gnu::noinline]] void AppendAcrossHandOvers(std::string_view bytes);
  [[gnu::noinline]] void AppendRecordAcrossHandOvers(std::string_view text, std::size_t blanks);
  void HandOverDueBlocksNow();
  // Hands over the lead and the first `count` pending bytes, of which a failure in
  // the last `lastPart` is reported as `last` and one before them as a write.
  void HandOver(std::size_t count, std::size_t lastPart, const Operation& last);

  OrderedPlatform& door_;
  Platform& platform_;  // behind the door
  Handle output_;
  SlackBuffer memory_;  // with the room for the lead before it
  std::size_t blockSize_;
  std::string_view name_;
  std::size_t pendingCount_ = 0;  // bytes appended and not yet handed over
  std::size_t leadCount_ = 0;     // the lead bytes just before the memory
  bool running_ = false;          // a run of records counts the pending bytes
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_STREAM_BUFFER_H_
