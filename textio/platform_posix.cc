// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "textio/path_name.h"
#include "textio/platform.h"

namespace textio {
namespace {

int OpenFlags(Access access) {
  switch (access) {
    case Access::kReadWrite:
      return O_RDWR;
    case Access::kReadOnly:
      return O_RDONLY;
    case Access::kWriteOnly:
      return O_WRONLY;
  }
  return O_RDONLY;
}

// An exhausted quota leaves this user no more room than a full disk does.
PlatformError RoomError(int error) { return error == EDQUOT ? ENOSPC : error; }

// Opens without waiting: a named pipe would otherwise wait for its other end, and
// a serial port for a carrier. Transfers block as usual afterwards.
PlatformError OpenPath(const char* path, int flags, Handle* handle, bool* isPipe) {
  int fd = ::open(path, flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return RoomError(errno);
  struct stat info;
  if (::fstat(fd, &info) == 0) {
    // open() accepts a directory for reading; a text channel cannot use one.
    if (S_ISDIR(info.st_mode)) {
      ::close(fd);
      return EISDIR;
    }
    // A named pipe that the program could also write to would never come to its
    // end. It is opened for reading only; this one became a pipe after the look.
    *isPipe = S_ISFIFO(info.st_mode);
    if (*isPipe && (flags & O_ACCMODE) != O_RDONLY) {
      ::close(fd);
      return EACCES;
    }
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *handle = fd;
  return 0;
}

// Gives each closed standard stream a stand-in on /dev/null, opened the other way
// round, so that a transfer on it fails as on the closed stream.
void StandInForClosedStreams() {
  const int standIn[] = {O_WRONLY, O_RDONLY, O_RDONLY};
  for (int fd = 0; fd < 3; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = ::open("/dev/null", standIn[fd]);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

// The platform on POSIX file descriptors.
class PosixPlatform : public Platform {
 public:
  PosixPlatform(int argc, char** argv);

  bool Exists(std::string_view name) override;
  PlatformError Open(std::string_view name, Access access, bool create, Handle* handle) override;
  bool IdentifyFile(Handle handle, FileIdentity* identity) override;
  PlatformError OpenDevice(Device device, Access access, Handle* handle) override;
  Transfer Read(Handle handle, char* buffer, std::size_t size) override;
  Transfer Write(Handle handle, const char* data, std::size_t size) override;
  PlatformError Truncate(Handle handle, std::int64_t length) override;
  PlatformError Close(Handle handle) override;
  Handle StandardInput() override;
  Handle StandardOutput() override;
  Handle StandardError() override;
  bool IsTerminal(Handle handle) override;
  std::span<const char* const> Arguments() override;

 private:
  // Named pipes opened and not read yet: their first read waits for a writer.
  bool AwaitsWriter(Handle handle) const;
  void SetAwaitsWriter(Handle handle, bool awaits);

  std::span<const char* const> arguments_;
  std::array<Handle, 32> awaitingWriter_;
  int awaitingCount_ = 0;
};

}  // namespace

PosixPlatform::PosixPlatform(int argc, char** argv)
    : arguments_(argv + std::min(argc, 1), static_cast<std::size_t>(std::max(argc - 1, 0))) {
  awaitingWriter_.fill(kNoHandle);
  StandInForClosedStreams();
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

bool PosixPlatform::Exists(std::string_view name) {
  PathName path;
  struct stat info;
  return path.Set(name) == 0 && ::stat(path.c_str(), &info) == 0;
}

PlatformError PosixPlatform::Open(std::string_view name, Access access, bool create,
                                  Handle* handle) {
  PathName path;
  if (PlatformError error = path.Set(name); error != 0) return error;
  int flags = OpenFlags(access);
  struct stat info;
  if (create) {
    flags |= O_CREAT | O_EXCL;
  } else if (::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) {
    flags = O_RDONLY;
  }
  bool isPipe = false;
  PlatformError error = OpenPath(path.c_str(), flags, handle, &isPipe);
  if (error == 0 && isPipe) SetAwaitsWriter(*handle, true);
  return error;
}

bool PosixPlatform::AwaitsWriter(Handle handle) const {
  return awaitingCount_ > 0 &&
         std::find(awaitingWriter_.begin(), awaitingWriter_.end(), handle) != awaitingWriter_.end();
}

void PosixPlatform::SetAwaitsWriter(Handle handle, bool awaits) {
  if (!awaits && !AwaitsWriter(handle)) return;
  auto slot =
      std::find(awaitingWriter_.begin(), awaitingWriter_.end(), awaits ? kNoHandle : handle);
  if (slot == awaitingWriter_.end()) return;
  *slot = awaits ? handle : kNoHandle;
  awaitingCount_ += awaits ? 1 : -1;
}

bool PosixPlatform::IdentifyFile(Handle handle, FileIdentity* identity) {
  struct stat info;
  if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  identity->volume = static_cast<std::uint64_t>(info.st_dev);
  identity->index = static_cast<std::uint64_t>(info.st_ino);
  return true;
}

PlatformError PosixPlatform::OpenDevice(Device device, Access access, Handle* handle) {
  bool isPipe = false;
  switch (device) {
    case Device::kNull:
      return OpenPath("/dev/null", OpenFlags(access), handle, &isPipe);
    case Device::kSerial:
      return OpenPath("/dev/ttyS0", OpenFlags(access) | O_NOCTTY, handle, &isPipe);
    case Device::kPrinter:
      return OpenPath("/dev/lp0", O_WRONLY | O_NOCTTY, handle, &isPipe);
  }
  return EINVAL;
}

Transfer PosixPlatform::Read(Handle handle, char* buffer, std::size_t size) {
  if (AwaitsWriter(handle)) {
    // A reader of a named pipe waits for its writer, who may come after the open:
    // until one has come, the pipe shows no end. Once data or the end of a writer
    // has been seen, reads take their course.
    struct pollfd wanted = {handle, POLLIN, 0};
    if (::poll(&wanted, 1, -1) < 0) return {0, errno};
    SetAwaitsWriter(handle, false);
  }
  ssize_t n = ::read(handle, buffer, size);
  if (n < 0) return {0, errno};
  return {static_cast<std::size_t>(n), 0};
}

Transfer PosixPlatform::Write(Handle handle, const char* data, std::size_t size) {
  ssize_t n = ::write(handle, data, size);
  if (n < 0) return {0, RoomError(errno)};
  return {static_cast<std::size_t>(n), 0};
}

PlatformError PosixPlatform::Truncate(Handle handle, std::int64_t length) {
  if (::ftruncate(handle, static_cast<off_t>(length)) != 0) return errno;
  if (::lseek(handle, static_cast<off_t>(length), SEEK_SET) < 0) return errno;
  return 0;
}

PlatformError PosixPlatform::Close(Handle handle) {
  SetAwaitsWriter(handle, false);
  // Linux releases the descriptor even when close() is interrupted: never retry it.
  if (::close(handle) == 0 || errno == EINTR) return 0;
  return errno;
}

Handle PosixPlatform::StandardInput() { return STDIN_FILENO; }
Handle PosixPlatform::StandardOutput() { return STDOUT_FILENO; }
Handle PosixPlatform::StandardError() { return STDERR_FILENO; }

bool PosixPlatform::IsTerminal(Handle handle) { return ::isatty(handle) == 1; }

std::span<const char* const> PosixPlatform::Arguments() { return arguments_; }

Platform& SystemPlatform(int argc, char** argv) {
  static PosixPlatform platform(argc, argv);
  return platform;
}

}  // namespace textio
