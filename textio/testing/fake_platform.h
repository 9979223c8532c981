// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_TESTING_FAKE_PLATFORM_H_
#define TEXCHANGE_TEXTIO_TESTING_FAKE_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textio/platform.h"
#include "textio/text_builder.h"
#include "textio/text_io.h"

namespace textio {

// An in-memory file system and console for tests. It records the calls made and
// can make any chosen call fail with a chosen error or transfer only part.
class FakePlatform : public Platform {
 public:
  struct File {
    std::string data;
    bool directory = false;
    bool readOnly = false;
    // Where the file lies and its number there; an index of 0 gives it one of its
    // own, made from its name.
    std::uint64_t volume = 1;
    std::uint64_t index = 0;
    // The permission bits, which a replace carries over and nothing else reads.
    unsigned mode = 0644;
  };

  enum class CallKind {
    kOpen,
    kRead,
    kWrite,
    kTruncate,
    kClose,
    kReplace,
    kRemove,
    kMakeFolder,
    kSync
  };

  // One platform call that can fail; `name` is the file's name, "stdin", "stdout",
  // "stderr" or the device's; of a replace, the name replaced.
  struct Call {
    CallKind kind;
    std::string name;
    std::size_t size = 0;
  };

  // The file system: names to files; a name under a folder needs the folder.
  std::map<std::string, File> files;
  // Further names of files, each with the name of the file it stands for, as links
  // are on disk.
  std::map<std::string, std::string> links;
  // Names whose creation is refused with EACCES, as in a folder without write access.
  std::vector<std::string> refuseCreate;
  bool serialPortPresent = false;
  bool printerPresent = false;
  std::string printerOutput;
  std::string serialOutput;
  // What the serial port delivers to reads.
  std::string serialInput;

  bool inputIsTerminal = false;
  bool outputIsTerminal = false;
  // Standard input as a stream, when it is not a terminal.
  std::string input;
  // Lines typed at the terminal, each delivered by one read.
  std::deque<std::string> typedLines;
  std::string output;
  std::string errors;
  // Every write to standard output, one element each.
  std::vector<std::string> outputWrites;
  std::vector<std::string> arguments;
  // What ProgramFolder gives: empty, as when the folder cannot be told.
  std::string programFolder;

  // Every fallible call made so far, in order.
  std::vector<Call> calls;

  // Makes the nth call (counting from 1) of `kind` on `name` fail with `error`,
  // which leaves everything as it was, or transfer only part when `error` is 0.
  void FailNth(CallKind kind, const std::string& name, int nth, PlatformError error);

  // Makes every read or write (`kind`) of the file `name` whose bytes reach its
  // byte `offset` fail with `error`, as a bad place on a disk does, for the rest
  // of the run. `partial`: a transfer that begins before the offset moves the
  // bytes before it, as a disk that fills does, and only one that begins there
  // fails. A failed transfer moves nothing.
  void FailAt(CallKind kind, const std::string& name, std::size_t offset, PlatformError error,
              bool partial);

  // From now on a third of the transfers of files and of the standard streams,
  // chosen at random from `seed`, are interrupted (EINTR) or move only part; a
  // line typed at a terminal is still delivered whole.
  void InterruptAtRandom(unsigned seed);

  // The sizes of the writes to `name` so far, in order.
  std::vector<std::size_t> WriteSizes(const std::string& name) const;

  // Handles opened and not yet closed.
  int OpenHandleCount() const { return static_cast<int>(handles_.size()); }

  // Removes the file that the last RemoveOnInterrupt named, as an interrupt does
  // before it ends the program.
  void Interrupt();

