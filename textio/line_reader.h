// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_LINE_READER_H_
#define TEXCHANGE_TEXTIO_LINE_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "textio/byte_names.h"
#include "textio/failure.h"
#include "textio/fixed_text.h"
#include "textio/internal/byte_classes.h"
#include "textio/internal/padding_runs.h"
#include "textio/line.h"
#include "textio/line_batch.h"
#include "textio/platform.h"
#include "textio/slack_text.h"
#include "textio/text_builder.h"

namespace textio {

// Reads the lines of a stream through a buffer that its owner lends it, one
// platform read per refill of the whole buffer. A read of many blocks that fails is made
// again block by block, so that the failure falls in the block where it lies. A
// line that lies in the buffer is handed out as a view of it; only a line that
// crosses a refill is copied, and of it no more than the reader keeps.
//
// The rules of every line read: a line ends at its line feed, and a last line
// without one reads as if it had it; its data ends at its first carriage return.
// A run of 0x1A and 0x00 bytes that reaches the end of a stream is not text. Where
// 0x1A ends the input, a line whose last byte before its line feed, or before a
// carriage return there, is 0x1A is the end of the input.
//
// Each read into the buffer classifies what it brought in one pass (ClassifyBytes)
// under the names of the reader's user; its line feeds are listed from the masks a
// batch at a time with the counts before each, so that a line's counts are
// differences, and every line tells what the masks say of it.
class LineReader {
 public:
  // Reads `handle` through `buffer`, a whole number of blocks of `blockSize`
  // bytes, which must outlive the reader.
  LineReader(Platform& platform, Handle handle, SlackBuffer& buffer, std::size_t blockSize,
             bool ctrlZEndsInput);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Reads the next line and sets `*line` to at most the first `keep` bytes of its
  // data; the rest of the line, through its line feed, is consumed without being
  // kept. The line stays valid until the next read or write of the buffer. Returns
  // false at the end of the input. Failures are reported as `operation`. A line
  // that lies in the buffer is handed out here, in line; the others go the long
  // way.
  bool NextLine(Line* line, std::size_t keep, const Operation& operation) {
    return NextLine(line, keep, [&] { return operation; });
  }
  // The same, where `operation()` gives the operation, called only on the long
  // way, so that a line in the buffer makes none.
  template <typename MakeOperation>
  bool NextLine(Line* line, std::size_t keep, MakeOperation&& operation) {
    if (next_ == listed_ && !ListMore()) return NextLineAcrossRefills(line, keep, operation());
    // The line lies before its listed line feed, within the buffer, and is cut as
    // a batch's lines are.
    const std::size_t start = readPosition_;
    const ListedLineFeed& listed = list_.entries[next_];
    const Line whole = LineBatch::LineTo(buffer_.data(), masks_.get(), &listed);
    ++next_;
    readPosition_ = std::size_t{listed.position} + 1;
    if (ctrlZEndsInput_ && EndsInput(buffer_.data() + start, listed.position - start)) return false;
    *line = whole.size() > keep
                ? Line::CountedInMasks(buffer_.Text(start, keep), masks_.get(), start)
                : whole;
    return true;
  }

  // Hands out the lines that the buffer holds whole and that are listed next, as
  // `*batch`, and takes them: false when it holds none, or where 0x1A ends the
  // input. Until the batch is ended (EndBatch) the reader takes no other call but
  // this one's checks: a read, a Discard for a write into the buffer, a Name, or
  // a close of its channel (inBatch) in between is a programming error, as each
  // would change what the batch views.
  bool NextBatch(LineBatch* batch) {
    if (batchLive_) WithinBatch();
    if (ctrlZEndsInput_ || (next_ == listed_ && !ListMore())) return false;
    batch->entry_ = list_.entries + next_;
    batch->end_ = list_.entries + listed_;
    batch->bytes_ = buffer_.data();
    batch->masks_ = masks_.get();
    readPosition_ = std::size_t{list_.entries[listed_ - 1].position} + 1;
    next_ = listed_;
    batchLive_ = true;
    return true;
  }
  // Ends the batch that NextBatch handed out.
  void EndBatch() { batchLive_ = false; }
  // Whether a batch is handed out and not yet ended.
  bool inBatch() const { return batchLive_; }

  // Names the bytes that the masks of the lines read from now on single out; the
  // bytes read and not taken yet are classified again.
  void Name(const ByteNames& names);

  // Reads one line typed at a terminal, as NextLine does, in one platform read;
  // what the read brings after the line's first line feed is dropped. A line that
  // fills the whole buffer without its line feed, counted as carriage return and
  // line feed, is ConsoleLineTooLong.
  bool NextTypedLine(Line* line, std::size_t keep, const Operation& operation);

