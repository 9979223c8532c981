// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_CONNECTION_H_
#define TEXCHANGE_TEXTIO_CONNECTION_H_

#include <cstddef>
#include <string_view>

#include "textio/byte_names.h"
#include "textio/failure.h"
#include "textio/line.h"
#include "textio/line_reader.h"
#include "textio/ordered_platform.h"
#include "textio/platform.h"
#include "textio/slack_text.h"
#include "textio/stream_buffer.h"
#include "textio/transfer.h"

namespace textio {

// A connected file or device: it reads lines and writes records through its one
// buffer, and is closed once. Every failure it meets is thrown with the operation
// that met it.
//
// Lines are read from the buffer, or, where reads and writes keep apart, from
// memory of their own, so that a line read can be written back through the
// same connection as it was read: a device's, the console's at a terminal among
// them, whose reads take one typed line each. Records go straight into the buffer once the
// connection sends them there; until then each goes its connection's own way: a
// device's control character, an existing file's cut before its first record.
class Connection {
 public:
  virtual ~Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The name that the reports of its transfers show.
  std::string_view name() const { return name_.view(); }

  // Reads the next line and sets `*line` to at most the first `keep` bytes of its
  // data, the bytes before its first carriage return or line feed; the rest of the
  // line is consumed. The line stays valid until the next transfer on any
  // connection, or this one's close. Returns false at the end of the input.
  bool NextLine(Line* line, std::size_t keep) {
    if (!typed_) return reader_.NextLine(line, keep, [this] { return Reading(); });
    // On a shared console this ends the prompt's line, so the user types below it.
    EndLine(Reading());
    return reader_.NextTypedLine(line, keep, Reading());
  }

  // Hands out the lines that the buffer holds whole and that are listed next, as
  // LineReader::NextBatch does; never for lines typed at a terminal.
  bool NextBatch(LineBatch* batch) { return !typed_ && reader_.NextBatch(batch); }
  void EndBatch() { reader_.EndBatch(); }
  bool inBatch() const { return reader_.inBatch(); }

  // Names the bytes that the masks of the lines read from now on single out.
  void Name(const ByteNames& names) { reader_.Name(names); }

  // Reads the next line as a stream's line is read, at a terminal too: a line of
  // any length, of which at most the first `keep` bytes are kept. The line end
  // that the last record waits for is left to the next record; failures are
  // reported as `operation`.
  bool NextStreamLine(Line* line, std::size_t keep, const Operation& operation) {
    return reader_.NextLine(line, keep, operation);
  }

  // Writes one record: `text` (a SlackText, or any view), then `blanks` blanks.
  template <typename Text>
  void WriteRecord(Text text, std::size_t blanks) {
    if (direct_) {
      buffer_.AppendRecord(text, blanks);
      return;
    }
    WriteOwnRecord(ViewOf(text), blanks);
  }
  // Writes one record of `text` alone.
  template <typename Text>
  void WriteRecord(Text text) {
    if (direct_) {
      buffer_.AppendRecord(text);
      return;
    }
    WriteOwnRecord(ViewOf(text), 0);
  }

  // Starts a run of records written straight into the buffer, and sets `*room`
  // to its room, as StreamBuffer::StartRun does; false where records still go the
  // connection's own way.
  bool StartRun(StreamBuffer::Room* room) {
    if (!direct_) return false;
    *room = buffer_.StartRun();
    return true;
  }
  // Ends the run, whose records end at `next`.
  void EndRun(const char* next) { buffer_.EndRun(next); }

  // Writes the line end that the last record shown still waits for, if any.
  void EndLine(const Operation& operation) {
    if (!lineOpen_) return;
    CloseLineWith(kLineEnd);
    buffer_.Flush(operation);
  }

  // Whether the last record shown still waits for its line end.
  bool lineOpen() const { return lineOpen_; }

  // Hands over what is still pending and closes what the connection opened.
  virtual void Close() = 0;

  // The ordinary file the connection is open on, if it is one.
  virtual const FileIdentity* file() const { return nullptr; }

 protected:
  // Reads come from `read` and writes go to `write` through `door`, which must
  // outlive the connection, and a buffer of `bufferSize` bytes, a whole number of
  // blocks of `blockSize`. `readsApart`: reads go into memory of the buffer's size
  // apart from it. `typed`: each read takes one line typed at a terminal.
  // `ctrlZEndsInput`: a line ending in 0x1A is the end of the input.
  Connection(OrderedPlatform& door, std::string_view name, Handle read, Handle write,
             std::size_t bufferSize, std::size_t blockSize, bool readsApart, bool typed,
             bool ctrlZEndsInput)
      : name_(name),
        buffer_(door, write, bufferSize, blockSize, name_.view()),
        readMemory_(readsApart ? bufferSize : 0),
        reader_(door, read, readsApart ? readMemory_ : buffer_.memory(), blockSize, ctrlZEndsInput),
        typed_(typed) {}

  // From now on, records go straight into the buffer.
  void SendRecordsToBuffer() { direct_ = true; }
  // The last record shown waits for its line end.
  void OpenLine() { lineOpen_ = true; }
  // Makes `bytes` go ahead of the next hand-over in place of the line end that the
  // last record shown waits for.
  void CloseLineWith(std::string_view bytes) {
    // The lead first: taking it may throw the failure of a hand-over that comes
    // before it, and the line end is then still owed.
    buffer_.Lead(bytes);
    lineOpen_ = false;
  }

  StreamBuffer& buffer() { return buffer_; }
  LineReader& reader() { return reader_; }

 private:
  Operation Reading() const { return {OperationKind::kRead, name()}; }
  // Writes a record the connection's own way, while its records do not go
  // straight into the buffer.
  virtual void WriteOwnRecord(std::string_view text, std::size_t blanks) = 0;

  ReportName name_;
  StreamBuffer buffer_;
  SlackBuffer readMemory_;  // what reads go into where they keep apart; else empty
  LineReader reader_;
  bool typed_;
  bool direct_ = false;
  bool lineOpen_ = false;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_CONNECTION_H_
