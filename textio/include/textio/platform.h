// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_PLATFORM_H_
#define TEXCHANGE_TEXTIO_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace textio {

// A handle of an open file, device or standard stream.
using Handle = int;
inline constexpr Handle kNoHandle = -1;

// The longest name of a file or device that a channel opens: a name is prepared
// to at most this many characters before it is opened.
inline constexpr std::size_t kLongestName = 81;

// The longest name that the platform's calls on names take, in bytes: a path
// buffer of 4096 bytes, as POSIX systems size one, less its ending 0x00 byte.
inline constexpr std::size_t kLongestPath = 4096 - 1;

// An error the platform reports, as an errno value (0: success).
using PlatformError = int;

enum class Access { kReadWrite, kReadOnly, kWriteOnly };

// The devices that are opened by name rather than reached as a standard stream.
enum class Device { kNull, kSerial, kPrinter };

// What makes an ordinary file the same file under each of its names: links,
// relative and absolute paths.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The outcome of a read or a write: the bytes transferred, and the error that
// stopped it (0: none). A transfer that fails may have moved some bytes first.
struct Transfer {
  std::size_t count = 0;
  PlatformError error = 0;
};

// Everything the text I/O layer needs from the operating system. Each call makes
// exactly one attempt and reports the platform's error as a value; retrying an
// interrupted call or completing a short transfer is the caller's business.
//
// A call on a name refuses one of more than kLongestPath bytes with ENAMETOOLONG,
// and one that holds a 0x00 byte with EINVAL, before it does anything.
class Platform {
 public:
  virtual ~Platform() = default;

  // Whether anything of that name exists; false for a name that no call takes.
  virtual bool Exists(std::string_view name) = 0;

  // Opens an existing file, or creates a new one exclusively when `create` is set
  // (failing with EEXIST if it exists). A directory is refused with EISDIR, a name
  // that holds a 0x00 byte with EINVAL before anything is opened or created, and
  // a full directory with ENOSPC. No open waits for another program: a named pipe
  // is opened for reading only, whatever `access` asks for, and its first read
  // waits for a writer to come.
  virtual PlatformError Open(std::string_view name, Access access, bool create, Handle* handle) = 0;

  // Sets `identity` for the ordinary file open on `handle` and returns true; false
  // for a device, a pipe or anything else that is not an ordinary file.
  virtual bool IdentifyFile(Handle handle, FileIdentity* identity) = 0;

  // Opens one of the named devices with the given access.
  virtual PlatformError OpenDevice(Device device, Access access, Handle* handle) = 0;

  // Transfers at most `size` bytes at the handle's current position.
  virtual Transfer Read(Handle handle, char* buffer, std::size_t size) = 0;
  virtual Transfer Write(Handle handle, const char* data, std::size_t size) = 0;

  // Cuts the file to `length` bytes and moves its position there.
  virtual PlatformError Truncate(Handle handle, std::int64_t length) = 0;

  // Has the system put what was written to the file open on `handle` on its
  // disk, so that a loss of power after it leaves the bytes there.
  virtual PlatformError Sync(Handle handle) = 0;

  virtual PlatformError Close(Handle handle) = 0;

  virtual Handle StandardInput() = 0;
  virtual Handle StandardOutput() = 0;
  virtual Handle StandardError() = 0;

  // Whether the handle is an interactive terminal.
  virtual bool IsTerminal(Handle handle) = 0;

  // Puts the file `from` in the place of `to` in one step: `to` is replaced when
  // it exists, else made, and `from` is gone. A file replaced gives the new one
  // its permission bits first, where the system has them; a folder is not
  // replaced. On failure `to` is as it was. The caller guarantees that both names
  // are in one folder, that `from` is a file, and that neither is open.
  virtual PlatformError Replace(std::string_view from, std::string_view to) = 0;

  // Removes the file `name`, which is not open; a folder is not removed.
  virtual PlatformError Remove(std::string_view name) = 0;

  // Makes the folder `name` in a folder that exists; EEXIST when anything of that
  // name exists.
  virtual PlatformError MakeFolder(std::string_view name) = 0;

  // The system's words for `error` (not 0), for a message to the user: valid
  // until the next call of ErrorText.
  virtual std::string_view ErrorText(PlatformError error) = 0;

  // From now on, an interrupt that would end the program (SIGINT, SIGTERM, SIGHUP,
  // SIGQUIT and every other signal from outside whose default ends it;
  // on Windows Ctrl-C, Ctrl-Break, the closing of the console) first removes the
  // file `name`, then ends the program as it would have; an interrupt that the
  // program ignores stays ignored. Each call takes the place of the one before,
  // and an empty name removes nothing. A name that no call on names takes is a
  // programming error.
  virtual void RemoveOnInterrupt(std::string_view name) = 0;

  // The folder of the running program's executable, without a trailing separator
  // unless it is a root ("/", "C:\"); empty when it cannot be told.
  virtual std::string_view ProgramFolder() = 0;

  // The command-line arguments after the program name.
  virtual std::span<const char* const> Arguments() = 0;
};

// The platform of the system the program runs on, given the program's arguments,
// which must outlive it; made once, without allocating. Making it also makes
// writes to a closed pipe or beyond a file-size limit fail with an error instead
// of ending the process, and gives each closed standard stream a stand-in on which
// every transfer fails, so that no file the program opens takes its place.
Platform& SystemPlatform(int argc, char** argv);

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_PLATFORM_H_
