// SPDX-License-Identifier: MIT
// The choice of the classification on x86-64: the widest vectors the processor
// has, asked of it once as the program starts.
#include "textio/internal/byte_classes_x86.h"

#include "textio/internal/byte_classes.h"

namespace textio::internal {
namespace {

bool Always() { return true; }
bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

constexpr ClassifyForm kForms[] = {
    {"plain", ClassifyBytesPlain, Always},
    {"sse2", ClassifyBytesSse2, Always},
    {"avx2", ClassifyBytesAvx2, HasAvx2},
};

const auto kChosen = HasAvx2() ? ClassifyBytesAvx2 : ClassifyBytesSse2;

}  // namespace

void ClassifyBytes(const char* bytes, std::size_t count, ByteMasks masks) {
  kChosen(bytes, count, masks);
}

std::span<const ClassifyForm> ClassifyForms() { return kForms; }

}  // namespace textio::internal
