// SPDX-License-Identifier: MIT
#include "textio/channels.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>

#include "textio/fixed_text.h"
#include "textio/line_io.h"

namespace textio {
namespace {

constexpr std::string_view kConsoleName = "CON";
constexpr std::size_t kArgumentNameLength = 80;
constexpr std::size_t kPromptNameLength = 79;

enum class DeviceName { kConsole, kError, kPrinter, kNull, kSerial };

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(kBlank);
  return text.substr(first, last - first + 1);
}

// The part of `name` before its last dot, when it is a device name.
std::optional<DeviceName> FindDeviceName(std::string_view name, std::string_view* part) {
  std::size_t dot = name.rfind('.');
  std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
  if (stem.size() != 3 && stem.size() != 4) return std::nullopt;
  struct Known {
    std::string_view name;
    DeviceName device;
  };
  static constexpr Known kDevices[] = {
      {"CON", DeviceName::kConsole}, {"USER", DeviceName::kConsole}, {"ERR", DeviceName::kError},
      {"PRN", DeviceName::kPrinter}, {"LPT1", DeviceName::kPrinter}, {"NUL", DeviceName::kNull},
      {"AUX", DeviceName::kSerial},  {"COM1", DeviceName::kSerial},  {"LINE", DeviceName::kSerial},
  };
  for (const Known& known : kDevices) {
    if (EqualIgnoringCase(stem, known.name)) {
      *part = stem;
      return known.device;
    }
  }
  return std::nullopt;
}

[[noreturn]] void NotConnected(std::int16_t channel) {
  std::fprintf(stderr, "texchange: transfer on channel %d, which is not connected\n", channel);
  std::abort();
}

}  // namespace

Connection::Connection(Platform& platform, std::string name, ConnectionKind kind,
                       std::size_t bufferSize)
    : platform(platform),
      name(std::move(name)),
      kind(kind),
      buffer(new char[bufferSize]),
      bufferSize(bufferSize) {}

Connection::~Connection() {
  if (ownsHandle) platform.Close(readHandle);
}

ChannelTable::ChannelTable(Platform& platform, FailureBoundary& boundary, LineIo& lineIo)
    : platform_(platform), boundary_(boundary), lineIo_(lineIo) {}

void ChannelTable::StartChannels() {
  Handle input = platform_.StandardInput();
  Handle output = platform_.StandardOutput();
  bool inputIsTerminal = platform_.IsTerminal(input);
  bool outputIsTerminal = platform_.IsTerminal(output);
  auto console = [&](Handle read, Handle write, bool terminal) {
    auto connection = std::make_unique<Connection>(platform_, std::string(kConsoleName),
                                                   ConnectionKind::kDevice, kDeviceBufferSize);
    connection->readHandle = read;
    connection->writeHandle = write;
    connection->terminal = terminal;
    connection->ctrlZEndsInput = true;
    return connection;
  };
  if (inputIsTerminal && outputIsTerminal) {
    consoleInputStorage_ = console(input, output, true);
    consoleInput_ = consoleOutput_ = consoleInputStorage_.get();
  } else {
    consoleInputStorage_ = console(input, output, inputIsTerminal);
    consoleOutputStorage_ = console(input, output, false);
    consoleInput_ = consoleInputStorage_.get();
    consoleOutput_ = consoleOutputStorage_.get();
  }
}

ChannelTable::Entry* ChannelTable::Find(std::int16_t channel) {
  // Transfers come in runs on one or two channels: try the last two found first.
  for (Entry* recent : recent_) {
    if (recent->connection != nullptr && recent->channel == channel) return recent;
  }
  for (Entry& entry : entries_) {
    if (entry.connection != nullptr && entry.channel == channel) {
      recent_[1] = recent_[0];
      recent_[0] = &entry;
      return &entry;
    }
  }
  return nullptr;
}

void ChannelTable::OpenChannel(std::int16_t channel, std::string_view field) {
  CloseChannel(channel);
  openName_.clear();
  boundary_.Begin(OperationKind::kOpen, openName_);
  std::string name(TrimBlanks(field.substr(0, kNameLength)));
  if (name.empty()) name = NameForBlankField(channel);
  openName_ = name;

  Entry* free = nullptr;
  for (Entry& entry : entries_) {
    if (entry.connection == nullptr) {
      free = &entry;
      break;
    }
  }
  if (free == nullptr) boundary_.Raise(FailureCause::kChannelTableFull);
  try {
    std::unique_ptr<Connection> connection = Connect(name);
    free->channel = channel;
    free->connection = std::move(connection);
  } catch (const std::bad_alloc&) {
    boundary_.Raise(FailureCause::kOutOfMemory);
  }
}

std::string ChannelTable::NameForBlankField(std::int16_t channel) {
  const std::vector<std::string>& arguments = platform_.Arguments();
  if (argumentsTaken_ < arguments.size()) {
    std::string_view argument = arguments[argumentsTaken_++];
    std::string name(TrimBlanks(argument.substr(0, kArgumentNameLength)));
    if (!name.empty()) return name;
  }
  // Ask straight on the standard streams; the console's line state stays as it is.
  Connection& input = *consoleInput_;
  std::string prompt;
  if (consoleOutput_->writtenLast) prompt.append(kLineEnd);
  prompt.append("File name missing or blank - please enter file name");
  prompt.append(kLineEnd);
  prompt.append("UNIT ");
  prompt.append(std::to_string(channel));
  prompt.append("? ");
  std::string line;
  for (;;) {
    lineIo_.HandOver(platform_.StandardOutput(), prompt.data(), prompt.size());
    bool lineOpen = input.writtenLast;
    input.writtenLast = false;
    bool found = lineIo_.NextLine(input, line, kPromptNameLength);
    input.writtenLast = lineOpen;
    if (!found) boundary_.Raise(FailureCause::kEndOfFile);
    std::string name(TrimBlanks(line));
    if (!name.empty()) return name;
  }
}

