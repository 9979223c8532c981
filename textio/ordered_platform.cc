// SPDX-License-Identifier: MIT
#include "textio/ordered_platform.h"

namespace textio {

// Forwards each platform call to `behind_`, but first lets the output in `last_` hand over what it
// owes. A throw from that step leaves the method before the forwarded call is made. `GatheringNow`
// is the slow path of `Gathering`, taken when the output changes: `last_` moves to the new output
// only after the old one's hand-over succeeds, so after a throw the next `Gathering` of the new
// output comes here again.
void OrderedPlatform::GatheringNow(GatheringOutput& output) {
  HandOverDueBlocks();
  last_ = &output;
}

bool OrderedPlatform::Exists(std::string_view name) {
  HandOverDueBlocks();
  return behind_.Exists(name);
}

PlatformError OrderedPlatform::Open(std::string_view name, Access access, bool create,
                                    Handle* handle) {
  // If this throws, nothing has been opened and `*handle` is as the caller left it.
  HandOverDueBlocks();
  return behind_.Open(name, access, create, handle);
}

bool OrderedPlatform::IdentifyFile(Handle handle, FileIdentity* identity) {
  HandOverDueBlocks();
  return behind_.IdentifyFile(handle, identity);
}

PlatformError OrderedPlatform::OpenDevice(Device device, Access access, Handle* handle) {
  HandOverDueBlocks();
  return behind_.OpenDevice(device, access, handle);
}

Transfer OrderedPlatform::Read(Handle handle, char* buffer, std::size_t size) {
  HandOverDueBlocks();
  return behind_.Read(handle, buffer, size);
}

Transfer OrderedPlatform::Write(Handle handle, const char* data, std::size_t size) {
  // An output must not send its own blocks through here: while it is `last_`, this line would
  // enter its hand-over again.
  HandOverDueBlocks();
  return behind_.Write(handle, data, size);
}

PlatformError OrderedPlatform::Truncate(Handle handle, std::int64_t length) {
  HandOverDueBlocks();
  return behind_.Truncate(handle, length);
}

PlatformError OrderedPlatform::Sync(Handle handle) {
  HandOverDueBlocks();
  return behind_.Sync(handle);
}

PlatformError OrderedPlatform::Close(Handle handle) {
  // On a throw the handle is still open and still the caller's to close. Bytes not yet due stay
  // gathered: of 2049 bytes in blocks of 1024, 2048 go and one remains.
  HandOverDueBlocks();
  return behind_.Close(handle);
}

Handle OrderedPlatform::StandardInput() {
  HandOverDueBlocks();
  return behind_.StandardInput();
}

Handle OrderedPlatform::StandardOutput() {
  HandOverDueBlocks();
  return behind_.StandardOutput();
}

Handle OrderedPlatform::StandardError() {
  HandOverDueBlocks();
  return behind_.StandardError();
}

bool OrderedPlatform::IsTerminal(Handle handle) {
  HandOverDueBlocks();
  return behind_.IsTerminal(handle);
}

PlatformError OrderedPlatform::Replace(std::string_view from, std::string_view to) {
  HandOverDueBlocks();
  return behind_.Replace(from, to);
}

PlatformError OrderedPlatform::Remove(std::string_view name) {
  HandOverDueBlocks();
  return behind_.Remove(name);
}

PlatformError OrderedPlatform::MakeFolder(std::string_view name) {
  HandOverDueBlocks();
  return behind_.MakeFolder(name);
}

std::string_view OrderedPlatform::ErrorText(PlatformError error) {
  // Even a lookup of text can therefore write, and can throw instead of returning.
  HandOverDueBlocks();
  return behind_.ErrorText(error);
}

void OrderedPlatform::RemoveOnInterrupt(std::string_view name) {
  HandOverDueBlocks();
  behind_.RemoveOnInterrupt(name);
}

std::string_view OrderedPlatform::ProgramFolder() {
  HandOverDueBlocks();
  return behind_.ProgramFolder();
}

std::span<const char* const> OrderedPlatform::Arguments() {
  HandOverDueBlocks();
  return behind_.Arguments();
}

}  // namespace textio
