// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

#include "textio/path_name.h"
#include "textio/platform.h"
#include "textio/programming_error.h"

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

// The signals that end the program as an interrupt from outside.
// Every signal whose default action ends the program and that may come from
// outside it, from a key, a peer or a limit.
constexpr int kInterrupts[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGALRM,
                               SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU};

// The name of the file that an interrupt removes, empty for none: static, so that
// it starts empty. It changes only while the interrupts are blocked.
PathName interruptName;

// Removes the file that `interruptName` names, then ends the program as the signal
// does by default: blocked while this handler runs, the signal raised again comes
// once it returns. Every call here is safe in a signal handler.
void RemoveAndEnd(int signal) {
  if (interruptName.c_str()[0] != '\0') ::unlink(interruptName.c_str());
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Handles every interrupt with RemoveAndEnd, except one that the program was
// started to ignore.
void HandleInterrupts(const sigset_t& interrupts) {
  struct sigaction removing = {};
  removing.sa_handler = RemoveAndEnd;
  // One removal at a time: the other interrupts wait for the handler.
  removing.sa_mask = interrupts;
  for (int signal : kInterrupts) {
    struct sigaction before = {};
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
      ::sigaction(signal, &removing, nullptr);
    }
  }
}

// The folder of the executable, in `buffer` or in argv[0]: from the system's link
// to the executable, else from the name the program was started by; empty when
// neither tells it.
std::string_view FindProgramFolder(int argc, char** argv, std::span<char> buffer) {
  std::string_view path;
  ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length > 0 && static_cast<std::size_t>(length) < buffer.size()) {
    path = std::string_view(buffer.data(), static_cast<std::size_t>(length));
  } else if (argc > 0 && argv[0] != nullptr) {
    path = argv[0];
  }
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return path.substr(0, slash == 0 ? 1 : slash);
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
  PlatformError Sync(Handle handle) override;
  PlatformError Close(Handle handle) override;
  Handle StandardInput() override;
  Handle StandardOutput() override;
  Handle StandardError() override;
  bool IsTerminal(Handle handle) override;
  PlatformError Replace(std::string_view from, std::string_view to) override;
  PlatformError Remove(std::string_view name) override;
  PlatformError MakeFolder(std::string_view name) override;
  std::string_view ErrorText(PlatformError error) override;
  void RemoveOnInterrupt(std::string_view name) override;
  std::string_view ProgramFolder() override;
  std::span<const char* const> Arguments() override;

 private:
  // Named pipes opened and not read yet: their first read waits for a writer.
  bool AwaitsWriter(Handle handle) const;
  void SetAwaitsWriter(Handle handle, bool awaits);

  std::span<const char* const> arguments_;
  std::array<Handle, 32> awaitingWriter_;
  int awaitingCount_ = 0;
  bool handlingInterrupts_ = false;
  std::array<char, kLongestPath + 1> programPath_;
  std::string_view programFolder_;
};

}  // namespace

PosixPlatform::PosixPlatform(int argc, char** argv)
    : arguments_(argv + std::min(argc, 1), static_cast<std::size_t>(std::max(argc - 1, 0))) {
  awaitingWriter_.fill(kNoHandle);
  programFolder_ = FindProgramFolder(argc, argv, programPath_);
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

PlatformError PosixPlatform::Sync(Handle handle) {
  return ::fsync(handle) == 0 ? 0 : RoomError(errno);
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

PlatformError PosixPlatform::Replace(std::string_view from, std::string_view to) {
  PathName source;
  PathName target;
  if (PlatformError error = source.Set(from); error != 0) return error;
  if (PlatformError error = target.Set(to); error != 0) return error;
  struct stat info;
  if (::stat(target.c_str(), &info) == 0) {
    if (S_ISREG(info.st_mode) && ::chmod(source.c_str(), info.st_mode & 07777) != 0) return errno;
  } else if (errno != ENOENT) {
    return errno;
  }
  return ::rename(source.c_str(), target.c_str()) == 0 ? 0 : RoomError(errno);
}

PlatformError PosixPlatform::Remove(std::string_view name) {
  PathName path;
  if (PlatformError error = path.Set(name); error != 0) return error;
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

PlatformError PosixPlatform::MakeFolder(std::string_view name) {
  PathName path;
  if (PlatformError error = path.Set(name); error != 0) return error;
  return ::mkdir(path.c_str(), 0777) == 0 ? 0 : RoomError(errno);
}

// The program has one thread: strerror's text lasts until ErrorText is called
// again.
std::string_view PosixPlatform::ErrorText(PlatformError error) { return std::strerror(error); }

void PosixPlatform::RemoveOnInterrupt(std::string_view name) {
  sigset_t interrupts;
  ::sigemptyset(&interrupts);
  for (int signal : kInterrupts) ::sigaddset(&interrupts, signal);
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &interrupts, &before);
  PlatformError error = interruptName.Set(name);
  if (error == 0 && !handlingInterrupts_) {
    HandleInterrupts(interrupts);
    handlingInterrupts_ = true;
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  if (error != 0) ProgrammingError("a name to remove on an interrupt that no call takes");
}

std::string_view PosixPlatform::ProgramFolder() { return programFolder_; }

std::span<const char* const> PosixPlatform::Arguments() { return arguments_; }

Platform& SystemPlatform(int argc, char** argv) {
  static PosixPlatform platform(argc, argv);
  return platform;
}

}  // namespace textio
