// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_CHANNELS_H_
#define TEXCHANGE_TEXTIO_CHANNELS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "textio/channel.h"
#include "textio/connection.h"
#include "textio/device_names.h"
#include "textio/device_stream.h"
#include "textio/failure.h"
#include "textio/ordered_platform.h"
#include "textio/owned_handle.h"
#include "textio/platform.h"

namespace textio {

// An open uses at most this many characters of the name field it is given.
inline constexpr std::size_t kPreparedNameLength = kLongestName;

enum class Direction { kRead, kWrite };

// The numbered channels and the console connections. Channels are opened by name
// on files and devices; each open channel owns its connection. Every platform
// call of the table and its connections goes through one door.
class ChannelTable final {
 public:
  // Buffers hold `fileBufferSize` bytes for an ordinary file, at most
  // kFileBlockSize or a whole number of such blocks, and no more than one block for
  // another file, and `deviceBufferSize` for a device or the console. `door` must
  // outlive the table, as must `openings`, which the table counts its openings and
  // closes in.
  ChannelTable(OrderedPlatform& door, std::size_t fileBufferSize, std::size_t deviceBufferSize,
               OpeningCounts& openings);
  ChannelTable(const ChannelTable&) = delete;
  ChannelTable& operator=(const ChannelTable&) = delete;

  // Makes the console connections: one shared connection when standard input and
  // standard output are both terminals, one for each otherwise.
  void StartChannels();

  // Connects `channel` to the file or device that `field` names: its first 81
  // characters without leading and trailing blanks. A missing file is created
  // empty; an existing one is left untouched. Throws the failure on refusal. The
  // console channels 5 and 6, which no transfer takes to a channel of the table,
  // are a programming error.
  void OpenChannel(std::int16_t channel, std::string_view field);

  // Hands the channel's pending output to the platform, closes what it opened and
  // frees it. A channel that is not connected is ignored.
  void CloseChannel(Channel channel);

  // Closes every connected channel in table order, then ends the console line.
  void CloseAllChannels();

  // The connection that a transfer in `direction` on `channel` uses. The channel
  // must be the console or connected.
  Connection& Resolve(Channel channel, Direction direction) {
    if (!channel.isDefault() && channel.number() != kConsoleInputChannel &&
        channel.number() != kConsoleOutputChannel) {
      Entry& entry = Find(channel.number());
      if (entry.connection != nullptr) return *entry.connection;
    }
    return direction == Direction::kRead ? *consoleInput_ : *consoleOutput_;
  }

  // The count of the openings and closes of what `channel` reaches, which changes
  // at each of them; the console's changes at none. The channel must be the
  // console or connected.
  const std::uint64_t& Openings(Channel channel) {
    if (!channel.isDefault() && channel.number() != kConsoleInputChannel &&
        channel.number() != kConsoleOutputChannel) {
      return OpeningsOf(Find(channel.number()));
    }
    return openings_.back();
  }

 private:
  // A channel: connected to a file or device of its own, or opened on CON or USER,
  // when its transfers use the console connections and only its name is its own.
  struct Entry {
    std::int16_t channel = 0;
    std::unique_ptr<Connection> connection;
    ReportName consoleName;  // empty unless the channel is on the console

    bool connected() const { return connection != nullptr || !consoleName.view().empty(); }
    std::string_view name() const {
      return connection != nullptr ? connection->name() : consoleName.view();
    }
  };

  std::uint64_t& OpeningsOf(const Entry& entry) {
    return openings_[static_cast<std::size_t>(&entry - entries_.data())];
  }

  Entry& Find(std::int16_t channel) {
    // Transfers come in runs on one or two channels: try the last two found first.
    for (Entry* recent : recent_) {
      if (recent->channel == channel && recent->connected()) return *recent;
    }
    return FindInTable(channel);
  }
  Entry& FindInTable(std::int16_t channel);
  Entry* FindConnected(std::int16_t channel);
  // The name to open for a field that is blank: the next command-line argument
  // that is not, or else a name asked for on the console.
  ReportName NameForBlankField(std::int16_t channel);
  // The connection of a device channel; none for the console, whose own
  // connections the channel uses.
  std::unique_ptr<Connection> ConnectDevice(DeviceName device, std::string_view name,
                                            const Operation& opening);
  std::unique_ptr<Connection> ConnectFile(std::string_view name, const Operation& opening);
  // The handle `handle`, owned, closed behind the door: its close may come from a
  // destructor, which must not throw, and each stream's Close hands over what is
  // due before it gives its handle up.
  OwnedHandle Own(Handle handle) { return OwnedHandle(platform_.behind(), handle); }
  // Fails with AlreadyConnected when a connected channel bears `name`, letter case
  // aside.
  void FailIfConnected(std::string_view name, const Operation& opening);
  // Fails with AlreadyConnected when a connected channel is open on the ordinary
  // file that `file` identifies, under whatever name.
  void FailIfFileConnected(const FileIdentity& file, const Operation& opening);

  OrderedPlatform& platform_;
  std::size_t fileBufferSize_;
  std::size_t deviceBufferSize_;
  std::unique_ptr<DeviceStream> consoleInputStorage_;
  std::unique_ptr<DeviceStream> consoleOutputStorage_;
  DeviceStream* consoleInput_ = nullptr;
  DeviceStream* consoleOutput_ = nullptr;
  std::array<Entry, kChannelTableSize> entries_;
  OpeningCounts& openings_;
  std::array<Entry*, 2> recent_ = {&entries_[0], &entries_[1]};
  std::size_t argumentsTaken_ = 0;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_CHANNELS_H_