  // The bytes read ahead that no line has taken yet; before the first line, it
  // makes the first read for them. Failures are reported as `operation`.
  std::string_view Ahead(const Operation& operation) {
    if (bytesRead_ == 0 && validCount_ == 0) Refill(operation);
    return {buffer_.data() + readPosition_, validCount_ - readPosition_};
  }

  // How many bytes have been consumed from the stream so far.
  std::int64_t consumed() const {
    return bytesRead_ - static_cast<std::int64_t>(validCount_ - readPosition_);
  }

  // Forgets what the buffer holds, before its owner writes into it.
  void Discard();

 private:
  // Starts the list anew, for lines from byte `from` on, with no counts before it.
  void StartList(std::size_t from);
  // Lists the next line feeds of the buffer, if any: whether it listed one.
  bool ListMore() {
    if (batchLive_) WithinBatch();
    while (cursor_.block < endBlock_) {
      // The line feed before the first that is listed now stands before the list.
      if (listed_ != 0) list_.entries[-1] = list_.entries[listed_ - 1];
      listed_ = internal::ListLineFeeds(Masks(), cursor_, endBlock_, list_);
      next_ = 0;
      if (listed_ != 0) return true;
    }
    return false;
  }
  // Takes the next line feed listed: its position, or validCount_ when the buffer
  // holds none.
  std::size_t TakeLineFeed() {
    if (next_ == listed_ && !ListMore()) return validCount_;
    return list_.entries[next_++].position;
  }
  // Where the data of the line from `start` to `lineFeed` ends: at its first
  // carriage return.
  std::size_t DataEnd(std::size_t start, std::size_t lineFeed) const {
    return internal::FirstSetBit(Masks()[internal::kCarriageReturns], start, lineFeed);
  }
  internal::ByteMasks Masks() const { return {masks_.get()}; }
  [[noreturn]] static void WithinBatch();
  // Reads a line that the buffer does not hold to its line feed.
  // Rare, and kept out of the line path.
  [[gnu::noinline]] bool NextLineAcrossRefills(Line* line, std::size_t keep,
                                               const Operation& operation);
  // Whether the `size` bytes of a line before its line feed make it the end of
  // the input, where 0x1A ends it.
  static bool EndsInput(const char* start, std::size_t size);
  // Keeps the line's data from readPosition_ to `dataEnd`, as far as `keep` allows.
  // Its padding bytes after the last byte that is not are held as runs until a
  // byte that is not padding follows them.
  void Gather(std::size_t dataEnd, std::size_t keep, const Operation& operation);
  // Keeps the padding held as text when `text` is set, as more text follows it,
  // or drops it.
  void KeepPadding(bool text, const Operation& operation);
  bool Refill(const Operation& operation);
  // Classifies the first `count` bytes of the buffer, and lists its line feeds
  // from `from` on, where the next line starts.
  void Classify(std::size_t count, std::size_t from);
  // The spill as a line: its masks classified, its counted bytes counted.
  Line SpilledLine();

  Platform& platform_;
  Handle handle_;
  SlackBuffer& buffer_;
  std::size_t blockSize_;
  bool ctrlZEndsInput_;
  std::size_t readPosition_ = 0;  // the next unread byte of the buffer
  std::size_t validCount_ = 0;    // the bytes the buffer holds
  std::int64_t bytesRead_ = 0;
  std::int64_t singleBlocksUntil_ = 0;  // the end of the bytes of a failed read
  // The names of the bytes that the masks single out, as the classification
  // takes them.
  internal::ClassTable classes_{ByteNames()};
  // The masks of the buffer's bytes, and of Line::kSpareWords blocks after them.
  std::unique_ptr<std::uint64_t[]> masks_;
  // The buffer's line feeds listed, a batch at a time: those from next_ to
  // listed_ are still to be taken, and the cursor is where the listing goes on.
  // The entry before the list, of the line feed before the first listed, or of a
  // place before the buffer's first unread byte with no counts (StartList), gives
  // the counts before the first line and where it starts, as the entry before
  // each of the others does.
  std::unique_ptr<ListedLineFeed[]> listMemory_;
  internal::LineFeedList list_;
  std::size_t listed_ = 0;
  std::size_t next_ = 0;
  internal::ListCursor cursor_;
  std::size_t endBlock_ = 0;  // the blocks of the buffer's bytes
  bool batchLive_ = false;    // a batch views the list
  // What is kept of a line that crosses a refill, and its masks; then the padding
  // read after it, which is text only if more text follows.
  TextBuilder spill_;
  std::vector<std::uint64_t> spillMasks_;
  internal::PaddingRuns padding_;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_LINE_READER_H_
