// SPDX-License-Identifier: MIT
// texchange with an allocator that fails on request, for the allocation-fault
// tests. TEXCHANGE_FAILING_ALLOCATION=N fails the Nth allocation made from the
// start of main; with TEXCHANGE_FAILING_FOR_GOOD set, every later one fails too.
// TEXCHANGE_ALLOCATION_COUNT=PATH writes the number of allocations made to PATH.
// A handle that the program opened and left open is reported on standard error.

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "convert/dialogue.h"
#include "textio/platform.h"
#include "textio/text_io.h"

namespace {

// Replaces the global operator new and delete with forms built on malloc and free, which count
// allocations while `armed` is set and fail the chosen ones. main reads the settings, arms the
// counter, runs the conversion dialogue and disarms it again. It then compares the open handles
// with those noted before the run and writes out the count.
bool armed = false;
// Includes the requests that were made to fail.
long allocationCount = 0;
// Counted from 1; 0 lets every allocation through.
long failingAllocation = 0;
bool failingForGood = false;

// Counts an allocation; false when it is to fail.
bool Allowed() {
  // Allocations outside the armed stretch, such as those before main, neither count nor fail.
  if (!armed) return true;
  ++allocationCount;
  if (failingAllocation == 0) return true;
  // With 3 as the failing number, 1 and 2 pass either way; 4 passes only when the failure is not
  // for good.
  return failingForGood ? allocationCount < failingAllocation
                        : allocationCount != failingAllocation;
}

void* Allocate(std::size_t size) {
  // malloc may return null for size 0, which would be taken for a failure here, so one byte is
  // asked for instead.
  void* memory = Allowed() ? std::malloc(size == 0 ? 1 : size) : nullptr;
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  auto align = static_cast<std::size_t>(alignment);
  // The size is rounded up to a multiple of the alignment: 40 bytes at alignment 32 become 64.
  void* memory =
      Allowed() ? std::aligned_alloc(align, (size + align - 1) / align * align) : nullptr;
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // This form must not throw, so the failure becomes a null pointer.
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
// Memory from malloc and from aligned_alloc both goes back through free, so every form of delete
// can do the same.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }

constexpr int kHandlesLookedAt = 64;

int main(int argc, char** argv) {
  bool openAtStart[kHandlesLookedAt] = {};
  // Handles 0 to 2 are the standard streams; others already open here were inherited and must not
  // be reported later.
  for (int fd = 3; fd < kHandlesLookedAt; ++fd) openAtStart[fd] = fcntl(fd, F_GETFD) != -1;
  if (const char* failing = std::getenv("TEXCHANGE_FAILING_ALLOCATION")) {
    failingAllocation = std::atol(failing);
  }
  failingForGood = std::getenv("TEXCHANGE_FAILING_FOR_GOOD") != nullptr;
  // Set before `io` is built, so allocations made in its construction count too.
  armed = true;
  textio::TextIo io(textio::SystemPlatform(argc, argv));
  int status = io.Run([&] { convert::ConversionDialogue(io, TEXCHANGE_CONTACT); });
  armed = false;

  // `io` still exists here, so a handle that only its destruction would close is reported as well.
  for (int fd = 3; fd < kHandlesLookedAt; ++fd) {
    if (!openAtStart[fd] && fcntl(fd, F_GETFD) != -1) {
      std::fprintf(stderr, "handle %d is still open\n", fd);
    }
  }
  if (const char* path = std::getenv("TEXCHANGE_ALLOCATION_COUNT")) {
    if (std::FILE* file = std::fopen(path, "w")) {
      std::fprintf(file, "%ld\n", allocationCount);
      std::fclose(file);
    }
  }
  return status;
}
