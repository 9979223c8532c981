#ifndef TEXCHANGE_TEXTIO_PLATFORM_POSIX_H_
#define TEXCHANGE_TEXTIO_PLATFORM_POSIX_H_

#include <string>
#include <vector>

#include "textio/platform.h"

namespace textio {

// The platform on POSIX file descriptors. Constructing it makes writes to a closed
// pipe fail with EPIPE instead of ending the process.
class PosixPlatform : public Platform {
 public:
  PosixPlatform(int argc, char** argv);

  bool Exists(const std::string& name) override;
  PlatformError Open(const std::string& name, Access access, bool create, Handle* handle) override;
  PlatformError OpenDevice(Device device, Access access, Handle* handle) override;
  Transfer Read(Handle handle, char* buffer, std::size_t size) override;
  Transfer Write(Handle handle, const char* data, std::size_t size) override;
  PlatformError Truncate(Handle handle, std::int64_t length) override;
  PlatformError Close(Handle handle) override;
  Handle StandardInput() override;
  Handle StandardOutput() override;
  Handle StandardError() override;
  bool IsTerminal(Handle handle) override;
  const std::vector<std::string>& Arguments() override;

 private:
  std::vector<std::string> arguments_;
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_PLATFORM_POSIX_H_
