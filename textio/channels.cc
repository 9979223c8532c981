// SPDX-License-Identifier: MIT
#include "textio/channels.h"

#include <algorithm>
#include <new>
#include <optional>

#include "textio/device_names.h"
#include "textio/file_stream.h"
#include "textio/fixed_text.h"
#include "textio/formatting.h"
#include "textio/in_place_text.h"
#include "textio/programming_error.h"
#include "textio/transfer.h"

namespace textio {
namespace {

// Opens, finds and closes numbered channels in a fixed table, and sets up the console connections
// that channels may share. An open settles the name first, from the field, an argument or a
// prompt, then takes a free entry and connects it to a device or a file; a close ends the
// connection and frees the entry. StartChannels has to run before the console is used, since its
// pointers are null until then. A successful open and the close of a connected channel both raise
// the entry's count, which tells holders of earlier transfers that the channel has changed.
constexpr std::string_view kConsoleName = "CON";
constexpr std::size_t kArgumentNameLength = 80;
constexpr std::size_t kPromptNameLength = 79;

std::string_view TrimBlanks(std::string_view text) {
  text = UpToLastNonBlank(text);
  // For an empty text the search gives npos, which min turns into the size, 0, so that substr
  // returns an empty view instead of throwing.
  return text.substr(std::min(text.find_first_not_of(kBlank), text.size()));
}

// The question for a blank name: "File name missing or blank - please enter file
// name", a line end, "UNIT " and the channel number, at most "-32768", with "? ".
using BlankNamePromptText = InPlaceText<2 + 51 + 2 + 5 + 6 + 2>;

BlankNamePromptText BlankNamePrompt(bool lineOpen, std::int16_t channel) {
  BlankNamePromptText prompt;
  if (lineOpen) prompt.Append(kLineEnd);
  prompt.Append("File name missing or blank - please enter file name");
  prompt.Append(kLineEnd);
  prompt.Append("UNIT ");
  NumberText number(channel);
  prompt.Append(number.view().substr(number.view().find_first_not_of(kBlank)));
  prompt.Append("? ");
  return prompt;
}

}  // namespace

ChannelTable::ChannelTable(OrderedPlatform& door, std::size_t fileBufferSize,
                           std::size_t deviceBufferSize, OpeningCounts& openings)
    : platform_(door),
      fileBufferSize_(fileBufferSize),
      deviceBufferSize_(deviceBufferSize),
      openings_(openings) {
  if (fileBufferSize == 0 ||
      (fileBufferSize > kFileBlockSize && fileBufferSize % kFileBlockSize != 0)) {
    ProgrammingError("a file buffer that is not a whole number of blocks");
  }
}

void ChannelTable::StartChannels() {
  Handle input = platform_.StandardInput();
  Handle output = platform_.StandardOutput();
  bool inputIsTerminal = platform_.IsTerminal(input);
  bool outputIsTerminal = platform_.IsTerminal(output);
  auto console = [&](bool terminal) {
    return std::make_unique<DeviceStream>(platform_, kConsoleName,
                                          DeviceStream::Handles{input, output, {}}, terminal, true,
                                          deviceBufferSize_);
  };
  // With two terminals both pointers lead to one connection, so reads and writes share its line
  // state.
  if (inputIsTerminal && outputIsTerminal) {
    consoleInputStorage_ = console(true);
    consoleInput_ = consoleOutput_ = consoleInputStorage_.get();
  } else {
    consoleInputStorage_ = console(inputIsTerminal);
    // False holds here even where standard output is a terminal and only the input is redirected.
    consoleOutputStorage_ = console(false);
    consoleInput_ = consoleInputStorage_.get();
    consoleOutput_ = consoleOutputStorage_.get();
  }
}

ChannelTable::Entry& ChannelTable::FindInTable(std::int16_t channel) {
  Entry* entry = FindConnected(channel);
  if (entry == nullptr) ProgrammingError("a transfer on a channel that is not connected");
  return *entry;
}

// A hit also moves to the front of recent_, which Find tries first. With A and B there, finding C
// leaves C and A, finding B leaves B and A, and finding A changes nothing.
ChannelTable::Entry* ChannelTable::FindConnected(std::int16_t channel) {
  for (Entry& entry : entries_) {
    if (entry.connected() && entry.channel == channel) {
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
  if (channel == kConsoleInputChannel || channel == kConsoleOutputChannel) {
    ProgrammingError("an open of a console channel");
  }
  // Closing first lets a connected channel be opened again, even on the file it already has,
  // without a conflict with itself. The old connection is gone even if the new open then fails.
  CloseChannel(channel);
  // The cut comes before the trim, so leading blanks use up part of the permitted length.
  ReportName prepared(TrimBlanks(field.substr(0, kPreparedNameLength)));
  if (prepared.view().empty()) prepared = NameForBlankField(channel);
  std::string_view name = prepared.view();

  Entry* free = nullptr;
  for (Entry& entry : entries_) {
    if (!entry.connected()) {
      free = &entry;
      break;
    }
  }
  // Looked at only once the name is settled, so that the report can show it, and before anything
  // is connected, so that no file is created.
  if (free == nullptr) Operation{OperationKind::kOpen, name}.Fail(FailureCause::kChannelTableFull);
  // A device channel bears the device name alone, and its reports show that.
  std::optional<DeviceName> device = FindDeviceName(name, &name);
  const Operation opening{OperationKind::kOpen, name};
  try {
    // A refusal throws before the assignment, so the entry stays free. For the console the result
    // is null, and it is consoleName that makes the entry count as connected.
    free->connection = device ? ConnectDevice(*device, name, opening) : ConnectFile(name, opening);
    if (device == DeviceName::kConsole) free->consoleName = ReportName(name);
    free->channel = channel;
    ++OpeningsOf(*free);
  } catch (const std::bad_alloc&) {
    opening.Fail(FailureCause::kOutOfMemory);
  }
}

ReportName ChannelTable::NameForBlankField(std::int16_t channel) {
  const Operation opening{OperationKind::kOpen, ""};
  std::span<const char* const> arguments = platform_.Arguments();
  // One argument is used up for a blank field, even if it is blank itself; the prompt then follows
  // at once, and the next argument waits for the next blank field.
  if (argumentsTaken_ < arguments.size()) {
    std::string_view argument = arguments[argumentsTaken_++];
    ReportName name(TrimBlanks(argument.substr(0, kArgumentNameLength)));
    if (!name.view().empty()) return name;
  }
  // Ask straight on the standard streams; the console's line state stays as it is.
  const auto prompt = BlankNamePrompt(consoleOutput_->lineOpen(), channel);
  // Blank answers repeat the same question, with its leading line end if the console line was open
  // on entry; only a name or the end of the input leaves the loop.
  for (;;) {
    HandOver(platform_, platform_.StandardOutput(), prompt.view(), opening);
    Line line;
    if (!consoleInput_->NextStreamLine(&line, kPromptNameLength, opening)) {
      opening.Fail(FailureCause::kEndOfFile);
    }
    ReportName name(TrimBlanks(line.view()));
    if (!name.view().empty()) return name;
  }
}

std::unique_ptr<Connection> ChannelTable::ConnectDevice(DeviceName device, std::string_view name,
                                                        const Operation& opening) {
  // The console is found first under its own name, and the null device may serve
  // any number of channels.
  bool shared = device == DeviceName::kNull ||
                (device == DeviceName::kConsole && EqualIgnoringCase(name, kConsoleName));
  // CON and the null device skip this check. USER reaches the same console but does not skip it,
  // so a second channel on USER is refused.
  if (!shared) FailIfConnected(name, opening);
  auto stream = [&](Handle handle, OwnedHandle owned) {
    return std::make_unique<DeviceStream>(platform_, name,
                                          DeviceStream::Handles{handle, handle, std::move(owned)},
                                          false, false, deviceBufferSize_);
  };
  switch (device) {
    case DeviceName::kConsole:
      return nullptr;
    case DeviceName::kError:
      // No owned handle goes along, because the table did not open standard error and must not
      // close it.
      return stream(platform_.StandardError(), {});
    case DeviceName::kPrinter: {
      Handle handle = kNoHandle;
      PlatformError error = platform_.OpenDevice(Device::kPrinter, Access::kWriteOnly, &handle);
      if (error != 0) opening.Fail(OpenFailureCause(error));
      return stream(handle, Own(handle));
    }
    case DeviceName::kNull:
    case DeviceName::kSerial: {
      Device platformDevice = device == DeviceName::kNull ? Device::kNull : Device::kSerial;
      PlatformError error = 0;
      // Both directions are tried first, then reading, then writing; if all three fail, the error
      // of the last try is reported.
      for (Access access : {Access::kReadWrite, Access::kReadOnly, Access::kWriteOnly}) {
        Handle handle = kNoHandle;
        error = platform_.OpenDevice(platformDevice, access, &handle);
        if (error == 0) return stream(handle, Own(handle));
      }
      opening.Fail(OpenFailureCause(error));
    }
  }
  opening.Fail(FailureCause::kOpenRefused);
}

void ChannelTable::FailIfConnected(std::string_view name, const Operation& opening) {
  for (const Entry& entry : entries_) {
    if (entry.connected() && EqualIgnoringCase(entry.name(), name)) {
      opening.Fail(FailureCause::kAlreadyConnected);
    }
  }
}

std::unique_ptr<Connection> ChannelTable::ConnectFile(std::string_view name,
                                                      const Operation& opening) {
  FailIfConnected(name, opening);
  // Settled once, before a try can create the file, so that the three tries agree and the stream
  // learns whether the file was missing.
  bool create = !platform_.Exists(name);
  PlatformError error = 0;
  for (Access access : {Access::kReadWrite, Access::kReadOnly, Access::kWriteOnly}) {
    Handle opened = kNoHandle;
    error = platform_.Open(name, access, create, &opened);
    if (error != 0) continue;
    OwnedHandle handle = Own(opened);
    // Two names can be one file: opened twice, its first write would cut what the
    // other channel still reads. The handle closes as it goes.
    std::optional<FileIdentity> file;
    if (FileIdentity identity; platform_.IdentifyFile(opened, &identity)) {
      FailIfFileConnected(identity, opening);
      file = identity;
    }
    // Only an ordinary file is read in transfers of many blocks: a pipe or a device
    // may be shared with another reader, standard input among them, which must
    // find what the program's reads of single blocks would have left.
    std::size_t bufferSize = file ? fileBufferSize_ : std::min(fileBufferSize_, kFileBlockSize);
    return std::make_unique<FileStream>(platform_, name, std::move(handle), create, file,
                                        bufferSize);
  }
  opening.Fail(OpenFailureCause(error));
}

void ChannelTable::FailIfFileConnected(const FileIdentity& file, const Operation& opening) {
  for (const Entry& entry : entries_) {
    // Passes over free entries and channels on the console, neither of which has a connection of
    // its own.
    if (entry.connection == nullptr) continue;
    const FileIdentity* other = entry.connection->file();
    if (other != nullptr && *other == file) opening.Fail(FailureCause::kAlreadyConnected);
  }
}

void ChannelTable::CloseChannel(Channel channel) {
  if (channel.isDefault()) return;
  Entry* entry = FindConnected(channel.number());
  if (entry == nullptr) return;
  // The lines of a batch view the connection's buffer until the batch ends.
  if (entry->connection != nullptr && entry->connection->inBatch()) {
    ProgrammingError("a channel closed within a batch of its lines");
  }
  // Raised before the connection comes down, so that transfers set up earlier are out of date from
  // here on.
  ++OpeningsOf(*entry);
  if (entry->connection == nullptr) {
    // A channel on the console: its close ends the console line.
    entry->consoleName = ReportName();
    consoleOutput_->EndLine({OperationKind::kClose, consoleOutput_->name()});
    return;
  }
  entry->connection->Close();
  entry->connection.reset();
}

void ChannelTable::CloseAllChannels() {
  for (Entry& entry : entries_) {
    // CloseChannel looks the entry up again by number. That finds this one, since OpenChannel
    // closes a number before using it again and no two connected entries share one.
    if (entry.connected()) CloseChannel(entry.channel);
  }
  // Null if StartChannels has not run.
  if (consoleOutput_ != nullptr) consoleOutput_->EndLine({OperationKind::kClose, "CON"});
}

}  // namespace textio
