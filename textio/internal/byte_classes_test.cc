// SPDX-License-Identifier: MIT
#include "textio/internal/byte_classes.h"

#include <gtest/gtest.h>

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

bool IsHigh(char c) { return static_cast<unsigned char>(c) > 0x7F; }

// Checks that `classify` marks exactly the line ends and the high bytes of texts of
// every size up to three blocks and more, at any offset, and writes no mask past
// the text's blocks.
void ExpectExactMasks(void (*classify)(const char*, std::size_t, ByteMasks), const char* form) {
  std::mt19937 random(18);
  for (std::size_t size = 0; size <= 3 * kBlockBytes + 1; ++size) {
    // The text starts at every offset from an allocation, and bytes follow it.
    std::string storage = RandomText(random, size + 40);
    std::size_t offset = size % 17;
    const char* text = storage.data() + offset;
    const std::size_t blocks = BlockCount(size);
    constexpr std::uint64_t kUntouched = 0x5a5a5a5a5a5a5a5a;
    std::vector<std::uint64_t> lineEnds(blocks + 1, kUntouched);
    std::vector<std::uint64_t> highBytes(blocks + 1, kUntouched);
    classify(text, size, {lineEnds.data(), highBytes.data()});
    for (std::size_t at = 0; at < blocks * kBlockBytes; ++at) {
      std::uint64_t bit = std::uint64_t{1} << (at % kBlockBytes);
      std::size_t block = at / kBlockBytes;
      bool inside = at < size;
      EXPECT_EQ(inside && (text[at] == '\n' || text[at] == '\r'), (lineEnds[block] & bit) != 0)
          << form << " " << size << " " << at;
      EXPECT_EQ(inside && IsHigh(text[at]), (highBytes[block] & bit) != 0)
          << form << " " << size << " " << at;
    }
    EXPECT_EQ(kUntouched, lineEnds[blocks]) << form << ": no mask past the text's blocks";
    EXPECT_EQ(kUntouched, highBytes[blocks]) << form;
  }
}

// Masks made while the program's statics are made, ahead of every static of the
// layer (the lowest priority that a program's own statics may take runs first):
// the choice is made on first use, so it is there.
struct MadeBeforeTheLayersStatics {
  MadeBeforeTheLayersStatics() { ClassifyBytes("a\xe4\n", 3, {&lineEnds, &highBytes}); }
  std::uint64_t lineEnds = 0x5a;
  std::uint64_t highBytes = 0x5a;
};
[[gnu::init_priority(101)]] const MadeBeforeTheLayersStatics kMadeEarly;

TEST(ClassifyBytesTest, ClassifiesWhileTheStaticsAreMade) {
  EXPECT_EQ(0b100u, kMadeEarly.lineEnds);
  EXPECT_EQ(0b010u, kMadeEarly.highBytes);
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

// The positions of the set bits of `masks` from `from` up to `limit`, one by one.
std::vector<std::size_t> SetBits(const std::vector<std::uint64_t>& masks, std::size_t from,
                                 std::size_t limit) {
  std::vector<std::size_t> positions;
  for (std::size_t at = from; at < limit; ++at) {
    if ((masks[at / kBlockBytes] >> (at % kBlockBytes)) & 1) positions.push_back(at);
  }
  return positions;
}

std::vector<std::uint64_t> RandomMasks(std::mt19937& random, std::size_t blocks) {
  std::vector<std::uint64_t> masks(blocks);
  for (std::uint64_t& mask : masks) {
    // Sparse, dense and empty blocks.
    switch (random() % 4) {
      case 0:
        mask = 0;
        break;
      case 1:
        mask = std::uint64_t{1} << (random() % 64);
        break;
      default:
        mask =
            (std::uint64_t{random()} << 32 | random()) & (std::uint64_t{random()} << 32 | random());
    }
  }
  return masks;
}

TEST(MarkWalkerTest, GivesEverySetBitOnceInOrderFromAnyByte) {
  std::mt19937 random(181818);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint64_t> masks = RandomMasks(random, 1 + random() % 4);
    std::size_t size = masks.size() * kBlockBytes;
    std::size_t first = random() % size;
    std::size_t count = random() % (size - first + 1);
    MarkWalker walker(masks.data(), first, count);
    for (std::size_t expected : SetBits(masks, first, first + count)) {
      ASSERT_EQ(expected - first, walker.Next()) << first << " " << count;
    }
    EXPECT_LE(count, walker.Next()) << first << " " << count;
    EXPECT_LE(count, walker.Next()) << "and none again";
  }
}

// The high-byte masks of `text`.
std::vector<std::uint64_t> HighByteMasks(const std::string& text) {
  std::vector<std::uint64_t> lineEnds(BlockCount(text.size()));
  std::vector<std::uint64_t> highBytes(BlockCount(text.size()));
  ClassifyBytes(text.data(), text.size(), {lineEnds.data(), highBytes.data()});
  return highBytes;
}

TEST(ClassifiedTextTest, PiecesOfClassifiedTextsAppendedAtAnyOffset) {
  std::mt19937 random(1818181818);
  ClassifiedText gathered;
  for (int round = 0; round < 300; ++round) {
    std::string buffer = RandomText(random, 1 + random() % 300);
    std::vector<std::uint64_t> masks = HighByteMasks(buffer);
    gathered.Clear();
    std::string text;
    for (int piece = 0, pieces = static_cast<int>(random() % 5); piece < pieces; ++piece) {
      std::size_t from = random() % buffer.size();
      std::size_t count = random() % (buffer.size() - from + 1);
      gathered.Append(masks.data(), from, count);
      text += buffer.substr(from, count);
    }
    MarkWalker high(gathered.highBytes(), 0, text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
      if (IsHigh(text[at])) {
        ASSERT_EQ(at, high.Next()) << round;
      }
    }
    EXPECT_LE(text.size(), high.Next()) << round;
  }
}

}  // namespace
}  // namespace textio::internal
