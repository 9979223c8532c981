// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_ORDERED_PLATFORM_H_
#define TEXCHANGE_TEXTIO_ORDERED_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "textio/platform.h"

namespace textio {

// An output that gathers its bytes for transfers of many blocks. A writer of single
// blocks hands each block over as soon as it is full and another byte follows; a
// gathered block that such a writer would have handed over by now is due.
class GatheringOutput {
 public:
  // Hands over every due block through the platform behind the door, or throws
  // the failure of that hand-over; the gathered bytes of the output that failed
  // are then dropped, so nothing is due after it either way.
  virtual void HandOverDueBlocks() = 0;

 protected:
  ~GatheringOutput() = default;
};

// The one door of the channels to the platform. Before every call it has the
// output that took the last bytes hand over its due blocks, then it makes the
// call behind it, so that what can be seen and what can fail comes in the order
// of a writer of single blocks, whatever path made the call.
//
// An output's own hand-over of its bytes goes to the platform behind the door,
// after `Gathering`. A call through the door may throw the failure of a hand-over
// that comes first: its caller must owe what it owed before until the call
// returns.
class OrderedPlatform final : public Platform {
 public:
  explicit OrderedPlatform(Platform& behind) : behind_(behind) {}
  OrderedPlatform(const OrderedPlatform&) = delete;
  OrderedPlatform& operator=(const OrderedPlatform&) = delete;

  // The platform behind the door, for an output's own hand-over.
  Platform& behind() { return behind_; }

  // To be called before `output` takes bytes or hands them over: when another
  // output took the last ones, its due blocks go first, as they would have gone
  // before these bytes could be written. Only the output that took the last bytes
  // can hold due blocks.
  void Gathering(GatheringOutput& output) {
    if (&output != last_) GatheringNow(output);
  }
  // To be called when `output` goes.
  void Leaving(const GatheringOutput& output) {
    if (&output == last_) last_ = nullptr;
  }

  // Hands over the due blocks, or throws the failure of that hand-over.
  void HandOverDueBlocks() {
    if (last_ != nullptr) last_->HandOverDueBlocks();
  }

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
  [[gnu::noinline]] void GatheringNow(GatheringOutput& output);

  Platform& behind_;
  GatheringOutput* last_ = nullptr;  // the output that took the last bytes
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_ORDERED_PLATFORM_H_
