// SPDX-License-Identifier: MIT
#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <span>
#include <string_view>

#include "textio/path_name.h"
#include "textio/platform.h"
#include "textio/programming_error.h"

namespace textio {
namespace {

// The errno value for the last error of a Windows call.
PlatformError LastError() {
  // Must run before any other Windows call, which could replace the thread's last error. Codes
  // without a case become EIO.
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
    case ERROR_BAD_PATHNAME:
      return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

DWORD DesiredAccess(Access access) {
  switch (access) {
    case Access::kReadWrite:
      return GENERIC_READ | GENERIC_WRITE;
    case Access::kReadOnly:
      return GENERIC_READ;
    case Access::kWriteOnly:
      return GENERIC_WRITE;
  }
  return GENERIC_READ;
}

// The Windows handles behind the platform's small handle numbers: 0, 1 and 2 are
// the standard handles, which it does not own; every other one it opened and
// closes, at the latest when it goes. It has room for more handles than the layer
// ever has open.
class HandleTable {
 public:
  HandleTable() {
    // INVALID_HANDLE_VALUE marks a free slot, so it is filled in before the standard handles take
    // the first three.
    handles_.fill(INVALID_HANDLE_VALUE);
    handles_[0] = GetStdHandle(STD_INPUT_HANDLE);
    handles_[1] = GetStdHandle(STD_OUTPUT_HANDLE);
    handles_[2] = GetStdHandle(STD_ERROR_HANDLE);
  }
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;
  ~HandleTable() {
    for (std::size_t i = kStandardCount; i < handles_.size(); ++i) {
      if (handles_[i] != INVALID_HANDLE_VALUE) CloseHandle(handles_[i]);
    }
  }

  HANDLE Get(Handle handle) const {
    if (handle < 0 || static_cast<std::size_t>(handle) >= handles_.size()) {
      return INVALID_HANDLE_VALUE;
    }
    return handles_[static_cast<std::size_t>(handle)];
  }

  // Takes `opened` over and returns its number, or kNoHandle when the table is
  // full, and then closes it.
  Handle Add(HANDLE opened) {
    // The lowest free slot is taken, so numbers are reused: with 3 and 4 open, closing 3 makes the
    // next handle 3 again.
    for (std::size_t i = kStandardCount; i < handles_.size(); ++i) {
      if (handles_[i] == INVALID_HANDLE_VALUE) {
        handles_[i] = opened;
        return static_cast<Handle>(i);
      }
    }
    CloseHandle(opened);
    return kNoHandle;
  }

  // Gives the Windows handle of `handle` back to the caller, who closes it.
  HANDLE Release(Handle handle) {
    HANDLE released = Get(handle);
    // This test also keeps a number outside the table from being used as an index.
    if (released != INVALID_HANDLE_VALUE)
      handles_[static_cast<std::size_t>(handle)] = INVALID_HANDLE_VALUE;
    return released;
  }

 private:
  static constexpr std::size_t kStandardCount = 3;
  std::array<HANDLE, kStandardCount + 32> handles_;
};

// The name of the file that an interrupt removes, empty for none: static, so that
// it starts empty. The console's handler runs on a thread of its own, and the lock
// keeps it from reading the name while it changes.
PathName interruptName;
SRWLOCK interruptLock = SRWLOCK_INIT;

// Removes the file that `interruptName` names on an interrupt, then leaves the
// event to the next handler: in the end the system's, which ends the program as
// it would have. The program's own handles on the file do not keep it, for they
// share its deletion: it goes when the process has closed them.
BOOL WINAPI RemoveOnEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    AcquireSRWLockExclusive(&interruptLock);
    if (interruptName.c_str()[0] != '\0') DeleteFileA(interruptName.c_str());
    ReleaseSRWLockExclusive(&interruptLock);
  }
  return FALSE;
}

// The folder of the executable, in `buffer`; empty when it cannot be told.
std::string_view FindProgramFolder(std::span<char> buffer) {
  DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (length == 0 || length >= buffer.size()) return {};
  std::string_view path(buffer.data(), length);
  std::size_t separator = path.find_last_of("\\/");
  if (separator == std::string_view::npos) return {};
  // A root keeps its separator: "C:" alone is the current folder of drive C.
  bool root = separator == 0 || path[separator - 1] == ':';
  return path.substr(0, root ? separator + 1 : separator);
}

// The platform on the Windows API.
class Win32Platform : public Platform {
 public:
  Win32Platform(int argc, char** argv)
      : arguments_(argv + std::min(argc, 1), static_cast<std::size_t>(std::max(argc - 1, 0))),
        programFolder_(FindProgramFolder(programPath_)) {}

  bool Exists(std::string_view name) override {
    PathName path;
    return path.Set(name) == 0 && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  PlatformError Open(std::string_view name, Access access, bool create, Handle* handle) override {
    PathName path;
    if (PlatformError error = path.Set(name); error != 0) return error;
    PlatformError error =
        OpenPath(path.c_str(), access, create ? CREATE_NEW : OPEN_EXISTING, handle);
    // Windows refuses to open a directory as a file with access denied.
    if (error == EACCES) {
      DWORD attributes = GetFileAttributesA(path.c_str());
      // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it is ruled out
      // first.
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return EISDIR;
      }
    }
    return error;
  }

