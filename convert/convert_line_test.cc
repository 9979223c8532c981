// SPDX-License-Identifier: MIT
#include "convert/convert_line.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "convert/source_bytes.h"
#include "convert/testing/literal_oracle.h"
#include "textio/testing/owned_line.h"
#include "textio/text_builder.h"

namespace convert {
namespace {

// ISO-8859-1: a-, o-, u-umlaut, sharp s, A-, O-, U-umlaut.
constexpr char kLatin1[] = "\xe4\xf6\xfc\xdf\xc4\xd6\xdc";

ReplacementTable Table(std::string_view configured) {
  ReplacementTable table;
  for (int i = 1; i <= kEntryCount; ++i) {
    textio::Assign(table.entry(i).configured.All(),
                   {configured.substr(static_cast<std::size_t>(i - 1), 1)});
  }
  return table;
}

struct Converted {
  std::string text;  // columns 1 to lastNonBlank
  std::int64_t lastNonBlank;
};

// Converts `record` as a line of its own.
std::string Convert(const CharacterMap& map, std::string_view record,
                    textio::TextBuilder& converted) {
  textio::OwnedLine line(record, SourceBytes(map).names());
  return std::string(ConvertLine(map, line.line(), converted).view());
}

Converted Convert(const ReplacementTable& table, const std::string& record) {
  textio::TextBuilder converted;
  std::string text = Convert(CharacterMap(table), record, converted);
  return {text, static_cast<std::int64_t>(text.size())};
}

TEST(ConvertLineTest, Examples) {
  struct Case {
    std::string record;
    std::string text;
  };
  const Case cases[] = {
      {"Gr\xf6\xdf"
       "e Strasse",
       "Gr{\\\"o}{\\ss}e Strasse"},
      {"\xe4\xf6\xfc\xdf\xc4\xd6\xdc", "{\\\"a}{\\\"o}{\\\"u}{\\ss}{\\\"A}{\\\"O}{\\\"U}"},
      {"\xdc", "{\\\"U}"},
      {"", ""},
      {"      ", ""},
      {"  lead  and  inside   ", "  lead  and  inside"},
      {"tab\t", "tab\t"},
      {"\x84\x94", "\x84\x94"},
  };
  ReplacementTable table = Table(kLatin1);
  for (const Case& c : cases) {
    Converted converted = Convert(table, c.record);
    EXPECT_EQ(c.text, converted.text) << c.record;
  }
}

TEST(ConvertLineTest, ADeleteAmongTheHighBytesIsConvertedToo) {
  // 0x7F is not above 0x7F: a configuration that holds it converts every byte of
  // the line in turn, not only its bytes above 0x7F.
  const std::string configured = "\x7f\xf6\xfc\xdf\xc4\xd6\x80";
  EXPECT_EQ("{\\\"a}x{\\\"o}{\\\"U}", Convert(Table(configured), "\x7fx\xf6\x80").text);
  EXPECT_EQ("{\\\"o}{\\\"U}\x7f", Convert(Table(kLatin1), "\xf6\xdc\x7f").text);
}

TEST(ConvertLineTest, PlacementRule) {
  Converted converted = Convert(Table(kLatin1),
                                "Gr\xf6\xdf"
                                "e Strasse");
  EXPECT_EQ(21, converted.lastNonBlank);
  EXPECT_EQ(' ', converted.text[13]) << "source position 6 lands at 6 + 4 * 2";
}

TEST(ConvertLineTest, FullLines) {
  ReplacementTable table = Table(kLatin1);
  Converted plain = Convert(table, std::string(256, 'x'));
  EXPECT_EQ(256, plain.lastNonBlank);

  // 64 configured characters, the last at position 256, fill 512 positions.
  std::string record(256, 'x');
  for (int i = 0; i < 64; ++i) record[static_cast<std::size_t>(255 - 4 * i)] = '\xe4';
  Converted full = Convert(table, record);
  EXPECT_EQ(512, full.lastNonBlank);
  EXPECT_EQ("{\\\"a}", full.text.substr(507));

  // Beyond 64 replacements the line is still converted whole.
  Converted all = Convert(table, std::string(256, '\xdf'));
  EXPECT_EQ(1280, all.lastNonBlank);
}

TEST(ConvertLineTest, LinesLongerThanTheFieldAreConvertedWhole) {
  std::string record = std::string(250, 'a') + "\xfc" + std::string(100, 'b') + "\xc4 end";
  Converted converted = Convert(Table(kLatin1), record);
  EXPECT_EQ(std::string(250, 'a') + "{\\\"u}" + std::string(100, 'b') + "{\\\"A} end",
            converted.text);
  EXPECT_EQ(static_cast<std::int64_t>(record.size()) + 8, converted.lastNonBlank);
}

TEST(ConvertLineTest, ALongLineOfReplacementsFillsItsRoom) {
  // A long line's room is counted: every byte replaced fills it to the last byte.
  for (std::size_t length : {4096, 4097, 20000}) {
    std::string record(length, '\xe4');
    record[length / 2] = 'x';
    std::string highOnly, withLetter;
    for (std::size_t i = 0; i < length; ++i) {
      highOnly += i == length / 2 ? "x" : "{\\\"a}";
      withLetter += i == length / 2 ? "{\\\"U}" : "{\\\"a}";
    }
    EXPECT_EQ(highOnly, Convert(Table(kLatin1), record).text) << length;
    // A configured letter takes the conversion byte by byte.
    EXPECT_EQ(withLetter, Convert(Table("\xe4\xf6\xfc\xdf\xc4\xd6x"), record).text) << length;
  }
}

TEST(ConvertLineTest, ConfiguredBlankReplacesThePaddingToo) {
  // A configuration record of one character configures six blanks.
  Converted converted = Convert(Table("\xe4      "), "a b");
  EXPECT_EQ(1 + 5 + 1 + 253 * 5, converted.lastNonBlank);
  EXPECT_EQ("a{\\\"o}b{\\\"o}", converted.text.substr(0, 12)) << "entry 2 is the first blank";
  Converted empty = Convert(Table("\xe4      "), "");
  EXPECT_EQ(1280, empty.lastNonBlank);
  // The line's own trailing blanks are positions of it too.
  Converted trailing = Convert(Table("\xe4      "), "a b  ");
  EXPECT_EQ(1 + 5 + 1 + 253 * 5, trailing.lastNonBlank);
  EXPECT_EQ(converted.text, trailing.text);
}

TEST(ConvertLineTest, FirstMatchingEntryWins) {
  Converted duplicate = Convert(Table("xxuzAOU"), "x");
  EXPECT_EQ("{\\\"a}", duplicate.text);
  Converted letter = Convert(Table("aouzAOU"), "a banana");
  EXPECT_EQ("{\\\"a} b{\\\"a}n{\\\"a}n{\\\"a}", letter.text);
  Converted caseMatters = Convert(Table("aouzAOU"), "A");
  EXPECT_EQ("{\\\"A}", caseMatters.text);
}

TEST(ConvertLineTest, ALineAfterALongerOneIsItsOwn) {
  const CharacterMap map(Table(kLatin1));
  textio::TextBuilder converted;
  Convert(map, std::string(600, '\xe4'), converted);
  EXPECT_EQ("", Convert(map, "", converted));
  EXPECT_EQ("", Convert(map, "   ", converted));
  EXPECT_EQ("{\\\"o}l", Convert(map, "\xf6l  ", converted));
}

TEST(ConvertLineTest, ALineAnywhereInItsBlocks) {
  // A line read from a buffer starts at any byte of a classified block.
  const CharacterMap map(Table(kLatin1));
  const std::string record = "\xe4" + std::string(70, 'x') + "\xdf  y\xfc\xfc  ";
  const std::string expected = "{\\\"a}" + std::string(70, 'x') + "{\\ss}  y{\\\"u}{\\\"u}";
  textio::TextBuilder converted;
  for (std::size_t offset = 0; offset <= 2 * 64; ++offset) {
    // The bytes around the line are high: none of them may be taken for its own.
    textio::OwnedLine line(std::string(offset, '\xe4'), record, std::string(70, '\xf6'),
                           SourceBytes(map).names());
    EXPECT_EQ(expected, ConvertLine(map, line.line(), converted).view()) << offset;
  }
}

TEST(ConvertLineTest, AgreesWithTheLiteralConversion) {
  std::mt19937 random(20261222);
  const std::string alphabet = std::string("ab \t\xe4\xf6\xfc\xdf\xc4\xd6\xdc\x1a") + '\0';
  const std::string tables[] = {kLatin1, "\x84\x94\x81\xe1\x8e\x99\x9a", "\xe4      ",
                                "aabb\xe4\xe4 ", std::string(7, '\0')};
  for (const std::string& configured : tables) {
    ReplacementTable table = Table(configured);
    // Every length up to 600, and long lines around the length from which the
    // room is counted: a room one byte short aborts the conversion.
    std::vector<int> lengths(601);
    for (int length = 0; length <= 600; ++length)
      lengths[static_cast<std::size_t>(length)] = length;
    lengths.insert(lengths.end(), {4095, 4096, 4097, 4352, 9000});
    for (int length : lengths) {
      std::string record;
      for (int i = 0; i < length; ++i) {
        bool anyByte = random() % 4 == 0;
        char c = anyByte ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        // A line read holds no line end.
        if (c != '\r' && c != '\n') record.push_back(c);
      }
      LiteralConversion expected = LiteralConvertLine(table, record);
      Converted actual = Convert(table, record);
      ASSERT_EQ(expected.convertedLine.substr(0, static_cast<std::size_t>(expected.lastNonBlank)),
                actual.text)
          << "length " << length;
      ASSERT_EQ(expected.lastNonBlank, actual.lastNonBlank);
    }
  }
}

}  // namespace
}  // namespace convert
