// SPDX-License-Identifier: MIT
// The classification where the build knows no vector form: the plain one.
#include "textio/internal/byte_classes.h"

namespace textio::internal {
namespace {

bool Always() { return true; }

constexpr ClassifyForm kForms[] = {{"plain", ClassifyBytesPlain, Always}};

}  // namespace

void ClassifyBytes(const char* bytes, std::size_t count, ByteMasks masks) {
  ClassifyBytesPlain(bytes, count, masks);
}

std::span<const ClassifyForm> ClassifyForms() { return kForms; }

}  // namespace textio::internal
