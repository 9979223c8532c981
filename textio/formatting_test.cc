// SPDX-License-Identifier: MIT
#include "textio/formatting.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace textio {
namespace {

// A console record: the control blank, then the visible text.
std::string Shown(std::string_view visible) {
  std::string record(1, ' ');
  record.append(visible);
  return record;
}

std::vector<std::string> Records(std::initializer_list<MessageItem> items) {
  std::vector<std::string> records;
  BuildConsoleRecords(items, [&](std::string_view record) { records.emplace_back(record); });
  return records;
}

TEST(ConsoleRecordTest, ControlBlankBeforeTheText) {
  EXPECT_EQ(std::vector<std::string>{"  "}, Records({" "}));
  EXPECT_EQ(std::vector<std::string>{"   This is a File Conversion Program"},
            Records({"  This is a File Conversion Program"}));
  std::string prompt = "Please input Name of Input--File (without .tex)";
  EXPECT_EQ(std::vector<std::string>{Shown(prompt)}, Records({prompt}));
}

TEST(ConsoleRecordTest, ItemsFollowWithoutSeparator) {
  EXPECT_EQ(std::vector<std::string>{"        \xe4\xf6\xfc\xdf\xc4\xd6\xdc will be TeXchanged"},
            Records({"       ", "\xe4", "\xf6", "\xfc", "\xdf", "\xc4", "\xd6", "\xdc",
                     " will be TeXchanged"}));
}

TEST(ConsoleRecordTest, NumberItems) {
  struct Case {
    std::int64_t number;
    std::string field;
  };
  const Case cases[] = {
      {42, "         42"},
      {7, "          7"},
      {0, "          0"},
      {-5, "         -5"},
      {INT_MIN, "-2147483648"},
      {INT_MAX, " 2147483647"},
      {std::int64_t{1} << 31, " 2147483648"},
      {99'999'999'999, "99999999999"},
      {100'000'000'000, "100000000000"},
      {INT64_MIN, "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::vector<std::string>{Shown("Please control Line Number " + c.field)},
              Records({"Please control Line Number ", c.number}));
  }
}

TEST(ConsoleRecordTest, OutputNameTakesFourRecords) {
  std::string name = "chap1.txc" + std::string(247, ' ');
  std::vector<std::string> records = Records({"Output is ", name});
  ASSERT_EQ(4u, records.size());
  EXPECT_EQ(Shown("Output is " + name.substr(0, 69)), records[0]);
  EXPECT_EQ(Shown(name.substr(69, 79)), records[1]);
  EXPECT_EQ(Shown(name.substr(148, 79)), records[2]);
  EXPECT_EQ(Shown(name.substr(227, 29)), records[3]);
}

TEST(ConsoleRecordTest, SeventyNineVisibleCharactersFillARecord) {
  std::string text(79, 'v');
  std::vector<std::string> records = Records({text});
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ(Shown(text), records[0]);
  EXPECT_EQ(" ", records[1]) << "a full record is shown and an empty one follows";
  EXPECT_EQ(std::vector<std::string>{Shown(std::string(78, 'v'))}, Records({std::string(78, 'v')}));
}

struct Fields {
  FixedText f[7] = {FixedText(1), FixedText(1), FixedText(1), FixedText(1),
                    FixedText(1), FixedText(1), FixedText(1)};
  FixedText* pointers[7] = {&f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6]};
  std::string Joined() const {
    std::string joined;
    for (const FixedText& field : f) joined.append(field.view());
    return joined;
  }
};

TEST(FormattedReadTest, ConfigurationFormatTakesEveryThirdColumn) {
  struct Case {
    std::string record;
    std::string fields;
  };
  const Case cases[] = {
      {"abcdefghijklmnopqrstu", "adgjmps"},
      {"abcdefghij", "adgj   "},
      {"a", "a      "},
      {"", "       "},
      {"\x84  \x94  \x81  \xe1  \x8e  \x99  \x9a", "\x84\x94\x81\xe1\x8e\x99\x9a"},
      {"a  b  c  d  e  f  g  and more", "abcdefg"},
  };
  for (const Case& c : cases) {
    Fields fields;
    EXPECT_EQ(19u, RecordDemand(kConfigurationFormat, fields.pointers));
    TakeFields(c.record, kConfigurationFormat, fields.pointers);
    EXPECT_EQ(c.fields, fields.Joined()) << c.record;
  }
}

TEST(FormattedReadTest, LineFormatIntoAFixedField) {
  FixedText name(256);
  FixedText* fields[] = {&name};
  EXPECT_EQ(256u, RecordDemand(kLineFormat, fields));
  TakeFields("chap1", kLineFormat, fields);
  EXPECT_EQ("chap1" + std::string(251, ' '), name.view());
  TakeFields(std::string(300, 'x'), kLineFormat, fields);
  EXPECT_EQ(std::string(256, 'x'), name.view());

  FixedText answer(1);
  FixedText* answerFields[] = {&answer};
  TakeFields("yes", kLineFormat, answerFields);
  EXPECT_EQ("y", answer.view());
  TakeFields("", kLineFormat, answerFields);
  EXPECT_EQ(" ", answer.view());
}

TEST(FormattedReadTest, LineFieldTakesTheWholeRecord) {
  FixedText line = FixedText::Line(256);
  FixedText* fields[] = {&line};
  EXPECT_EQ(SIZE_MAX, RecordDemand(kLineFormat, fields));
  std::string longLine(300, 'x');
  TakeFields(longLine, kLineFormat, fields);
  EXPECT_EQ(longLine, line.view());
  TakeFields("short", kLineFormat, fields);
  EXPECT_EQ("short" + std::string(251, ' '), line.view());
}

}  // namespace
}  // namespace textio
