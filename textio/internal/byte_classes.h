// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_INTERNAL_BYTE_CLASSES_H_
#define TEXCHANGE_TEXTIO_INTERNAL_BYTE_CLASSES_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "textio/byte_names.h"
#include "textio/listed_line_feed.h"

namespace textio::internal {

// A text is classified in blocks of 64 bytes: bit j of a block's mask stands for
// byte j of the block.
inline constexpr std::size_t kBlockBytes = 64;

// The number of blocks that `count` bytes take.
constexpr std::size_t BlockCount(std::size_t count) {
  return (count + kBlockBytes - 1) / kBlockBytes;
}

// The kinds of mask a text is classified into, in the order in which a block's
// words follow one another: the counted bytes, the marks, the line feeds and the
// carriage returns.
enum MaskKind : std::size_t { kCountedBytes = 0, kMarks, kLineFeeds, kCarriageReturns, kMaskKinds };

// The words of one kind of mask of a text's blocks, block after block.
template <typename Word>
struct MaskColumnOf {
  Word* first;  // of the first block

  Word& operator[](std::size_t block) const { return first[block * kMaskKinds]; }
  operator MaskColumnOf<const Word>() const { return {first}; }
};
using MaskColumn = MaskColumnOf<std::uint64_t>;
using ConstMaskColumn = MaskColumnOf<const std::uint64_t>;

// The masks of a text: for each block its word of each kind, in the order of the
// kinds, so that a block's masks lie together, in one cache line.
struct ByteMasks {
  std::uint64_t* words;

  MaskColumn operator[](MaskKind kind) const { return {words + kind}; }
  // The masks from block `block` on.
  ByteMasks From(std::size_t block) const { return {words + block * kMaskKinds}; }
};

// The names of a reader as each form of the classification takes them, made once.
struct ClassTable {
  explicit ClassTable(const ByteNames& names);

  // What the plain form knows of each byte: bit k for the kinds of mask, where
  // kMarks stands for a mark alone, and the two bits after them for a lead and a
  // follower.
  static constexpr std::size_t kLead = kMaskKinds;
  static constexpr std::size_t kFollower = kMaskKinds + 1;
  std::array<std::uint8_t, 256> kinds{};
  static_assert(kFollower < 8, "a byte's kinds fit in its flags");
  // The counted bytes, the first repeated to fill the rest, and a mask of what a
  // comparison with them finds: none when no byte is counted. The same for the
  // bytes of a mark: alone, the lead and the followers.
  std::array<char, ByteNames::kMostCounted> counted{};
  std::size_t countedCount = 1;
  std::uint64_t countedFound = 0;
  std::array<char, ByteNames::kMostMarkBytes> alone{};
  std::size_t aloneCount = 1;  // the places to compare with: those named, at least one
  std::uint64_t aloneFound = 0;
  char lead = 0;
  std::uint64_t leadFound = 0;
  std::array<char, ByteNames::kMostMarkBytes> followers{};
  std::size_t followerCount = 1;
  // The counted bytes by nibbles: byte b is counted when low[b & 15] & high[b >> 4]
  // is not 0, exact as the counted bytes have at most eight high nibbles.
  std::array<std::uint8_t, 16> nibbleLow{};
  std::array<std::uint8_t, 16> nibbleHigh{};
};

// Classifies the `count` bytes at `bytes` into BlockCount(count) words of each
// kind of `masks`, under `table`, in one pass; the bits after the last byte are
// clear. The byte after the text counts as a zero byte, though it is read: a text
// is followed by one byte at least, as its slack is. It runs ChosenClassifyForm(), so it may be
// called at any time, while the program's statics are made too.
void ClassifyBytes(const char* bytes, std::size_t count, const ClassTable& table, ByteMasks masks);

// Classifies `count` bytes as ClassifyBytes does, a block at a time:
// `classifier(block, masks, index)` sets the masks of block `index` from the 64
// bytes at `block`. The last part of a block is classified from a copy, with zero
// bytes after it, whose bits are then cleared. Each form passes a classifier of a
// type of its own file, made once for the call from the table, so that each
// instantiation is compiled for its own instruction set and none stands in for
// another.
template <typename Classifier>
void ClassifyEachBlock(const char* bytes, std::size_t count, const Classifier& classifier,
                       ByteMasks masks) {
  std::size_t whole = count / kBlockBytes;
  for (std::size_t block = 0; block < whole; ++block) {
    classifier(bytes + block * kBlockBytes, masks, block);
  }
  if (std::size_t rest = count % kBlockBytes; rest != 0) {
    // With room for a look at the bytes after each.
    char last[2 * kBlockBytes] = {};
    std::memcpy(last, bytes + whole * kBlockBytes, rest);
    classifier(last, masks, whole);
    // A zero byte may be named: the bits past the text are cleared.
    const std::uint64_t inside = (std::uint64_t{1} << rest) - 1;
    for (std::size_t kind = 0; kind < kMaskKinds; ++kind) {
      masks[static_cast<MaskKind>(kind)][whole] &= inside;
    }
  }
  // The last byte's follower is the zero byte that counts as the next.
  if (count != 0) {
    const std::size_t at = count - 1;
    const std::uint8_t kinds = classifier.table().kinds[static_cast<std::uint8_t>(bytes[at])];
    const bool lead = (kinds >> ClassTable::kLead) & 1;
    const bool mark = ((kinds >> kMarks) & 1) ||
                      (lead && ((classifier.table().kinds[0] >> ClassTable::kFollower) & 1));
    std::uint64_t& word = masks[kMarks][at / kBlockBytes];
    const std::uint64_t bit = std::uint64_t{1} << (at % kBlockBytes);
    word = mark ? word | bit : word & ~bit;
  }
}

// The line feeds of classified masks, listed a batch of blocks at a time.
struct LineFeedList {
  // The most blocks listed at once, and the entries that their listing may write:
  // one for each of their bytes, and a few past the last, which it writes over.
  static constexpr std::size_t kBlocks = 64;
  static constexpr std::size_t kEntries = kBlocks * kBlockBytes + 4;

