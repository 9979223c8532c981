// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_CHANNEL_H_
#define TEXCHANGE_TEXTIO_CHANNEL_H_

#include <array>
#include <cstddef>
#include <cstdint>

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

// At most this many channels are connected at once.
inline constexpr std::size_t kChannelTableSize = 20;
// The count of the openings and closes of each entry of the channel table, and of
// the console last, which a run of transfers on a channel checks: each changes at
// every open and close of its entry and at the end of every run.
using OpeningCounts = std::array<std::uint64_t, kChannelTableSize + 1>;

// A file channel's bytes are counted in blocks of this size: a block is written
// once it is full and another byte follows, the last part at the close, and where
// a transfer fails is told in blocks.
inline constexpr std::size_t kFileBlockSize = 1024;
// A file channel's buffer: each of its transfers moves this many blocks at most.
inline constexpr std::size_t kFileBufferSize = 256 * kFileBlockSize;
// The longest line that may be typed at a terminal; a longer one is refused.
inline constexpr std::size_t kLongestTypedLine = 130;
// The buffer of a device channel or the console, one block: it holds a longest
// typed line and its line end, which counts as its two bytes even where a
// terminal ends the line with a line feed alone.
inline constexpr std::size_t kDeviceBufferSize = kLongestTypedLine + 2;

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_CHANNEL_H_
