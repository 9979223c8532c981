// SPDX-License-Identifier: MIT
#include "textio/text_io.h"

#include <limits>
#include <new>

#include "textio/channels.h"
#include "textio/connection.h"
#include "textio/failure.h"
#include "textio/internal/copy_bytes.h"
#include "textio/ordered_platform.h"
#include "textio/platform.h"
#include "textio/programming_error.h"
#include "textio/stream_buffer.h"
#include "textio/transfer.h"

namespace textio {
namespace {

// A line read for a run of lines is kept whole, of any length.
constexpr std::size_t kWholeLine = std::numeric_limits<std::size_t>::max();

// Reports `failure`, or the failure of a hand-over of due blocks that the door
// makes first: a writer of single blocks would have met that one before. A failed
// hand-over drops what was due, so this ends.
void Report(OrderedPlatform& door, Failure failure) {
  for (;;) {
    try {
      // Standard error is the last resort: when it cannot take the report, nothing
      // can.
      WriteAll(door, door.StandardError(), FailureReport(failure).view());
      return;
    } catch (const Failure& earlier) {
      failure = earlier;
    }
  }
}

// Closes every channel and returns the exit status: `status`, or 1 after a
// failure while closing.
int EndProgram(OrderedPlatform& door, ChannelTable& channels, int status) {
  // A failure while closing is reported and the closing starts again with what is
  // still connected; the output that failed is not written twice, so this ends.
  for (;;) {
    try {
      channels.CloseAllChannels();
      return status;
    } catch (const Failure& failure) {
      Report(door, failure);
      status = 1;
    }
  }
}

}  // namespace

bool LineInput::Next(Line* line) {
  openings_.Check("lines read from a channel closed or opened again since");
  return connection_->NextLine(line, kWholeLine);
}

bool LineInput::NextBatch(LineBatch* batch) {
  openings_.Check("lines read from a channel closed or opened again since");
  return connection_->NextBatch(batch);
}

void LineInput::EndBatch() { connection_->EndBatch(); }

void RecordRun::Open() {
  output_->openings_.Check("records written to a channel closed or opened again since");
  StreamBuffer::Room room;
  // Where records still go the connection's own way, the run has no room, and each
  // goes through the output.
  if (!straight_ || !output_->connection_->StartRun(&room)) return;
  memory_ = room.memory;
  next_ = room.next;
  end_ = room.end;
}

void RecordRun::Close() {
  if (next_ == nullptr) return;
  output_->connection_->EndRun(next_);
  memory_ = next_ = end_ = nullptr;
}

void RecordRun::Write(SlackText text) {
  if (text.size() + kLineEnd.size() > static_cast<std::size_t>(end_ - next_) || InBuffer(text)) {
    WriteThroughOutput(text, 0);
    return;
  }
  next_ = StreamBuffer::PutRecord<false>(next_, text, 0);
}

void RecordRun::Write(SlackText text, std::size_t blanks) {
  if (blanks > internal::kShortCopyLength ||
      text.size() + blanks + kLineEnd.size() > static_cast<std::size_t>(end_ - next_) ||
      InBuffer(text)) {
    WriteThroughOutput(text, blanks);
    return;
  }
  next_ = StreamBuffer::PutRecord<true>(next_, text, blanks);
}

void RecordRun::WriteThroughOutput(SlackText text, std::size_t blanks) {
  Close();
  output_->Write(text, blanks);
  Open();
}

void RecordOutput::Write(SlackText text) {
  openings_.Check("records written to a channel closed or opened again since");
  connection_->WriteRecord(text);
}

void RecordOutput::Write(SlackText text, std::size_t blanks) {
  openings_.Check("records written to a channel closed or opened again since");
  if (blanks > kMostRecordBlanks) ProgrammingError("a record of more blanks than it can hold");
  connection_->WriteRecord(text, blanks);
}

int TextIo::Run(const std::function<void()>& program) {
  if (channels_ != nullptr) ProgrammingError("a run within a run");
  OrderedPlatform door(platform_);
  ChannelTable channels(door, fileBufferSize_, deviceBufferSize_, openings_);
  // The run ends with its channels, however it leaves, and no run of transfers
  // made in it goes on.
  struct RunEnd {
    TextIo& io;
    ~RunEnd() {
      io.channels_ = nullptr;
      for (std::uint64_t& count : io.openings_) ++count;
    }
  };
  channels_ = &channels;
  const RunEnd end{*this};
  int status = 0;
  try {
    channels.StartChannels();
    program();
  } catch (const Failure& failure) {
    Report(door, failure);
    status = 1;
  } catch (const std::bad_alloc&) {
    Report(door, {FailureCause::kOutOfMemory, OperationKind::kNone, {}});
    status = 1;
  }
  return EndProgram(door, channels, status);
}

ChannelTable& TextIo::Channels() {
  if (channels_ == nullptr) ProgrammingError("a channel operation outside a run");
  return *channels_;
}

void TextIo::Open(std::int16_t channel, std::string_view name) {
  Channels().OpenChannel(channel, name);
}

void TextIo::Close(Channel channel) { Channels().CloseChannel(channel); }

void TextIo::Write(Channel channel, std::initializer_list<MessageItem> items) {
  Connection& connection = Channels().Resolve(channel, Direction::kWrite);
  BuildConsoleRecords(items, [&](std::string_view record) { connection.WriteRecord(record); });
}

std::string_view TextIo::ReadField(Channel channel, std::size_t length) {
  Connection& connection = Channels().Resolve(channel, Direction::kRead);
  Line line;
  if (!connection.NextLine(&line, length)) {
    Operation{OperationKind::kRead, connection.name()}.Fail(FailureCause::kEndOfFile);
  }
  return line.view();
}

LineInput TextIo::Lines(Channel channel, const ByteNames& names) {
  ChannelTable& channels = Channels();
  Connection& connection = channels.Resolve(channel, Direction::kRead);
  connection.Name(names);
  return LineInput(connection, ChannelOpenings(channels.Openings(channel)));
}

RecordOutput TextIo::Records(Channel channel) {
  ChannelTable& channels = Channels();
  return RecordOutput(channels.Resolve(channel, Direction::kWrite),
                      ChannelOpenings(channels.Openings(channel)));
}

}  // namespace textio