  ListedLineFeed* entries;
};

// Where a listing stands: the next block, the bits of its line feeds still to
// list, and the counts up to that block's start.
struct ListCursor {
  std::size_t block = 0;
  std::uint64_t firstBits = ~std::uint64_t{0};  // of the next block's line feeds, those left
  std::uint32_t counted = 0;
  std::uint32_t returns = 0;
  std::uint32_t marks = 0;
};

// Lists the line feeds of the blocks from `cursor` up to `endBlock`, at most
// LineFeedList::kBlocks of them, into `list`, moves the cursor past them, and
// returns how many it listed. Each form instantiates it with a count of set bits,
// a count of trailing zeros (64 for no bit) and the bits of a word below a
// position (all of them at 64) of its own file, as for ClassifyEachBlock.
template <auto popCount, auto trailingZeros, auto below>
std::size_t ListEachLineFeed(ByteMasks masks, ListCursor& cursor, std::size_t endBlock,
                             LineFeedList list) {
  const MaskColumn lineFeeds = masks[kLineFeeds];
  const MaskColumn counted = masks[kCountedBytes];
  const MaskColumn returns = masks[kCarriageReturns];
  const MaskColumn marks = masks[kMarks];
  std::size_t block = cursor.block;
  const std::size_t end =
      endBlock - block > LineFeedList::kBlocks ? block + LineFeedList::kBlocks : endBlock;
  std::uint64_t bits = cursor.firstBits;
  std::uint32_t countedSoFar = cursor.counted;
  std::uint32_t returnsSoFar = cursor.returns;
  std::uint32_t marksSoFar = cursor.marks;
  ListedLineFeed* out = list.entries;
  for (; block < end; ++block, bits = ~std::uint64_t{0}) {
    std::uint64_t feeds = lineFeeds[block] & bits;
    const std::uint64_t countedWord = counted[block];
    const std::uint64_t returnWord = returns[block];
    const std::uint64_t markWord = marks[block];
    const auto base = static_cast<std::uint32_t>(block * kBlockBytes);
    ListedLineFeed* const first = out;
    out += popCount(feeds);
    // `withRare`: the block holds carriage returns or marks, which are counted too.
    auto list = [&](auto withRare) {
      auto take = [&](ListedLineFeed* entry) {
        const auto at = static_cast<unsigned>(trailingZeros(feeds));
        entry->position = base + at;
        entry->counted =
            countedSoFar + static_cast<std::uint32_t>(popCount(below(countedWord, at)));
        entry->returns =
            withRare ? returnsSoFar + static_cast<std::uint32_t>(popCount(below(returnWord, at)))
                     : returnsSoFar;
        entry->marks = withRare
                           ? marksSoFar + static_cast<std::uint32_t>(popCount(below(markWord, at)))
                           : marksSoFar;
        feeds &= feeds - 1;
      };
      // Three at once, as most blocks hold fewer: the entries past the block's are
      // written over by the next block's.
      take(first);
      take(first + 1);
      take(first + 2);
      ListedLineFeed* entry = first + 3;
      while (feeds != 0) take(entry++);
    };
    // Most blocks hold neither, or, where carriage returns come before every line
    // feed, the line ends of their lines.
    if ((returnWord | markWord) == 0) {
      list(std::false_type());
    } else {
      list(std::true_type());
    }
    countedSoFar += static_cast<std::uint32_t>(popCount(countedWord));
    returnsSoFar += static_cast<std::uint32_t>(popCount(returnWord));
    marksSoFar += static_cast<std::uint32_t>(popCount(markWord));
  }
  cursor = {block, ~std::uint64_t{0}, countedSoFar, returnsSoFar, marksSoFar};
  return static_cast<std::size_t>(out - list.entries);
}

// One form of the classification, for an instruction set or none: its
// classification and its listing.
struct ClassifyForm {
  const char* name;
  void (*classify)(const char* bytes, std::size_t count, const ClassTable& table, ByteMasks masks);
  std::size_t (*list)(ByteMasks masks, ListCursor& cursor, std::size_t endBlock, LineFeedList list);
  bool (*available)();  // whether the processor running the program has it
};

// Lists line feeds as ListEachLineFeed does, with ChosenClassifyForm().
std::size_t ListLineFeeds(ByteMasks masks, ListCursor& cursor, std::size_t endBlock,
                          LineFeedList list);

// The `available` of a form that every processor of the build's kind has.
bool AlwaysAvailable();

// The most vector forms a build has: SSE2 and AVX2 on x86-64.
inline constexpr std::size_t kMostVectorForms = 2;

// The vector forms of this build, narrowest first: byte_classes_x86.cc gives those
// of x86-64, byte_classes_no_vectors.cc none for any other processor.
std::span<const ClassifyForm> VectorForms();

// Every form of this build, the plain one first and then the vector forms: each
// gives the same masks and the same lists.
std::span<const ClassifyForm> ClassifyForms();

// The form that ClassifyBytes runs, chosen on its first use: the one the build is
// configured to force (TEXCHANGE_CLASSIFY_FORM, for the tests), or else the last
// of ClassifyForms() that the processor has, the widest. A forced form that the
// build or the processor lacks is a programming error: the program is aborted.
const ClassifyForm& ChosenClassifyForm();

// The plain form, a byte at a time, which every build has (byte_classes_plain.cc).
void ClassifyBytesPlain(const char* bytes, std::size_t count, const ClassTable& table,
                        ByteMasks masks);
std::size_t ListLineFeedsPlain(ByteMasks masks, ListCursor& cursor, std::size_t endBlock,
                               LineFeedList list);

// The first set bit of `mask` at or after position `from` and before `to`, or `to`
// when there is none.
std::size_t FirstSetBit(ConstMaskColumn mask, std::size_t from, std::size_t to);
// The number of set bits of `mask` from position `from` up to `to`.
std::size_t SetBitCount(ConstMaskColumn mask, std::size_t from, std::size_t to);

}  // namespace textio::internal

#endif  // TEXCHANGE_TEXTIO_INTERNAL_BYTE_CLASSES_H_