  bool IdentifyFile(Handle handle, FileIdentity* identity) override {
    BY_HANDLE_FILE_INFORMATION info;
    // Only a file on a disk gets an identity; directories, pipes and consoles return false and
    // leave `identity` as it was.
    if (GetFileType(Get(handle)) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(Get(handle), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return false;
    }
    identity->volume = info.dwVolumeSerialNumber;
    // The cast comes before the shift, as a 32-bit DWORD cannot be shifted by 32. Halves of 1 and
    // 5 give 0x100000005.
    identity->index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
  }

  PlatformError OpenDevice(Device device, Access access, Handle* handle) override {
    switch (device) {
      case Device::kNull:
        return OpenPath("NUL", access, OPEN_EXISTING, handle);
      case Device::kSerial:
        return OpenPath("COM1", access, OPEN_EXISTING, handle);
      case Device::kPrinter:
        // The printer is opened for writing whatever `access` asks for.
        return OpenPath("PRN", Access::kWriteOnly, OPEN_EXISTING, handle);
    }
    return EINVAL;
  }

  Transfer Read(Handle handle, char* buffer, std::size_t size) override {
    DWORD count = 0;
    // ReadFile counts in 32 bits, so `size` must fit a DWORD. A success with a count of 0 is the
    // end of a file.
    if (!ReadFile(Get(handle), buffer, static_cast<DWORD>(size), &count, nullptr)) {
      // ERROR_HANDLE_EOF has no case in LastError and comes out as EIO, so the raw code is asked
      // for again below; no Windows call lies between that could change it.
      PlatformError error = LastError();
      // A pipe whose writer has gone has simply come to its end.
      if (error == EPIPE || GetLastError() == ERROR_HANDLE_EOF) return {0, 0};
      return {0, error};
    }
    return {count, 0};
  }

  Transfer Write(Handle handle, const char* data, std::size_t size) override {
    DWORD count = 0;
    if (!WriteFile(Get(handle), data, static_cast<DWORD>(size), &count, nullptr)) {
      return {count, LastError()};
    }
    return {count, 0};
  }

  PlatformError Sync(Handle handle) override {
    return FlushFileBuffers(Get(handle)) ? 0 : LastError();
  }

  PlatformError Truncate(Handle handle, std::int64_t length) override {
    LARGE_INTEGER position;
    position.QuadPart = length;
    // SetEndOfFile cuts or extends the file at the file pointer, so the pointer moves first. It
    // stays at `length`, and the next write goes on there.
    if (!SetFilePointerEx(Get(handle), position, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(Get(handle))) {
      return LastError();
    }
    return 0;
  }

  PlatformError Close(Handle handle) override {
    // The slot is freed before the result is known, so the number is given up even if the close
    // fails.
    return CloseHandle(handles_.Release(handle)) ? 0 : LastError();
  }

  Handle StandardInput() override { return 0; }
  Handle StandardOutput() override { return 1; }
  Handle StandardError() override { return 2; }

  bool IsTerminal(Handle handle) override {
    DWORD mode = 0;
    // Windows gives a mode only for a console handle, so the call fails for a file or a pipe; the
    // mode itself is not used.
    return GetConsoleMode(Get(handle), &mode) != 0;
  }

  PlatformError Replace(std::string_view from, std::string_view to) override {
    PathName source;
    PathName target;
    if (PlatformError error = source.Set(from); error != 0) return error;
    if (PlatformError error = target.Set(to); error != 0) return error;
    // Windows keeps no permission bits for the new file to take.
    if (!MoveFileExA(source.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return LastError();
    }
    return 0;
  }

  PlatformError Remove(std::string_view name) override {
    PathName path;
    if (PlatformError error = path.Set(name); error != 0) return error;
    return DeleteFileA(path.c_str()) ? 0 : LastError();
  }

  PlatformError MakeFolder(std::string_view name) override {
    PathName path;
    if (PlatformError error = path.Set(name); error != 0) return error;
    return CreateDirectoryA(path.c_str(), nullptr) ? 0 : LastError();
  }

  // The program has one thread of its own: strerror's text lasts until ErrorText is
  // called again.
  std::string_view ErrorText(PlatformError error) override { return std::strerror(error); }

  void RemoveOnInterrupt(std::string_view name) override {
    AcquireSRWLockExclusive(&interruptLock);
    PlatformError error = interruptName.Set(name);
    ReleaseSRWLockExclusive(&interruptLock);
    if (error != 0) ProgrammingError("a name to remove on an interrupt that no call takes");
    if (!handlingInterrupts_) handlingInterrupts_ = SetConsoleCtrlHandler(RemoveOnEvent, TRUE) != 0;
  }

  std::string_view ProgramFolder() override { return programFolder_; }

  std::span<const char* const> Arguments() override { return arguments_; }

 private:
  HANDLE Get(Handle handle) const { return handles_.Get(handle); }

  PlatformError OpenPath(const char* path, Access access, DWORD disposition, Handle* handle) {
    // Shared for deletion, so that an interrupt can remove a file the program has
    // open.
    HANDLE opened = CreateFileA(path, DesiredAccess(access),
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return LastError();
    *handle = handles_.Add(opened);
    return *handle == kNoHandle ? EMFILE : 0;
  }

  std::span<const char* const> arguments_;
  HandleTable handles_;
  bool handlingInterrupts_ = false;
  std::array<char, kLongestPath + 1> programPath_;
  std::string_view programFolder_;
};

}  // namespace

Platform& SystemPlatform(int argc, char** argv) {
  // Built by the first call; the arguments of later calls are ignored. It is destroyed when the
  // program ends, and its table then closes the handles still open.
  static Win32Platform platform(argc, argv);
  return platform;
}

}  // namespace textio
