// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_TEXT_IO_H_
#define TEXCHANGE_TEXTIO_TEXT_IO_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "textio/byte_names.h"
#include "textio/channel.h"
#include "textio/formatting.h"
#include "textio/line.h"
#include "textio/line_batch.h"
#include "textio/programming_error.h"
#include "textio/slack_text.h"

namespace textio {

class ChannelTable;
class Connection;
class Platform;
class RecordOutput;

// The openings and closes of a channel so far, by which a run of transfers on it
// knows whether the channel and its run are still the ones it was made for.
class ChannelOpenings {
 public:
  // Aborts the program as a programming error unless the channel is still as it
  // was when the count was read, in the same run.
  void Check(const char* what) const {
    if (*counter_ != opening_) ProgrammingError(what);
  }

 private:
  friend class TextIo;
  explicit ChannelOpenings(const std::uint64_t& counter) : counter_(&counter), opening_(counter) {}
  const std::uint64_t* counter_;
  std::uint64_t opening_;
};

// The lines of a channel, read one after another: the channel looked up once for
// a run of reads. It stays valid until the channel is closed or opened again, or
// the run ends, and the TextIo that made it must outlive it; used after that, it
// aborts the program as a programming error.
class LineInput {
 public:
  // Reads the next line, whole, into `*line`, which stays valid until the next
  // transfer on any channel or the close of this one. Returns false at the end of
  // the input.
  bool Next(Line* line);

  // Calls `visit(line)` with every line up to the end of the input, in order, as
  // Next reads them: the lines that the buffer holds whole a batch at a time, the
  // others one by one. `visit` may make any transfer on the other channels; on
  // this one, a read of its lines, a write, a close or a naming of its bytes
  // within a batch is a programming error: the program is aborted.
  template <typename Visit>
  void ForEach(Visit&& visit) {
    VisitEachLine([this](LineBatch* batch) { return NextBatch(batch); }, [this] { EndBatch(); },
                  [this](Line* line) { return Next(line); }, visit);
  }

  // Calls `visit(line, run)` with every line, as ForEach does, where `run` writes
  // records to `output` (RecordRun), for the visits of a batch or of a line read
  // alone: straight into its buffer where it is another connection than this
  // one's, else each as `output` writes it, as a line is not written into the
  // memory that holds it.
  template <typename Visit>
  void ForEachInto(RecordOutput& output, Visit&& visit);

 private:
  friend class TextIo;
  // The lines of the next batch, if the channel has one.
  bool NextBatch(LineBatch* batch);
  void EndBatch();

  LineInput(Connection& connection, ChannelOpenings openings)
      : connection_(&connection), openings_(openings) {}
  Connection* connection_;
  ChannelOpenings openings_;
};

// The most blanks that a record written through RecordOutput ends with.
inline constexpr std::size_t kMostRecordBlanks = 255;

// The records of a channel written straight into its buffer, for the visits of
// one batch of another channel's lines (LineInput::ForEachInto), which alone makes
// it and within which alone it may be used. While it is open, the buffer counts
// its bytes, so that a record takes no look at the channel and no check of it:
// any other transfer through the buffer is then a programming error, and the
// program is aborted. Transfers that go elsewhere are made through Apart, which
// closes it for them. A record that its room does not take, or that its channel
// writes its own way, is written as RecordOutput writes it.
class RecordRun {
 public:
  RecordRun(const RecordRun&) = delete;
  RecordRun& operator=(const RecordRun&) = delete;
  ~RecordRun() { Close(); }

  // Writes one record, as RecordOutput::Write does.
  void Write(SlackText text);
  void Write(SlackText text, std::size_t blanks);

  // Runs `body`, which may make any transfer, with the run closed.
  template <typename Body>
  void Apart(Body&& body) {
    Close();
    body();
    Open();
  }

 private:
  friend class LineInput;
  // `straight`: records go straight into the buffer where they can; else each goes
  // through `output`.
  RecordRun(RecordOutput& output, bool straight) : output_(&output), straight_(straight) { Open(); }
  void Open();
  void Close();
  // The records that the room does not take.
  [[gnu::noinline]] void WriteThroughOutput(SlackText text, std::size_t blanks);
  // Whether `text` lies in the buffer, whose records it must not be.
  bool InBuffer(SlackText text) const {
    return reinterpret_cast<std::uintptr_t>(text.data()) -
               reinterpret_cast<std::uintptr_t>(memory_) <
           static_cast<std::size_t>(end_ - memory_);
  }

