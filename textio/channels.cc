// SPDX-License-Identifier: MIT
#include "textio/channels.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>

#include "textio/device_names.h"
#include "textio/file_stream.h"
#include "textio/fixed_text.h"

namespace textio {
namespace {

constexpr std::string_view kConsoleName = "CON";
constexpr std::size_t kArgumentNameLength = 80;
constexpr std::size_t kPromptNameLength = 79;

std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(kBlank);
  return text.substr(first, last - first + 1);
}

// A channel opened on CON or USER. Its transfers are made on the console
// connections themselves (ChannelTable::Resolve), which report the console's own
// name; it holds the name it was opened under, and its close ends the console line.
class ConsoleChannel final : public Connection {
 public:
  ConsoleChannel(std::string name, DeviceStream& input, DeviceStream& output)
      : Connection(std::move(name)), input_(input), output_(output) {}

  bool NextLine(std::string_view* line, std::size_t limit, const Operation&) override {
    return input_.NextLine(line, limit);
  }
  void WriteRecord(std::initializer_list<std::string_view> pieces) override {
    output_.WriteRecord(pieces);
  }
  void Close() override { output_.EndLine({OperationKind::kClose, output_.name()}); }

 private:
  DeviceStream& input_;
  DeviceStream& output_;
};

}  // namespace

ChannelTable::ChannelTable(Platform& platform, std::size_t fileBufferSize,
                           std::size_t deviceBufferSize)
    : platform_(platform), fileBufferSize_(fileBufferSize), deviceBufferSize_(deviceBufferSize) {}

void ChannelTable::StartChannels() {
  Handle input = platform_.StandardInput();
  Handle output = platform_.StandardOutput();
  bool inputIsTerminal = platform_.IsTerminal(input);
  bool outputIsTerminal = platform_.IsTerminal(output);
  auto console = [&](bool terminal) {
    return std::make_unique<DeviceStream>(platform_, std::string(kConsoleName),
                                          DeviceStream::Handles{input, output, {}}, terminal, true,
                                          deviceBufferSize_);
  };
  if (inputIsTerminal && outputIsTerminal) {
    consoleInputStorage_ = console(true);
    consoleInput_ = consoleOutput_ = consoleInputStorage_.get();
  } else {
    consoleInputStorage_ = console(inputIsTerminal);
    consoleOutputStorage_ = console(false);
    consoleInput_ = consoleInputStorage_.get();
    consoleOutput_ = consoleOutputStorage_.get();
  }
}

ChannelTable::Entry& ChannelTable::FindInTable(std::int16_t channel) {
  Entry* entry = FindConnected(channel);
  if (entry == nullptr) {
    std::fprintf(stderr, "texchange: transfer on channel %d, which is not connected\n", channel);
    std::abort();
  }
  return *entry;
}

ChannelTable::Entry* ChannelTable::FindConnected(std::int16_t channel) {
  for (Entry& entry : entries_) {
    if (entry.connection != nullptr && entry.channel == channel) {
      if (recent_[0] != &entry) {
        recent_[1] = recent_[0];
        recent_[0] = &entry;
      }
      return &entry;
    }
  }
  return nullptr;
}

void ChannelTable::OpenChannel(std::int16_t channel, std::string_view field) {
  CloseChannel(channel);
  std::string name(TrimBlanks(field.substr(0, kPreparedNameLength)));
  if (name.empty()) name = NameForBlankField(channel);

  Entry* free = nullptr;
  for (Entry& entry : entries_) {
    if (entry.connection == nullptr) {
      free = &entry;
      break;
    }
  }
  if (free == nullptr) Operation{OperationKind::kOpen, name}.Fail(FailureCause::kChannelTableFull);
  // A device channel bears the device name alone, and its reports show that.
  std::string_view devicePart;
  std::optional<DeviceName> device = FindDeviceName(name, &devicePart);
  if (device) name = std::string(devicePart);
  const Operation opening{OperationKind::kOpen, name};
  try {
    free->connection = device ? ConnectDevice(*device, name, opening) : ConnectFile(name, opening);
    free->channel = channel;
    free->console = device == DeviceName::kConsole;
  } catch (const std::bad_alloc&) {
    opening.Fail(FailureCause::kOutOfMemory);
  }
}

