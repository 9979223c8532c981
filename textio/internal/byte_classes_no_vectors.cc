// SPDX-License-Identifier: MIT
// The vector forms of a build for a processor that this one knows none for: none,
// so the plain form, a byte at a time, is the one it runs.
#include "textio/internal/byte_classes.h"

namespace textio::internal {

std::span<const ClassifyForm> VectorForms() { return {}; }

}  // namespace textio::internal