std::unique_ptr<Connection> ChannelTable::Connect(std::string_view name) {
  std::string_view devicePart;
  std::optional<DeviceName> device = FindDeviceName(name, &devicePart);
  if (!device) return ConnectFile(std::string(name));

  std::string deviceName(devicePart);
  openName_ = deviceName;
  // The console is found first under its own name, and the null device may serve
  // any number of channels.
  bool shared = *device == DeviceName::kNull ||
                (*device == DeviceName::kConsole && EqualIgnoringCase(deviceName, kConsoleName));
  if (!shared) RaiseIfConnected(deviceName);
  auto connection = std::make_unique<Connection>(platform_, deviceName, ConnectionKind::kDevice,
                                                 kDeviceBufferSize);
  switch (*device) {
    case DeviceName::kConsole:
      connection->console = true;
      return connection;
    case DeviceName::kError:
      connection->readHandle = connection->writeHandle = platform_.StandardError();
      return connection;
    case DeviceName::kPrinter: {
      Handle handle = -1;
      PlatformError error = platform_.OpenDevice(Device::kPrinter, Access::kWriteOnly, &handle);
      if (error != 0) boundary_.Raise(OpenFailureCause(error));
      connection->readHandle = connection->writeHandle = handle;
      connection->ownsHandle = true;
      return connection;
    }
    case DeviceName::kNull:
    case DeviceName::kSerial: {
      Device platformDevice = *device == DeviceName::kNull ? Device::kNull : Device::kSerial;
      PlatformError error = 0;
      for (Access access : {Access::kReadWrite, Access::kReadOnly, Access::kWriteOnly}) {
        Handle handle = -1;
        error = platform_.OpenDevice(platformDevice, access, &handle);
        if (error == 0) {
          connection->readHandle = connection->writeHandle = handle;
          connection->ownsHandle = true;
          return connection;
        }
      }
      boundary_.Raise(OpenFailureCause(error));
    }
  }
  return connection;
}

void ChannelTable::RaiseIfConnected(std::string_view name) {
  for (const Entry& entry : entries_) {
    if (entry.connection != nullptr && EqualIgnoringCase(entry.connection->name, name)) {
      boundary_.Raise(FailureCause::kAlreadyConnected);
    }
  }
}

std::unique_ptr<Connection> ChannelTable::ConnectFile(const std::string& name) {
  RaiseIfConnected(name);
  auto connection =
      std::make_unique<Connection>(platform_, name, ConnectionKind::kFile, kFileBufferSize);
  bool create = !platform_.Exists(name);
  PlatformError error = 0;
  for (Access access : {Access::kReadWrite, Access::kReadOnly, Access::kWriteOnly}) {
    Handle handle = -1;
    error = platform_.Open(name, access, create, &handle);
    if (error == 0) {
      connection->readHandle = connection->writeHandle = handle;
      connection->ownsHandle = true;
      // A new, empty file needs no cut before its first write.
      connection->writtenLast = create;
      // Two names can be one file: opened twice, its first write would cut what the
      // other channel still reads. The connection closes the handle as it goes.
      FileIdentity file;
      if (platform_.IdentifyFile(handle, &file)) {
        RaiseIfFileConnected(file);
        connection->file = file;
      }
      return connection;
    }
  }
  boundary_.Raise(OpenFailureCause(error));
}

void ChannelTable::RaiseIfFileConnected(const FileIdentity& file) {
  for (const Entry& entry : entries_) {
    if (entry.connection != nullptr && entry.connection->file == file) {
      boundary_.Raise(FailureCause::kAlreadyConnected);
    }
  }
}

void ChannelTable::CloseChannel(Channel channel) {
  if (channel.isDefault()) return;
  Entry* entry = Find(channel.number());
  if (entry == nullptr) return;
  Connection& connection = *entry->connection;
  if (connection.console) {
    boundary_.Begin(OperationKind::kClose, consoleOutput_->name);
    lineIo_.EndLine(*consoleOutput_);
  } else {
    boundary_.Begin(OperationKind::kClose, connection.name);
    if (connection.kind == ConnectionKind::kFile) {
      lineIo_.Flush(connection);
    } else {
      lineIo_.EndLine(connection);
    }
    if (connection.ownsHandle) {
      connection.ownsHandle = false;
      PlatformError error = platform_.Close(connection.readHandle);
      if (error != 0) boundary_.Raise(WriteFailureCause(error));
    }
  }
  boundary_.SetName(connection.name);
  entry->connection.reset();
}

void ChannelTable::CloseAllChannels() {
  for (Entry& entry : entries_) {
    if (entry.connection != nullptr) CloseChannel(entry.channel);
  }
  if (consoleOutput_ != nullptr) {
    boundary_.Begin(OperationKind::kClose, consoleOutput_->name);
    lineIo_.EndLine(*consoleOutput_);
  }
}

Connection& ChannelTable::Resolve(Channel channel, Direction direction) {
  if (!channel.isDefault() && channel.number() != kConsoleInputChannel &&
      channel.number() != kConsoleOutputChannel) {
    Entry* entry = Find(channel.number());
    if (entry == nullptr) NotConnected(channel.number());
    if (!entry->connection->console) return *entry->connection;
  }
  return direction == Direction::kRead ? *consoleInput_ : *consoleOutput_;
}

}  // namespace textio
