// SPDX-License-Identifier: MIT
#include "textio/testing/fake_platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "textio/path_name.h"
#include "textio/programming_error.h"

namespace textio {
namespace {

// Plays the operating system in memory for tests: files, links, devices, the standard streams and
// the arguments are plain members that a test sets and inspects. Open and OpenDevice give out
// handles, whose entries in handles_ carry the name, target, access and position that the later
// calls work from. The calls that can be made to fail log themselves through Record first, which
// also says whether a planned fault is due. Read and Write then apply random interruptions and,
// for files, faults planned at an offset before they move bytes. Errors are errno values, with 0
// for success.
bool CanWrite(Access access) { return access != Access::kReadOnly; }
bool CanRead(Access access) { return access != Access::kWriteOnly; }

// "a/b/c" gives "a/b". A name without a slash, or with its only slash in front, gives an empty
// folder, which FolderError takes as present.
std::string FolderOf(const std::string& name) {
  std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// The error for a name that the system's calls on names refuse, as they refuse it.
PlatformError NameError(std::string_view name) {
  PathName path;
  return path.Set(name);
}

// The part of a transfer that a fault lets through.
std::size_t PartOf(std::size_t size) { return size > 1 ? size / 2 : size; }

}  // namespace

// `nth` counts matching calls from now on, so 1 means the next one. An error of 0 does not fail
// the call: Read and Write then move about half of what was asked, 5 bytes of 10, and a single
// byte still moves whole.
void FakePlatform::FailNth(CallKind kind, const std::string& name, int nth, PlatformError error) {
  namedFaults_.push_back({kind, name, nth, error});
}

// Unlike a fault of FailNth, this one is not used up: every transfer that reaches the offset meets
// it again.
void FakePlatform::FailAt(CallKind kind, const std::string& name, std::size_t offset,
                          PlatformError error, bool partial) {
  offsetFaults_.push_back({kind, name, offset, error, partial});
}

void FakePlatform::InterruptAtRandom(unsigned seed) { interruptions_.emplace(seed); }

// Takes the transfer as the range from `position` for `*size` bytes. For a partial fault at 120, a
// transfer of 50 bytes from 100 is cut to 20 and succeeds, and the next one, starting at 120, gets
// the error. Without `partial` the first transfer fails whole. A cut also narrows the range in
// which the faults after it in the list can match.
PlatformError FakePlatform::OffsetFaultFor(CallKind kind, const std::string& name,
                                           std::size_t position, std::size_t* size) const {
  for (const OffsetFault& fault : offsetFaults_) {
    if (fault.kind != kind || fault.name != name) continue;
    // The first test keeps the subtraction from wrapping for a fault that lies behind the
    // position.
    if (fault.offset < position || fault.offset - position >= *size) continue;
    if (!fault.partial || fault.offset == position) return fault.error;
    *size = fault.offset - position;
  }
  return 0;
}

PlatformError FakePlatform::Interruption(std::size_t* size) {
  // A size of 0 must stop here, as it would be the divisor of the remainder below.
  if (!interruptions_ || *size == 0) return 0;
  // Of the six outcomes one interrupts the call, one shortens it and four leave it alone. A
  // shortened transfer keeps at least one byte, so a read is not mistaken for the end of its data:
  // a size of 10 becomes 1 to 10.
  switch ((*interruptions_)() % 6) {
    case 0:
      return EINTR;
    case 1:
      *size = 1 + (*interruptions_)() % *size;
      return 0;
  }
  return 0;
}

// Logs the call with the size asked for, before a fault can cut or fail it. No value means that no
// fault is due, while a value of 0 asks for a partial transfer, so callers must tell the two
// apart.
std::optional<PlatformError> FakePlatform::Record(CallKind kind, const std::string& name,
                                                  std::size_t size) {
  calls.push_back({kind, name, size});
  std::optional<PlatformError> fault;
  for (NamedFault& named : namedFaults_) {
    // The count goes down only while it is above 0, so a fault fires once. Every matching fault
    // counts this call, and if several fire together the last one planned wins.
    if (named.kind == kind && named.name == name && named.remaining > 0 && --named.remaining == 0) {
      fault = named.error;
    }
  }
  return fault;
}

std::string FakePlatform::NameOf(Handle handle) const {
  switch (handle) {
    case 0:
      return "stdin";
    case 1:
      return "stdout";
    case 2:
      return "stderr";
  }
  auto it = handles_.find(handle);
  // A handle that is not open still gets a name, so that calls on it are logged too before they
  // fail.
  return it == handles_.end() ? std::string("?") : it->second.name;
}

// Follows one link, not a chain. The reference is to the argument itself when there is no link, so
// the argument must outlive it.
const std::string& FakePlatform::FileName(const std::string& name) const {
  auto link = links.find(name);
  return link == links.end() ? name : link->second;
}

PlatformError FakePlatform::FolderError(const std::string& name) const {
  std::string folder = FolderOf(name);
  if (folder.empty()) return 0;
  // Only the nearest folder is looked up, and under its own name: links are not followed here.
  auto it = files.find(folder);
  if (it == files.end()) return ENOENT;
  return it->second.directory ? 0 : ENOTDIR;
}

// Open stores the name that a link leads to, so the name asked about is resolved before it is
// compared. A file opened through a link thus counts as open under both names.
bool FakePlatform::IsOpen(const std::string& name) const {
  const std::string& file = FileName(name);
  return std::any_of(handles_.begin(), handles_.end(), [&](const auto& handle) {
    return handle.second.target == Target::kFile && handle.second.name == file;
  });
}

// A link goes alone and its file stays. Whether the file is open is for the caller to check:
// Remove does, Interrupt does not.
PlatformError FakePlatform::Unlink(const std::string& name) {
  if (links.erase(name) > 0) return 0;
  auto it = files.find(name);
  if (it == files.end()) return ENOENT;
  if (it->second.directory) return EISDIR;
  files.erase(it);
  return 0;
}

// A link whose file is gone does not exist by this test. The call is not logged and takes no
// faults.
bool FakePlatform::Exists(std::string_view name) {
  return files.count(FileName(std::string(name))) > 0;
}

PlatformError FakePlatform::Open(std::string_view openedView, Access access, bool create,
                                 Handle* handle) {
  const std::string openedName(openedView);
  // The fault is looked up under the name as given, before links are followed, so a test must plan
  // it for that name.
  if (auto fault = Record(CallKind::kOpen, openedName, 0); fault && *fault != 0) {
    return *fault;
  }
  if (PlatformError error = NameError(openedName); error != 0) return error;
  const std::string& name = FileName(openedName);
  if (PlatformError error = FolderError(name); error != 0) return error;
  auto it = files.find(name);
  // Creating never opens an existing file, and through a link it creates the file the link names.
  // The `refuseCreate` list is compared with that resolved name too.
  if (create) {
    if (it != files.end()) return EEXIST;
    if (std::find(refuseCreate.begin(), refuseCreate.end(), name) != refuseCreate.end()) {
      return EACCES;
    }
    files[name] = File{};
  } else {
    if (it == files.end()) return ENOENT;
    if (it->second.directory) return EISDIR;
    // A read-only file can still be opened for reading.
    if (it->second.readOnly && CanWrite(access)) return EACCES;
  }
  *handle = nextHandle_++;
  // Each open has its own position, starting at 0, so two handles on one file move independently.
  handles_[*handle] = OpenFile{name, Target::kFile, access, 0};
  return 0;
}

// The sizes are those asked for, so failed and shortened writes appear at full size.
std::vector<std::size_t> FakePlatform::WriteSizes(const std::string& name) const {
  std::vector<std::size_t> sizes;
  for (const Call& call : calls) {
    if (call.kind == CallKind::kWrite && call.name == name) sizes.push_back(call.size);
  }
  return sizes;
}

// A file with no index of its own gets a hash of its resolved name, so handles opened through a
// link and directly report the same identity. Devices and unknown handles have none.
bool FakePlatform::IdentifyFile(Handle handle, FileIdentity* identity) {
  auto it = handles_.find(handle);
  if (it == handles_.end() || it->second.target != Target::kFile) return false;
  const File& file = files[it->second.name];
  *identity = {file.volume,
               file.index != 0 ? file.index : std::hash<std::string>()(it->second.name)};
  return true;
}

// Any device but the serial port and the printer is the null device, which needs no presence flag.
// Faults are planned under the path names set here, and come before the check for presence.
PlatformError FakePlatform::OpenDevice(Device device, Access access, Handle* handle) {
  Target target = Target::kNull;
  std::string name = "/dev/null";
  if (device == Device::kSerial) {
    target = Target::kSerial;
    name = "/dev/ttyS0";
  } else if (device == Device::kPrinter) {
    target = Target::kPrinter;
    name = "/dev/lp0";
  }
  if (auto fault = Record(CallKind::kOpen, name, 0); fault && *fault != 0) {
    return *fault;
  }
  if ((target == Target::kSerial && !serialPortPresent) ||
      (target == Target::kPrinter && !printerPresent)) {
    return ENOENT;
  }
  *handle = nextHandle_++;
  handles_[*handle] = OpenFile{name, target, access, 0};
  return 0;
}

Transfer FakePlatform::Read(Handle handle, char* buffer, std::size_t size) {
  std::optional<PlatformError> fault = Record(CallKind::kRead, NameOf(handle), size);
  // A planned error ends the call before any data is taken, so a repeated read gets the same
  // bytes.
  if (fault && *fault != 0) return {0, *fault};
  if (fault) size = PartOf(size);
  // Typed lines are spared the random interruptions, though a planned fault still applies to them.
  if (!(handle == 0 && inputIsTerminal)) {
    if (PlatformError error = Interruption(&size); error != 0) return {0, error};
  }
  if (handle == 0) {
    if (inputIsTerminal) {
      if (typedLines.empty()) return {0, 0};
      std::string& line = typedLines.front();
      // A read never joins two lines. With "abcd" typed and room for 3, it returns "abc" and the
      // next one "d"; an empty typed line returns 0 bytes, as the end of the input does.
      std::size_t count = std::min(size, line.size());
      std::memcpy(buffer, line.data(), count);
      line.erase(0, count);
      if (line.empty()) typedLines.pop_front();
      return {count, 0};
    }
    std::size_t count = std::min(size, input.size() - inputPosition_);
    std::memcpy(buffer, input.data() + inputPosition_, count);
    inputPosition_ += count;
    return {count, 0};
  }
  if (handle == 1 || handle == 2) return {0, EBADF};
  auto it = handles_.find(handle);
  if (it == handles_.end() || !CanRead(it->second.access)) return {0, EBADF};
  OpenFile& open = it->second;
  if (open.target == Target::kSerial) {
    std::size_t count = std::min(size, serialInput.size() - serialPosition_);
    std::memcpy(buffer, serialInput.data() + serialPosition_, count);
    serialPosition_ += count;
    return {count, 0};
  }
  // The null device and the printer read as ended, without an error.
  if (open.target != Target::kFile) return {0, 0};
  if (PlatformError error = OffsetFaultFor(CallKind::kRead, open.name, open.position, &size);
      error != 0) {
    return {0, error};
  }
  const std::string& data = files[open.name].data;
  // A position at or past the end, as after another handle shortened the file, reads 0 bytes;
  // without the test the subtraction would wrap.
  std::size_t count = open.position < data.size() ? std::min(size, data.size() - open.position) : 0;
  std::memcpy(buffer, data.data() + open.position, count);
  open.position += count;
  return {count, 0};
}

Transfer FakePlatform::Write(Handle handle, const char* data, std::size_t size) {
  std::optional<PlatformError> fault = Record(CallKind::kWrite, NameOf(handle), size);
  // An error returned before the switch leaves the outputs and the position as they were, so the
  // caller can repeat the same bytes.
  if (fault && *fault != 0) return {0, *fault};
  if (fault) size = PartOf(size);
  if (PlatformError error = Interruption(&size); error != 0) return {0, error};
  if (handle == 1) {
    output.append(data, size);
    // Kept beside the joined output so that a test can see where one transfer ended and the next
    // began.
    outputWrites.emplace_back(data, size);
    return {size, 0};
  }
  if (handle == 2) {
    errors.append(data, size);
    return {size, 0};
  }
  auto it = handles_.find(handle);
  if (it == handles_.end() || !CanWrite(it->second.access)) return {0, EBADF};
  OpenFile& open = it->second;
  switch (open.target) {
    case Target::kNull:
      return {size, 0};
    case Target::kSerial:
      serialOutput.append(data, size);
      return {size, 0};
    case Target::kPrinter:
      printerOutput.append(data, size);
      return {size, 0};
    case Target::kFile:
      break;
  }
  if (PlatformError error = OffsetFaultFor(CallKind::kWrite, open.name, open.position, &size);
      error != 0) {
    return {0, error};
  }
  std::string& contents = files[open.name].data;
  // A write past the end fills the gap with zero bytes, as a file system does.
  if (contents.size() < open.position) contents.resize(open.position, '\0');
  // Overwrites what is there and appends the rest: three bytes at position 4 of a file of 6
  // replace two and leave 7. At the end of the file it replaces nothing and only appends.
  contents.replace(open.position, std::min(size, contents.size() - open.position), data, size);
  open.position += size;
  return {size, 0};
}

PlatformError FakePlatform::Sync(Handle handle) {
  std::optional<PlatformError> fault = Record(CallKind::kSync, NameOf(handle), 0);
  if (fault && *fault != 0) return *fault;
  // The standard handles have no entry in handles_, so syncing them is an error.
  return handles_.count(handle) != 0 ? 0 : EBADF;
}

PlatformError FakePlatform::Truncate(Handle handle, std::int64_t length) {
  std::optional<PlatformError> fault = Record(CallKind::kTruncate, NameOf(handle), 0);
  if (fault && *fault != 0) return *fault;
  auto it = handles_.find(handle);
  if (it == handles_.end()) return EBADF;
  // A handle opened for reading alone gives EINVAL here, where Write gives EBADF.
  if (!CanWrite(it->second.access)) return EINVAL;
  if (it->second.target == Target::kFile) {
    files[it->second.name].data.resize(static_cast<std::size_t>(length), '\0');
  }
  // The position moves to the new end, so the next write through this handle continues there.
  // Other handles on the file keep theirs.
  it->second.position = static_cast<std::size_t>(length);
  return 0;
}

PlatformError FakePlatform::Close(Handle handle) {
  // Must come before the entry is erased, as NameOf needs it to match faults by name.
  std::optional<PlatformError> fault = Record(CallKind::kClose, NameOf(handle), 0);
  auto it = handles_.find(handle);
  if (it == handles_.end()) return EBADF;
  // Like POSIX, a close that reports an error has still released the handle.
  handles_.erase(it);
  return fault.value_or(0);
}

PlatformError FakePlatform::Replace(std::string_view fromView, std::string_view toView) {
  const std::string from(fromView);
  const std::string to(toView);
  // The call is logged under the target's name, so a fault has to be planned for `to`, not `from`.
  if (auto fault = Record(CallKind::kReplace, to, 0); fault && *fault != 0) return *fault;
  if (PlatformError error = NameError(from); error != 0) return error;
  if (PlatformError error = NameError(to); error != 0) return error;
  if (IsOpen(from) || IsOpen(to)) return EACCES;
  auto source = files.find(from);
  if (source == files.end()) return ENOENT;
  // Copied before anything is erased: `source` is invalid after the erase, and `from` and `to` may
  // be the same name.
  File moved = source->second;
  // A further name is replaced itself; the file it stood for gives its mode.
  if (auto replaced = files.find(FileName(to)); replaced != files.end()) {
    if (replaced->second.directory) return EISDIR;
    moved.mode = replaced->second.mode;
    moved.readOnly = replaced->second.readOnly;
  }
  files.erase(source);
  // When `to` was a link, it now names a file of its own, and the file it led to keeps its
  // contents.
  links.erase(to);
  files[to] = std::move(moved);
  return 0;
}

PlatformError FakePlatform::Remove(std::string_view nameView) {
  const std::string name(nameView);
  if (auto fault = Record(CallKind::kRemove, name, 0); fault && *fault != 0) return *fault;
  if (PlatformError error = NameError(name); error != 0) return error;
  // The check follows a link, so a link cannot be removed while its file is open.
  if (IsOpen(name)) return EACCES;
  return Unlink(name);
}

PlatformError FakePlatform::MakeFolder(std::string_view nameView) {
  const std::string name(nameView);
  if (auto fault = Record(CallKind::kMakeFolder, name, 0); fault && *fault != 0) return *fault;
  if (PlatformError error = NameError(name); error != 0) return error;
  // A link takes up its name even when the file it leads to is gone.
  if (files.count(name) > 0 || links.count(name) > 0) return EEXIST;
  if (PlatformError error = FolderError(name); error != 0) return error;
  if (std::find(refuseCreate.begin(), refuseCreate.end(), name) != refuseCreate.end()) {
    return EACCES;
  }
  File folder;
  folder.directory = true;
  files[name] = folder;
  return 0;
}

std::string_view FakePlatform::ErrorText(PlatformError error) {
  switch (error) {
    case EPERM:
      return "Operation not permitted";
    case ENOENT:
      return "No such file or directory";
    case EINTR:
      return "Interrupted system call";
    case EIO:
      return "Input/output error";
    case EBADF:
      return "Bad file descriptor";
    case ENOMEM:
      return "Cannot allocate memory";
    case EACCES:
      return "Permission denied";
    case EEXIST:
      return "File exists";
    case ENOTDIR:
      return "Not a directory";
    case EISDIR:
      return "Is a directory";
    case EINVAL:
      return "Invalid argument";
    case EMFILE:
      return "Too many open files";
    case ENOSPC:
      return "No space left on device";
    case EPIPE:
      return "Broken pipe";
    case ENAMETOOLONG:
      return "File name too long";
  }
  // The text lives in a member because a view is returned: it holds until the next unknown error
  // replaces it. The texts above are literals and stay valid.
  unknownErrorText_ = "Unknown error " + std::to_string(error);
  return unknownErrorText_;
}

void FakePlatform::RemoveOnInterrupt(std::string_view name) {
  // Refused now, since Interrupt has no way to report a name that cannot be removed.
  if (NameError(name) != 0) ProgrammingError("a name to remove on an interrupt that no call takes");
  interruptName_ = name;
}

void FakePlatform::Interrupt() {
  // Goes straight to Unlink: no log entry, no planned fault, and an open file is removed too. An
  // error, such as for a file already gone, is dropped.
  if (!interruptName_.empty()) Unlink(interruptName_);
}

std::span<const char* const> FakePlatform::Arguments() {
  // Rebuilt at each call, so changes to `arguments` are seen. The pointers lead into its strings,
  // so the result holds only until they change or this is called again.
  argumentPointers_.clear();
  for (const std::string& argument : arguments) argumentPointers_.push_back(argument.c_str());
  return argumentPointers_;
}

bool FakePlatform::IsTerminal(Handle handle) {
  if (handle == 0) return inputIsTerminal;
  if (handle == 1) return outputIsTerminal;
  // The error stream and every opened handle, the serial port included, are not terminals.
  return false;
}

}  // namespace textio
