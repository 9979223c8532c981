// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_INTERNAL_BYTE_CLASSES_X86_H_
#define TEXCHANGE_TEXTIO_INTERNAL_BYTE_CLASSES_X86_H_

#include <cstddef>

#include "textio/internal/byte_classes.h"

namespace textio::internal {

// The forms of ClassifyBytes for x86-64 processors: in 16-byte SSE2 vectors, which
// every one has, and in 32-byte AVX2 vectors, which only some have.
void ClassifyBytesSse2(const char* bytes, std::size_t count, const ClassTable& table,
                       ByteMasks masks);
std::size_t ListLineFeedsSse2(ByteMasks masks, ListCursor& cursor, std::size_t endBlock,
                              LineFeedList list);
void ClassifyBytesAvx2(const char* bytes, std::size_t count, const ClassTable& table,
                       ByteMasks masks);
std::size_t ListLineFeedsAvx2(ByteMasks masks, ListCursor& cursor, std::size_t endBlock,
                              LineFeedList list);

}  // namespace textio::internal

#endif  // TEXCHANGE_TEXTIO_INTERNAL_BYTE_CLASSES_X86_H_
