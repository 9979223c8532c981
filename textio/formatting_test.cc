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

// Each view passed to the callback points into one buffer that BuildConsoleRecords overwrites for
// the next record, so every record is copied into a string of its own.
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
  // The explicit string_view is needed because a MessageItem has no constructor from std::string,
  // and the language does not chain two user-defined conversions.
  EXPECT_EQ(std::vector<std::string>{Shown(prompt)}, Records({std::string_view(prompt)}));
}

TEST(ConsoleRecordTest, ItemsFollowWithoutSeparator) {
  // Eight blanks come first: the control blank and the seven of the first item.
  EXPECT_EQ(std::vector<std::string>{"        \xe4\xf6\xfc\xdf\xc4\xd6\xdc will be TeXchanged"},
            Records({"       ", "\xe4", "\xf6", "\xfc", "\xdf", "\xc4", "\xd6", "\xdc",
                     " will be TeXchanged"}));
}

TEST(ConsoleRecordTest, NumberItems) {
  struct Case {
    std::int64_t number;
    std::string field;
  };
  // Numbers are padded to 11 characters, so 42 gets nine blanks before it. INT_MIN fills the width
  // exactly; from 12 digits on the field grows instead of being cut.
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

// A number that the rest of a record does not take goes on in the next record, its
// digits split where the record fills, and the items after it follow it there.
TEST(ConsoleRecordTest, NumberItemsGoOnInTheNextRecord) {
  // With the control blank, 70 characters leave room for 9 more. The 20 characters of INT64_MIN
  // split 9 and 11; the padded 42 leaves its nine blanks behind and only its digits go on.
  const std::string text(70, 'v');
  EXPECT_EQ((std::vector<std::string>{Shown(text + "-92233720"), Shown("36854775808 and on")}),
            Records({std::string_view(text), INT64_MIN, " and on"}));
  EXPECT_EQ((std::vector<std::string>{Shown(text + "         "), Shown("42")}),
            Records({std::string_view(text), std::int64_t{42}}));
}

TEST(ConsoleRecordTest, OutputNameTakesFourRecords) {
  // The name is 9 + 247 = 256 characters. After the 10 of "Output is " the first record takes 69
  // of them, the next two 79 each, and the last the remaining 29.
  std::string name = "chap1.txc" + std::string(247, ' ');
  std::vector<std::string> records = Records({"Output is ", std::string_view(name)});
  // Fatal on a mismatch, since the lines below index all four records.
  ASSERT_EQ(4u, records.size());
  EXPECT_EQ(Shown("Output is " + name.substr(0, 69)), records[0]);
  EXPECT_EQ(Shown(name.substr(69, 79)), records[1]);
  EXPECT_EQ(Shown(name.substr(148, 79)), records[2]);
  EXPECT_EQ(Shown(name.substr(227, 29)), records[3]);
}

TEST(ConsoleRecordTest, SeventyNineVisibleCharactersFillARecord) {
  // Text that exactly fills the room left is shown at once, and the closing call then shows the
  // control blank alone. One character fewer stays in the single last record.
  std::string text(79, 'v');
  std::vector<std::string> records = Records({std::string_view(text)});
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ(Shown(text), records[0]);
  EXPECT_EQ(" ", records[1]) << "a full record is shown and an empty one follows";
  EXPECT_EQ(std::vector<std::string>{Shown(std::string(78, 'v'))},
            Records({std::string_view(std::string(78, 'v'))}));
}

}  // namespace
}  // namespace textio
