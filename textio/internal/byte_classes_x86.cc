// SPDX-License-Identifier: MIT
// The vector forms of the classification on x86-64, and whether the processor
// running the program has each.
#include "textio/internal/byte_classes_x86.h"

#include "textio/internal/byte_classes.h"

namespace textio::internal {
namespace {

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}

constexpr ClassifyForm kForms[] = {
    {"sse2", ClassifyBytesSse2, ListLineFeedsSse2, AlwaysAvailable},
    {"avx2", ClassifyBytesAvx2, ListLineFeedsAvx2, HasAvx2},
};
static_assert(std::size(kForms) <= kMostVectorForms);

}  // namespace

std::span<const ClassifyForm> VectorForms() { return kForms; }

}  // namespace textio::internal
