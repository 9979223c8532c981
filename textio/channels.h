// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_CHANNELS_H_
#define TEXCHANGE_TEXTIO_CHANNELS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "textio/failure.h"
#include "textio/platform.h"

namespace textio {

// A channel number, or the default console channel, which is no number.
class Channel {
 public:
  constexpr Channel(std::int16_t number) : number_(number), isDefault_(false) {}
  static constexpr Channel DefaultConsole() { return Channel(); }

  constexpr bool isDefault() const { return isDefault_; }
  constexpr std::int16_t number() const { return number_; }

 private:
  constexpr Channel() : number_(0), isDefault_(true) {}
  std::int16_t number_;
  bool isDefault_;
};

inline constexpr Channel kDefaultConsole = Channel::DefaultConsole();
// Channels that are never opened: reads on the first and writes on the second reach
// the console, as on the default console channel.
inline constexpr std::int16_t kConsoleInputChannel = 5;
inline constexpr std::int16_t kConsoleOutputChannel = 6;

inline constexpr std::size_t kFileBufferSize = 1024;
inline constexpr std::size_t kDeviceBufferSize = 132;
inline constexpr int kChannelTableSize = 20;
// An open uses at most this many characters of the name field it is given.
inline constexpr std::size_t kNameLength = 81;

enum class ConnectionKind { kFile, kDevice };

// The state of one connected channel, or of a console connection. It owns its
// buffer and, where it opened one, its platform handle, which it closes on
// destruction if the handle is still open.
struct Connection {
  Connection(Platform& platform, std::string name, ConnectionKind kind, std::size_t bufferSize);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Platform& platform;
  std::string name;
  ConnectionKind kind;
  Handle readHandle = -1;
  Handle writeHandle = -1;
  bool ownsHandle = false;           // the handle was opened for this connection
  bool console = false;              // opened on CON or USER: transfers reach the console
  bool terminal = false;             // reads take one typed line from a terminal
  bool ctrlZEndsInput = false;       // a line ending in 0x1A is the end of the input
  std::optional<FileIdentity> file;  // set for an ordinary file
  std::unique_ptr<char[]> buffer;
  std::size_t bufferSize;
  std::size_t readPosition = 0;
  std::size_t validCount = 0;
  std::size_t pendingCount = 0;
  std::int64_t filePosition = 0;
  // A file channel's last transfer was a write (a new file counts as written).
  // For a device, whether the last record shown still waits for its line end.
  bool writtenLast = false;
};

class LineIo;

enum class Direction { kRead, kWrite, kClose };

// The numbered channels and the console connections.
class ChannelTable {
 public:
  ChannelTable(Platform& platform, FailureBoundary& boundary, LineIo& lineIo);

  // Makes the console connections: one shared connection when standard input and
  // standard output are both terminals, one for each otherwise.
  void StartChannels();

  // Connects `channel` to the file or device that `field` names: its first 81
  // characters without leading and trailing blanks. A missing file is created
  // empty; an existing one is left untouched. Raises the failure on refusal.
  void OpenChannel(std::int16_t channel, std::string_view field);

  // Hands the channel's pending output to the platform, closes what it opened and
  // frees it. A channel that is not connected is ignored.
  void CloseChannel(Channel channel);

  // Closes every connected channel in table order, then ends the console line.
  void CloseAllChannels();

  // The connection that a transfer in `direction` on `channel` uses. The channel
  // must be the console or connected.
  Connection& Resolve(Channel channel, Direction direction);

 private:
  struct Entry {
    std::int16_t channel = 0;
    std::unique_ptr<Connection> connection;
  };

  Entry* Find(std::int16_t channel);
  std::string NameForBlankField(std::int16_t channel);
  std::unique_ptr<Connection> Connect(std::string_view name);
  std::unique_ptr<Connection> ConnectFile(const std::string& name);
  // Raises AlreadyConnected when a connected channel bears `name`, letter case aside.
  void RaiseIfConnected(std::string_view name);
  // Raises AlreadyConnected when a connected channel is open on the ordinary file
  // that `file` identifies, under whatever name.
  void RaiseIfFileConnected(const FileIdentity& file);

  Platform& platform_;
  FailureBoundary& boundary_;
  LineIo& lineIo_;
  std::unique_ptr<Connection> consoleInputStorage_;
  std::unique_ptr<Connection> consoleOutputStorage_;
  Connection* consoleInput_ = nullptr;
  Connection* consoleOutput_ = nullptr;
  std::array<Entry, kChannelTableSize> entries_;
  std::array<Entry*, 2> recent_ = {&entries_[0], &entries_[1]};
  std::size_t argumentsTaken_ = 0;
  std::string openName_;  // the name that the running open shows in a report
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_CHANNELS_H_
