// SPDX-License-Identifier: MIT
// Runs the program's dialogue, as texchange does on its standard streams, and
// records every read and write it hands the platform, with its size, in TRACE
// (bench/transfer_trace.h), for replay_transfers to make again with nothing
// between them.
//
// Usage: record_transfers TRACE     (standard input and output as for texchange)

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/transfer_trace.h"
#include "convert/dialogue.h"
#include "textio/platform.h"
#include "textio/text_io.h"

namespace {

// The system's platform, with every read and write recorded.
class RecordingPlatform : public textio::Platform {
 public:
  // Keeps a reference only, so `system` must outlive this object. Calls go on to it unchanged;
  // what is added here is the bookkeeping in Open, Read, Write and Close.
  explicit RecordingPlatform(textio::Platform& system) : system_(system) {}

  bool Exists(std::string_view name) override { return system_.Exists(name); }
  textio::PlatformError Open(std::string_view name, textio::Access access, bool create,
                             textio::Handle* handle) override {
    textio::PlatformError error = system_.Open(name, access, create, handle);
    // Only a successful open enters its name, so the trace lists no file that the run failed to
    // open. A handle value seen before simply gets its new target.
    if (error == 0) targets_[*handle] = Target(std::string(name));
    return error;
  }
  bool IdentifyFile(textio::Handle handle, textio::FileIdentity* identity) override {
    return system_.IdentifyFile(handle, identity);
  }
  textio::PlatformError OpenDevice(textio::Device device, textio::Access access,
                                   textio::Handle* handle) override {
    // The handle is not entered in targets_, which is how Record knows a device and leaves its
    // transfers out.
    return system_.OpenDevice(device, access, handle);
  }
  textio::Transfer Read(textio::Handle handle, char* buffer, std::size_t size) override {
    // Recorded before the call and with the size asked for, so a read that comes back short or
    // fails has its record too.
    Record(false, handle, size);
    return system_.Read(handle, buffer, size);
  }
  textio::Transfer Write(textio::Handle handle, const char* data, std::size_t size) override {
    Record(true, handle, size);
    return system_.Write(handle, data, size);
  }
  textio::PlatformError Sync(textio::Handle handle) override { return system_.Sync(handle); }
  textio::PlatformError Truncate(textio::Handle handle, std::int64_t length) override {
    return system_.Truncate(handle, length);
  }
  textio::PlatformError Close(textio::Handle handle) override {
    // The system may give the same handle value out again, even for a device, whose transfers
    // would then count as this file's. The name stays in names_, so its number holds for a later
    // open.
    targets_.erase(handle);
    return system_.Close(handle);
  }
  textio::Handle StandardInput() override { return system_.StandardInput(); }
  textio::Handle StandardOutput() override { return system_.StandardOutput(); }
  textio::Handle StandardError() override { return system_.StandardError(); }
  bool IsTerminal(textio::Handle handle) override { return system_.IsTerminal(handle); }
  textio::PlatformError Replace(std::string_view from, std::string_view to) override {
    return system_.Replace(from, to);
  }
  textio::PlatformError Remove(std::string_view name) override { return system_.Remove(name); }
  textio::PlatformError MakeFolder(std::string_view name) override {
    return system_.MakeFolder(name);
  }
  std::string_view ErrorText(textio::PlatformError error) override {
    return system_.ErrorText(error);
  }
  void RemoveOnInterrupt(std::string_view name) override { system_.RemoveOnInterrupt(name); }
  std::string_view ProgramFolder() override { return system_.ProgramFolder(); }
  std::span<const char* const> Arguments() override { return system_.Arguments(); }

  // Writes the trace to `path`; false when it cannot.
  bool Save(const char* path) const {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    // The size + 1 takes in the 0x00 byte that ends c_str(): "ab" is written as three bytes.
    for (const std::string& name : names_) std::fwrite(name.c_str(), 1, name.size() + 1, file);
    std::fputc(0, file);
    // The records go out as they lie in memory, so the replay must be built with the same struct
    // layout and byte order.
    std::fwrite(records_.data(), sizeof(bench::TransferRecord), records_.size(), file);
    // Closing writes out what stdio still buffers, so a full disk may show only here.
    return std::fclose(file) == 0;
  }

 private:
  // The target of the trace that `name` is, the same one each time it is opened.
  std::uint8_t Target(const std::string& name) {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (names_[i] == name) return static_cast<std::uint8_t>(bench::kFirstNamedTarget + i);
    }
    names_.push_back(name);
    // The new name is already counted: the first gives 3 + 1 - 1 = 3, the second 4.
    return static_cast<std::uint8_t>(bench::kFirstNamedTarget + names_.size() - 1);
  }

  void Record(bool write, textio::Handle handle, std::size_t size) {
    // Stays 0 when the handle is standard input, the one case that no branch below handles.
    std::uint8_t target = 0;
    if (handle == system_.StandardOutput()) {
      target = 1;
    } else if (handle == system_.StandardError()) {
      target = 2;
    } else if (handle != system_.StandardInput()) {
      auto found = targets_.find(handle);
      if (found == targets_.end()) return;  // a device: no file of the trace
      target = found->second;
    }
    records_.push_back({write, target, 0, static_cast<std::uint32_t>(size)});
  }

  textio::Platform& system_;
  // The targets of the named files open now, by handle.
  std::map<textio::Handle, std::uint8_t> targets_;
  // Name i has target kFirstNamedTarget + i, so names are only ever appended.
  std::vector<std::string> names_;
  std::vector<bench::TransferRecord> records_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: record_transfers TRACE\n");
    return 2;
  }
  // The count of 1 leaves the TRACE argument out of what the platform is given.
  RecordingPlatform platform(textio::SystemPlatform(1, argv));
  textio::TextIo io(platform);
  int status = io.Run([&] { convert::ConversionDialogue(io, TEXCHANGE_CONTACT); });
  // Saved whatever status the dialogue ended with; a trace that cannot be written replaces that
  // status with 1.
  if (!platform.Save(argv[1])) {
    std::fprintf(stderr, "record_transfers: cannot write %s\n", argv[1]);
    return 1;
  }
  return status;
}