std::string ChannelTable::NameForBlankField(std::int16_t channel) {
  const Operation opening{OperationKind::kOpen, ""};
  const std::vector<std::string>& arguments = platform_.Arguments();
  if (argumentsTaken_ < arguments.size()) {
    std::string_view argument = arguments[argumentsTaken_++];
    std::string name(TrimBlanks(argument.substr(0, kArgumentNameLength)));
    if (!name.empty()) return name;
  }
  // Ask straight on the standard streams; the console's line state stays as it is.
  std::string prompt;
  if (consoleOutput_->lineOpen()) prompt.append(kLineEnd);
  prompt.append("File name missing or blank - please enter file name");
  prompt.append(kLineEnd);
  prompt.append("UNIT ");
  prompt.append(std::to_string(channel));
  prompt.append("? ");
  for (;;) {
    HandOver(platform_, platform_.StandardOutput(), prompt, opening);
    std::string_view line;
    if (!consoleInput_->NextLineKeepingTheLineOpen(&line, kPromptNameLength, opening)) {
      opening.Fail(FailureCause::kEndOfFile);
    }
    std::string name(TrimBlanks(line));
    if (!name.empty()) return name;
  }
}

std::unique_ptr<Connection> ChannelTable::ConnectDevice(DeviceName device, const std::string& name,
                                                        const Operation& opening) {
  // The console is found first under its own name, and the null device may serve
  // any number of channels.
  bool shared = device == DeviceName::kNull ||
                (device == DeviceName::kConsole && EqualIgnoringCase(name, kConsoleName));
  if (!shared) FailIfConnected(name, opening);
  auto stream = [&](Handle handle, OwnedHandle owned) {
    return std::make_unique<DeviceStream>(platform_, name,
                                          DeviceStream::Handles{handle, handle, std::move(owned)},
                                          false, false, deviceBufferSize_);
  };
  switch (device) {
    case DeviceName::kConsole:
      return std::make_unique<ConsoleChannel>(name, *consoleInput_, *consoleOutput_);
    case DeviceName::kError:
      return stream(platform_.StandardError(), {});
    case DeviceName::kPrinter: {
      Handle handle = kNoHandle;
      PlatformError error = platform_.OpenDevice(Device::kPrinter, Access::kWriteOnly, &handle);
      if (error != 0) opening.Fail(OpenFailureCause(error));
      return stream(handle, OwnedHandle(platform_, handle));
    }
    case DeviceName::kNull:
    case DeviceName::kSerial: {
      Device platformDevice = device == DeviceName::kNull ? Device::kNull : Device::kSerial;
      PlatformError error = 0;
      for (Access access : {Access::kReadWrite, Access::kReadOnly, Access::kWriteOnly}) {
        Handle handle = kNoHandle;
        error = platform_.OpenDevice(platformDevice, access, &handle);
        if (error == 0) return stream(handle, OwnedHandle(platform_, handle));
      }
      opening.Fail(OpenFailureCause(error));
    }
  }
  opening.Fail(FailureCause::kOpenRefused);
}

void ChannelTable::FailIfConnected(std::string_view name, const Operation& opening) {
  for (const Entry& entry : entries_) {
    if (entry.connection != nullptr && EqualIgnoringCase(entry.connection->name(), name)) {
      opening.Fail(FailureCause::kAlreadyConnected);
    }
  }
}

std::unique_ptr<Connection> ChannelTable::ConnectFile(const std::string& name,
                                                      const Operation& opening) {
  FailIfConnected(name, opening);
  bool create = !platform_.Exists(name);
  PlatformError error = 0;
  for (Access access : {Access::kReadWrite, Access::kReadOnly, Access::kWriteOnly}) {
    Handle opened = kNoHandle;
    error = platform_.Open(name, access, create, &opened);
    if (error != 0) continue;
    OwnedHandle handle(platform_, opened);
    // Two names can be one file: opened twice, its first write would cut what the
    // other channel still reads. The handle closes as it goes.
    std::optional<FileIdentity> file;
    if (FileIdentity identity; platform_.IdentifyFile(opened, &identity)) {
      FailIfFileConnected(identity, opening);
      file = identity;
    }
    return std::make_unique<FileStream>(platform_, name, std::move(handle), create, file,
                                        fileBufferSize_);
  }
  opening.Fail(OpenFailureCause(error));
}

void ChannelTable::FailIfFileConnected(const FileIdentity& file, const Operation& opening) {
  for (const Entry& entry : entries_) {
    if (entry.connection == nullptr) continue;
    const FileIdentity* other = entry.connection->file();
    if (other != nullptr && *other == file) opening.Fail(FailureCause::kAlreadyConnected);
  }
}

void ChannelTable::CloseChannel(Channel channel) {
  if (channel.isDefault()) return;
  Entry* entry = FindConnected(channel.number());
  if (entry == nullptr) return;
  entry->connection->Close();
  entry->connection.reset();
}

void ChannelTable::CloseAllChannels() {
  for (Entry& entry : entries_) {
    if (entry.connection != nullptr) CloseChannel(entry.channel);
  }
  if (consoleOutput_ != nullptr) consoleOutput_->EndLine({OperationKind::kClose, "CON"});
}

}  // namespace textio
