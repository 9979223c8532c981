// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_INTERNAL_BYTE_CLASSES_H_
#define TEXCHANGE_TEXTIO_INTERNAL_BYTE_CLASSES_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace textio::internal {

// A text is classified in blocks of 64 bytes: bit j of a block's mask stands for
// byte j of the block.
inline constexpr std::size_t kBlockBytes = 64;

// The number of blocks that `count` bytes take.
constexpr std::size_t BlockCount(std::size_t count) {
  return (count + kBlockBytes - 1) / kBlockBytes;
}

// One mask for each block of a text.
struct ByteMasks {
  std::uint64_t* lineEnds;   // line feeds and carriage returns
  std::uint64_t* highBytes;  // the bytes above 0x7F
};

// Classifies the `count` bytes at `bytes` into BlockCount(count) masks of each
// kind, in one pass; the bits after the last byte are clear. It runs
// ChosenClassifyForm(), so it may be called at any time, while the program's
// statics are made too.
void ClassifyBytes(const char* bytes, std::size_t count, ByteMasks masks);

// Classifies `count` bytes as ClassifyBytes does, a block at a time:
// `classifyBlock(block, masks, index)` sets the masks of block `index` from the 64
// bytes at `block`. The last part of a block is classified from a copy, with zero
// bytes, which belong to no class, after it. Each form passes a block function of
// its own file, so that each instantiation is compiled for its own instruction set
// and none stands in for another.
template <auto classifyBlock>
void ClassifyEachBlock(const char* bytes, std::size_t count, ByteMasks masks) {
  std::size_t whole = count / kBlockBytes;
  for (std::size_t block = 0; block < whole; ++block) {
    classifyBlock(bytes + block * kBlockBytes, masks, block);
  }
  if (std::size_t rest = count % kBlockBytes; rest != 0) {
    char last[kBlockBytes] = {};
    std::memcpy(last, bytes + whole * kBlockBytes, rest);
    classifyBlock(last, masks, whole);
  }
}

// One form of ClassifyBytes, for an instruction set or none.
struct ClassifyForm {
  const char* name;
  void (*classify)(const char* bytes, std::size_t count, ByteMasks masks);
  bool (*available)();  // whether the processor running the program has it
};

// The `available` of a form that every processor of the build's kind has.
bool AlwaysAvailable();

// The most vector forms a build has: SSE2 and AVX2 on x86-64.
inline constexpr std::size_t kMostVectorForms = 2;

// The vector forms of this build, narrowest first: byte_classes_x86.cc gives those
// of x86-64, byte_classes_no_vectors.cc none for any other processor.
std::span<const ClassifyForm> VectorForms();

// Every form of this build, the plain one first and then the vector forms: each
// gives the same masks.
std::span<const ClassifyForm> ClassifyForms();

// The form that ClassifyBytes runs, chosen on its first use: the one the build is
// configured to force (TEXCHANGE_CLASSIFY_FORM, for the tests), or else the last
// of ClassifyForms() that the processor has, the widest. A forced form that the
// build or the processor lacks is a programming error: the program is aborted.
const ClassifyForm& ChosenClassifyForm();

// The plain form, a byte at a time, which every build has (byte_classes_plain.cc).
void ClassifyBytesPlain(const char* bytes, std::size_t count, ByteMasks masks);

// Gives the marked bytes of `count` bytes of a classified text, from its byte
// `first` on, in order, each once: their positions counted from `first`, and then
// positions at or past `count`. The masks must cover those bytes and outlive the
// walk.
class MarkWalker {
 public:
  MarkWalker() = default;
  MarkWalker(const std::uint64_t* masks, std::size_t first, std::size_t count)
      : mask_(masks + first / kBlockBytes), base_(0 - first % kBlockBytes), count_(count) {
    if (count > 0) bits_ = *mask_ & (~std::uint64_t{0} << (first % kBlockBytes));
  }

  // The next marked position, or one at or past the count once every one has
  // been given.
  std::size_t Next() {
    while (bits_ == 0) {
      // base_ wraps below 0 for the first block, and comes back above it.
      base_ += kBlockBytes;
      if (base_ >= count_) return base_;
      bits_ = *++mask_;
    }
    std::size_t found = base_ + static_cast<std::size_t>(std::countr_zero(bits_));
    bits_ &= bits_ - 1;
    return found;
  }

 private:
  const std::uint64_t* mask_ = nullptr;  // of the current block
  std::size_t base_ = 0;                 // the position of the current block's bit 0
  std::size_t count_ = 0;
  std::uint64_t bits_ = 0;  // the current block's marks not given yet
};

// The high-byte masks of a text gathered from pieces of classified texts, such as
// a line that crosses reads. Its storage grows to the longest text's need; what
// makes it grow throws std::bad_alloc when it cannot.
class ClassifiedText {
 public:
  // Starts an empty text.
  void Clear() { size_ = 0; }

  // Appends `count` bytes of a classified text, from its byte `from`; `highBytes`
  // are its high-byte masks.
  void Append(const std::uint64_t* highBytes, std::size_t from, std::size_t count);
  // Appends `count` bytes, none of them above 0x7F.
  void AppendWithoutHighBytes(std::size_t count);

  // The masks of the text, which stay valid until the next Append.
  const std::uint64_t* highBytes() const { return highBytes_.data(); }

 private:
  std::vector<std::uint64_t> highBytes_;
  std::size_t size_ = 0;  // the bytes of the text
};

}  // namespace textio::internal

#endif  // TEXCHANGE_TEXTIO_INTERNAL_BYTE_CLASSES_H_
