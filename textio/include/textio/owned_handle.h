// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_OWNED_HANDLE_H_
#define TEXCHANGE_TEXTIO_OWNED_HANDLE_H_

#include <utility>

#include "textio/platform.h"

namespace textio {

// A platform handle that this object opened and closes: moved, never copied. A
// handle still open when the object goes is closed without a report.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  OwnedHandle(Platform& platform, Handle handle) : platform_(&platform), handle_(handle) {}
  OwnedHandle(OwnedHandle&& other) noexcept
      : platform_(other.platform_), handle_(std::exchange(other.handle_, kNoHandle)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      Close();
      platform_ = other.platform_;
      handle_ = std::exchange(other.handle_, kNoHandle);
    }
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { Close(); }

  Handle get() const { return handle_; }

  // Closes the handle and returns the platform's error; the handle is released
  // whatever the result, so a close is never repeated.
  PlatformError Close() {
    if (handle_ == kNoHandle) return 0;
    return platform_->Close(std::exchange(handle_, kNoHandle));
  }

 private:
  Platform* platform_ = nullptr;
  Handle handle_ = kNoHandle;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_OWNED_HANDLE_H_