  RecordOutput* output_;
  bool straight_;
  // While the run is open, the buffer's memory, where the next record goes, and
  // the end of the room; all of them null while it is closed.
  char* memory_ = nullptr;
  char* next_ = nullptr;
  char* end_ = nullptr;
};

// The records of a channel, written one after another: the channel looked up once
// for a run of writes. It stays valid until the channel is closed or opened again,
// or the run ends, and the TextIo that made it must outlive it; used after that,
// it aborts the program as a programming error.
class RecordOutput {
 public:
  // Writes one record: `text`, then `blanks` blanks, with the line format. More
  // than kMostRecordBlanks blanks is a programming error: the program is aborted.
  void Write(SlackText text, std::size_t blanks);
  // Writes one record of `text` alone.
  void Write(SlackText text);

 private:
  friend class TextIo;
  friend class LineInput;
  friend class RecordRun;
  RecordOutput(Connection& connection, ChannelOpenings openings)
      : connection_(&connection), openings_(openings) {}
  Connection* connection_;
  ChannelOpenings openings_;
};

template <typename Visit>
void LineInput::ForEachInto(RecordOutput& output, Visit&& visit) {
  const bool straight = output.connection_ != connection_;
  VisitEachLine([this](LineBatch* batch) { return NextBatch(batch); }, [this] { EndBatch(); },
                [this](Line* line) { return Next(line); },
                [&] { return RecordRun(output, straight); }, visit);
}

// The operations a program performs on channels. Each completes, or a read of
// lines returns false at the end of its input, or the failure is reported on
// standard error and the program ends. They are made while `Run` runs its program:
// one made at another time aborts the program as a programming error.
class TextIo {
 public:
  // Buffers hold `fileBufferSize` bytes for a file and `deviceBufferSize` for a
  // device or the console. Making it allocates nothing.
  explicit TextIo(Platform& platform, std::size_t fileBufferSize = kFileBufferSize,
                  std::size_t deviceBufferSize = kDeviceBufferSize)
      : platform_(platform), fileBufferSize_(fileBufferSize), deviceBufferSize_(deviceBufferSize) {}
  TextIo(const TextIo&) = delete;
  TextIo& operator=(const TextIo&) = delete;

  // Makes the console connections, runs `program` and closes every channel. Returns
  // the exit status: 0 when `program` returns, 1 after a failure report. A lack of
  // memory met outside an operation of this layer is reported without one. A Run
  // from within `program` is a programming error.
  int Run(const std::function<void()>& program);

  // Connects `channel` to the file or device that `name` names. Channels 5 and 6
  // are the console and are never opened: an open of either is a programming
  // error.
  void Open(std::int16_t channel, std::string_view name);
  // Disconnects `channel`, handing over what it still holds.
  void Close(Channel channel);

  // Shows a console message on `channel` (the default console channel, or 6).
  void Write(Channel channel, std::initializer_list<MessageItem> items);

  // Reads the next line of `channel` into a field of `length` characters: returns
  // at most the first `length` bytes of its data, the bytes before its first
  // carriage return or line feed. The rest of the line is passed over without
  // being kept. The view stays valid until the next transfer on any channel, or
  // the close of this one. The end of the input is a failure.
  std::string_view ReadField(Channel channel, std::size_t length);

  // The lines of `channel`, for a run of reads that ends at the end of its input,
  // with the masks of `names`, which single out those bytes in each line from the
  // run's first line on.
  LineInput Lines(Channel channel, const ByteNames& names = {});
  // The records of `channel`, for a run of writes.
  RecordOutput Records(Channel channel);

 private:
  // The channels of the run, or a programming error outside it.
  ChannelTable& Channels();

  Platform& platform_;
  std::size_t fileBufferSize_;
  std::size_t deviceBufferSize_;
  ChannelTable* channels_ = nullptr;  // while Run runs
  OpeningCounts openings_{};          // of the channels, through every run
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_TEXT_IO_H_
