// SPDX-License-Identifier: MIT
#include "textio/internal/byte_classes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace textio::internal {
namespace {

// Bytes that are mostly of the classes looked for, and every other byte now and then.
std::string RandomText(std::mt19937& random, std::size_t size) {
  const std::string likely = std::string("\n\r\xe4\x80\xff\x7f a", 8) + '\0';
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    text.push_back(random() % 3 == 0 ? static_cast<char>(random() % 256)
                                     : likely[random() % likely.size()]);
  }
  return text;
}

// Names of every shape: none, repeats, a zero byte, high bytes, bytes of the text.
ByteNames RandomNames(std::mt19937& random) {
  const std::string likely = std::string("\xe4\x80\xff\x7f a%\\", 9) + '\0';
  auto pick = [&](std::size_t most) {
    std::string bytes;
    for (std::size_t k = random() % (most + 1); k > 0; --k) {
      char byte =
          random() % 2 == 0 ? likely[random() % likely.size()] : static_cast<char>(random());
      if (byte != '\n' && byte != '\r') bytes.push_back(byte);
    }
    return bytes;
  };
  const std::string counted = pick(ByteNames::kMostCounted);
  const std::string alone = pick(ByteNames::kMostMarkBytes);
  const std::string lead = pick(1);
  const std::string followers = pick(ByteNames::kMostMarkBytes);
  return ByteNames(counted, {alone, lead, followers});
}

bool IsIn(std::string_view bytes, char c) { return bytes.find(c) != std::string_view::npos; }

// Whether byte `c`, which `next` follows, is of `kind` under `names`.
bool IsOfKind(const ByteNames& names, MaskKind kind, char c, char next) {
  switch (kind) {
    case kMarks:
      return IsIn(names.alone(), c) || (IsIn(names.lead(), c) && IsIn(names.followers(), next));
    case kCountedBytes:
      return names.counted().find(c) != std::string_view::npos;
    case kLineFeeds:
      return c == '\n';
    case kCarriageReturns:
      return c == '\r';
    default:
      return false;
  }
}

using Classify = void (*)(const char*, std::size_t, const ClassTable&, ByteMasks);

// Checks that `classify` marks exactly the bytes of every kind of texts of every
// size up to three blocks and more, at any offset, under names of every shape,
// and writes no mask past the text's blocks.
void ExpectExactMasks(Classify classify, const char* form) {
  std::mt19937 random(18);
  for (int round = 0; round < 4; ++round) {
    for (std::size_t size = 0; size <= 3 * kBlockBytes + 1; ++size) {
      const ByteNames names = RandomNames(random);
      // The text starts at every offset from an allocation, and bytes follow it.
      std::string storage = RandomText(random, size + 40);
      std::size_t offset = size % 17;
      const char* text = storage.data() + offset;
      const std::size_t blocks = BlockCount(size);
      constexpr std::uint64_t kUntouched = 0x5a5a5a5a5a5a5a5a;
      std::vector<std::uint64_t> words(kMaskKinds * (blocks + 1), kUntouched);
      const ByteMasks masks{words.data()};
      classify(text, size, ClassTable(names), masks);
      for (std::size_t k = 0; k < kMaskKinds; ++k) {
        const auto kind = static_cast<MaskKind>(k);
        for (std::size_t at = 0; at < blocks * kBlockBytes; ++at) {
          std::uint64_t bit = std::uint64_t{1} << (at % kBlockBytes);
          bool inside = at < size;
          // The byte after the text counts as a zero byte.
          const char next = at + 1 < size ? text[at + 1] : '\0';
          ASSERT_EQ(inside && IsOfKind(names, kind, text[at], next),
                    (masks[kind][at / kBlockBytes] & bit) != 0)
              << form << " kind " << k << " size " << size << " at " << at;
        }
        EXPECT_EQ(kUntouched, masks[kind][blocks]) << form << ": no mask past the text's blocks";
      }
    }
  }
}

// Masks made while the program's statics are made, ahead of every static of the
// layer (the lowest priority that a program's own statics may take runs first):
// the choice is made on first use, so it is there.
struct MadeBeforeTheLayersStatics {
  MadeBeforeTheLayersStatics() {
    ClassifyBytes("a\xe4\n", 3, ClassTable(ByteNames("a", {"\xe4", "", ""})), {words.data()});
  }
  std::array<std::uint64_t, kMaskKinds> words{};
};
[[gnu::init_priority(101)]] const MadeBeforeTheLayersStatics kMadeEarly;

TEST(ClassifyBytesTest, ClassifiesWhileTheStaticsAreMade) {
  EXPECT_EQ(0b100u, kMadeEarly.words[kLineFeeds]);
  EXPECT_EQ(0b010u, kMadeEarly.words[kMarks]);
  EXPECT_EQ(0b001u, kMadeEarly.words[kCountedBytes]);
}

TEST(ClassifyBytesTest, RunsTheForcedFormOrTheWidestTheProcessorHas) {
  // The form this build forces (TEXCHANGE_CLASSIFY_FORM), or none.
  const std::string_view forced = TEXCHANGE_CLASSIFY_FORM;
  const ClassifyForm* expected = nullptr;
  for (const ClassifyForm& form : ClassifyForms()) {
    if (forced.empty() ? form.available() : form.name == forced) expected = &form;
  }
  ASSERT_NE(nullptr, expected) << "a forced form that the build lacks: " << forced;
  EXPECT_STREQ(expected->name, ChosenClassifyForm().name);
  EXPECT_EQ(expected->classify, ChosenClassifyForm().classify);
  std::printf("the tests run on the %s form\n", ChosenClassifyForm().name);
}