  bool Exists(std::string_view name) override;
  PlatformError Open(std::string_view name, Access access, bool create, Handle* handle) override;
  bool IdentifyFile(Handle handle, FileIdentity* identity) override;
  PlatformError OpenDevice(Device device, Access access, Handle* handle) override;
  Transfer Read(Handle handle, char* buffer, std::size_t size) override;
  Transfer Write(Handle handle, const char* data, std::size_t size) override;
  PlatformError Truncate(Handle handle, std::int64_t length) override;
  PlatformError Sync(Handle handle) override;
  PlatformError Close(Handle handle) override;
  Handle StandardInput() override { return 0; }
  Handle StandardOutput() override { return 1; }
  Handle StandardError() override { return 2; }
  bool IsTerminal(Handle handle) override;
  // Of an open file, Replace and Remove refuse either name with EACCES, as a
  // system does that keeps a name while its file is open.
  PlatformError Replace(std::string_view from, std::string_view to) override;
  PlatformError Remove(std::string_view name) override;
  PlatformError MakeFolder(std::string_view name) override;
  // The system's words for the errors that the fake gives, "Unknown error " and
  // the number for any other.
  std::string_view ErrorText(PlatformError error) override;
  void RemoveOnInterrupt(std::string_view name) override;
  std::string_view ProgramFolder() override { return programFolder; }
  std::span<const char* const> Arguments() override;

 private:
  enum class Target { kFile, kNull, kSerial, kPrinter };
  struct OpenFile {
    std::string name;
    Target target = Target::kFile;
    Access access = Access::kReadWrite;
    std::size_t position = 0;
  };
  struct NamedFault {
    CallKind kind;
    std::string name;
    int remaining;
    PlatformError error;
  };
  struct OffsetFault {
    CallKind kind;
    std::string name;
    std::size_t offset;
    PlatformError error;
    bool partial;
  };

  std::string NameOf(Handle handle) const;
  // The name of the file that `name` stands for.
  const std::string& FileName(const std::string& name) const;
  // The error for a name in whose folder nothing can be made: a folder that is
  // missing or is a file.
  PlatformError FolderError(const std::string& name) const;
  // Whether a handle is open on the file that `name` stands for.
  bool IsOpen(const std::string& name) const;
  // Removes the name `name` of a file, a further one or its own.
  PlatformError Unlink(const std::string& name);
  // Records the call and returns the error it is to fail with (0: transfer only
  // part), if a fault is set for it.
  std::optional<PlatformError> Record(CallKind kind, const std::string& name, std::size_t size);
  // The error that a transfer of `*size` bytes at `position` of the file `name`
  // meets, if any; a fault that lets part through makes `*size` that part.
  PlatformError OffsetFaultFor(CallKind kind, const std::string& name, std::size_t position,
                               std::size_t* size) const;
  // Whether a transfer is to be interrupted (EINTR) or cut short (`*size` made
  // smaller) at random; returns the error.
  PlatformError Interruption(std::size_t* size);

  std::map<Handle, OpenFile> handles_;
  Handle nextHandle_ = 3;
  std::size_t inputPosition_ = 0;
  std::size_t serialPosition_ = 0;
  std::vector<NamedFault> namedFaults_;
  std::vector<OffsetFault> offsetFaults_;
  std::optional<std::mt19937> interruptions_;
  std::vector<const char*> argumentPointers_;
  std::string interruptName_;
  std::string unknownErrorText_;
};

// Runs `body` through a TextIo on `platform` and returns the exit status. Files
// and devices get buffers of the sizes given.
inline int RunOn(FakePlatform& platform, const std::function<void(TextIo&)>& body,
                 std::size_t fileBufferSize = kFileBufferSize,
                 std::size_t deviceBufferSize = kDeviceBufferSize) {
  TextIo io(platform, fileBufferSize, deviceBufferSize);
  return io.Run([&] { body(io); });
}

// Writes `text` to `channel` as one record, through the record writes of a run.
inline void WriteText(TextIo& io, Channel channel, std::string_view text) {
  TextBuilder record;
  record.Append(text);
  io.Records(channel).Write(record.text());
}

// Reads the next line of `channel` whole, as a run of lines does, into `*line`;
// false at the end of the input.
inline bool ReadWholeLine(TextIo& io, Channel channel, std::string* line) {
  Line read;
  if (!io.Lines(channel).Next(&read)) return false;
  line->assign(read.view());
  return true;
}

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_TESTING_FAKE_PLATFORM_H_