TEST(ClassifyBytesTest, EveryFormTheProcessorHasMarksExactlyItsBytes) {
  ASSERT_STREQ("plain", ClassifyForms()[0].name) << "every build has the plain form";
  for (const ClassifyForm& form : ClassifyForms()) {
    if (!form.available()) {
      std::printf("the processor lacks the %s form: not tested\n", form.name);
      continue;
    }
    ExpectExactMasks(form.classify, form.name);
  }
  ExpectExactMasks(ClassifyBytes, "the chosen form");
}

std::uint64_t RandomWord(std::mt19937& random) {
  // Sparse, dense and empty words.
  switch (random() % 4) {
    case 0:
      return 0;
    case 1:
      return std::uint64_t{1} << (random() % 64);
    default:
      return (std::uint64_t{random()} << 32 | random()) &
             (std::uint64_t{random()} << 32 | random());
  }
}

bool BitAt(ConstMaskColumn mask, std::size_t at) {
  return (mask[at / kBlockBytes] >> (at % kBlockBytes)) & 1;
}

// Every form lists each line feed from any start, once, in order, through
// batches, with the counts before it from the start, as a walk byte by byte has
// them; dense blocks take more than the three entries that each block writes.
TEST(ListLineFeedsTest, EveryFormListsEachLineFeedWithTheCountsBeforeIt) {
  std::mt19937 random(1818);
  std::vector<ListedLineFeed> memory(LineFeedList::kEntries);
  const LineFeedList list{memory.data()};
  for (int round = 0; round < 400; ++round) {
    const std::size_t blocks = 1 + random() % (round % 4 == 0 ? 3 * LineFeedList::kBlocks : 5);
    std::vector<std::uint64_t> words(kMaskKinds * (blocks + 1));
    const ByteMasks masks{words.data()};
    for (std::size_t block = 0; block < blocks; ++block) {
      masks[kLineFeeds][block] = round % 7 == 0 ? ~std::uint64_t{0} : RandomWord(random);
      masks[kCountedBytes][block] = RandomWord(random);
      masks[kCarriageReturns][block] = RandomWord(random);
      masks[kMarks][block] = RandomWord(random);
    }
    const std::size_t start = random() % (blocks * kBlockBytes);
    // What a walk finds.
    std::vector<std::array<std::uint32_t, 4>> expected;
    std::uint32_t counted = 0;
    std::uint32_t returns = 0;
    std::uint32_t marks = 0;
    for (std::size_t at = start; at < blocks * kBlockBytes; ++at) {
      if (BitAt(masks[kLineFeeds], at)) {
        expected.push_back({static_cast<std::uint32_t>(at), counted, returns, marks});
      }
      counted += BitAt(masks[kCountedBytes], at);
      returns += BitAt(masks[kCarriageReturns], at);
      marks += BitAt(masks[kMarks], at);
    }
    for (const ClassifyForm& form : ClassifyForms()) {
      if (!form.available()) continue;
      const std::size_t before = start % kBlockBytes;
      ListCursor cursor{
          start / kBlockBytes, ~std::uint64_t{0} << before,
          0 - static_cast<std::uint32_t>(SetBitCount(masks[kCountedBytes], start - before, start)),
          0 - static_cast<std::uint32_t>(
                  SetBitCount(masks[kCarriageReturns], start - before, start)),
          0 - static_cast<std::uint32_t>(SetBitCount(masks[kMarks], start - before, start))};
      std::size_t taken = 0;
      while (cursor.block < blocks) {
        const std::size_t first = cursor.block;
        const std::size_t listed = form.list(masks, cursor, blocks, list);
        ASSERT_LE(cursor.block - first, LineFeedList::kBlocks) << form.name;
        for (std::size_t k = 0; k < listed; ++k, ++taken) {
          ASSERT_LT(taken, expected.size()) << form.name << " round " << round;
          EXPECT_EQ(expected[taken][0], list.entries[k].position)
              << form.name << " round " << round;
          EXPECT_EQ(expected[taken][1], list.entries[k].counted) << form.name << " round " << round;
          EXPECT_EQ(expected[taken][2], list.entries[k].returns) << form.name << " round " << round;
          EXPECT_EQ(expected[taken][3], list.entries[k].marks) << form.name << " round " << round;
        }
      }
      EXPECT_EQ(expected.size(), taken) << form.name << " round " << round;
    }
  }
}

TEST(SetBitsTest, FirstAndCountFromAnyPositionToAny) {
  std::mt19937 random(181);
  for (int round = 0; round < 3000; ++round) {
    const std::size_t blocks = 1 + random() % 4;
    std::vector<std::uint64_t> words(kMaskKinds * blocks);
    // One kind among the others, as a text's masks have it.
    const MaskColumn mask = ByteMasks{words.data()}[kCarriageReturns];
    for (std::size_t block = 0; block < blocks; ++block) mask[block] = RandomWord(random);
    for (std::size_t block = 0; block < blocks; ++block)
      ByteMasks{words.data()}[kMarks][block] = ~std::uint64_t{0};
    const std::size_t size = blocks * kBlockBytes;
    const std::size_t from = random() % (size + 1);
    const std::size_t to = from + random() % (size - from + 1);
    std::size_t first = to;
    std::size_t count = 0;
    for (std::size_t at = to; at-- > from;) {
      if (BitAt(mask, at)) {
        first = at;
        ++count;
      }
    }
    EXPECT_EQ(first, FirstSetBit(mask, from, to)) << from << " " << to;
    EXPECT_EQ(count, SetBitCount(mask, from, to)) << from << " " << to;
  }
}

}  // namespace
}  // namespace textio::internal
