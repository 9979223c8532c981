// SPDX-License-Identifier: MIT
#include "batch/record.h"

#include <cstdio>
#include <string>

#include "batch/utf8.h"
#include "convert/configuration.h"
#include "textio/file_lines.h"
#include "textio/owned_handle.h"

namespace batch {
namespace {

// Finds the record that the options choose, reads its first line and checks the bytes taken from
// it. ReadRecord settles on a file name, opens it, and passes the line and its bytes to
// RecordFault, which looks for values that cannot be meant. Faults travel as text, empty for none.
// The Record is filled along the way, so after a fault it may hold a name and identity without
// usable bytes.
constexpr std::string_view kHowToChoose =
    " (choose a record with -c FILE or --code-page NAME; see texchange-batch --help)";
constexpr std::string_view kInstalledFolder = "/../share/texchange/codepages/";
constexpr std::string_view kZipFolder = "/codepages/";
constexpr std::size_t kRecordBuffer = 4096;

// The names of the shipped records: lower-case letters, digits and hyphens. A name
// of other bytes could lead outside their folder.
bool IsRecordName(std::string_view name) {
  // Neither a dot nor a slash passes, so "../x" cannot climb out of the folder the name is
  // appended to.
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return !name.empty();
}

// The byte goes through unsigned char first: where char is signed, 0x84 would otherwise widen to
// 0xFFFFFF84 and be cut short by the buffer.
std::string Hex(char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X",
                static_cast<unsigned>(static_cast<unsigned char>(byte)));
  return text;
}

}  // namespace

// Stops at the first fault, going through the entries in order; columns in the text are those of
// the line, not indexes into the bytes.
std::string RecordFault(std::string_view line,
                        const std::array<char, convert::kEntryCount>& bytes) {
  std::string fault;
  for (std::size_t i = 0; i < bytes.size() && fault.empty(); ++i) {
    const std::string column = "column " + std::to_string(convert::ConfiguredColumn(i));
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == ' ') {
      // A blank at a column beyond the line's length is told as missing, since the user would look
      // for it in vain.
      fault = column +
              (convert::ConfiguredColumn(i) > line.size() ? " is missing" : " holds a blank") +
              ", and every blank of a document would become a sequence";
    } else if (byte < 0x20 || byte == 0x7f) {
      fault = column + " holds the control byte " + Hex(bytes[i]);
    }
    // Comparing with earlier entries only meets each pair once and names the earlier entry's
    // column first.
    for (std::size_t j = 0; j < i && fault.empty(); ++j) {
      if (bytes[j] == bytes[i]) {
        fault = "columns " + std::to_string(convert::ConfiguredColumn(j)) + " and " +
                std::to_string(convert::ConfiguredColumn(i)) + " hold the same byte " +
                Hex(bytes[i]);
      }
    }
  }
  if (fault.empty()) return fault;
  Utf8Evidence utf8;
  // The hint is only added to a fault already found. Letters such as C3 A4 and C3 B6 share their
  // lead byte in UTF-8, which can surface as a byte held twice. The line number 1 matters only in
  // not being 0, which means no sequence.
  utf8.Look(line, 1);
  if (utf8.IsUtf8()) {
    fault +=
        "; the record looks saved in UTF-8: save it in the code page it is for, one byte a"
        " character (for instance with iconv -f UTF-8 -t CP850)";
  }
  return fault;
}

std::string ReadRecord(textio::Platform& platform, const Options& options, Record* record) {
  // A code page, when given, replaces this name; ReadOptions has refused -c together with
  // --code-page.
  std::string name(options.record.empty() ? convert::kConfigurationName : options.record);
  if (!options.codePage.empty()) {
    if (!IsRecordName(options.codePage)) {
      return "code page " + std::string(options.codePage) +
             ": not a name of the shipped records, which hold lower-case letters, digits and"
             " hyphens" +
             std::string(kHowToChoose);
    }
    const std::string folder(platform.ProgramFolder());
    const std::string file = std::string(options.codePage) + ".cfg";
    // Emptied so that a name still empty after the loop means neither folder has the file.
    name.clear();
    for (std::string_view place : {kInstalledFolder, kZipFolder}) {
      std::string candidate = folder + std::string(place) + file;
      // With no program folder known, the candidate would start at the root of the file system, so
      // it is not tried.
      if (!folder.empty() && platform.Exists(candidate)) {
        name = candidate;
        break;
      }
    }
    if (name.empty()) {
      return "code page " + std::string(options.codePage) + ": no " + file + " in " + folder +
             std::string(kInstalledFolder) + " or " + folder + std::string(kZipFolder) +
             std::string(kHowToChoose);
    }
  }
  record->name = name;
  textio::Handle opened = textio::kNoHandle;
  if (textio::PlatformError error = platform.Open(name, textio::Access::kReadOnly, false, &opened);
      error != 0) {
    return name + ": " + std::string(platform.ErrorText(error)) + std::string(kHowToChoose);
  }
  textio::OwnedHandle handle(platform, opened);
  // The identity is asked of the open handle, not the name, so it belongs to the very file that is
  // read.
  if (textio::FileIdentity file; platform.IdentifyFile(handle.get(), &file)) record->file = file;
  textio::SlackBuffer buffer(kRecordBuffer);
  textio::FileLines lines(platform, handle.get(), buffer);
  textio::Line line;
  // Next is called once: only the first line counts, and later lines of the file are not looked
  // at.
  switch (lines.Next(&line)) {
    case textio::FileLines::Result::kFailed:
      return name + ": " + std::string(platform.ErrorText(lines.error())) +
             std::string(kHowToChoose);
    case textio::FileLines::Result::kEnd:
      return name + ": the record is empty" + std::string(kHowToChoose);
    case textio::FileLines::Result::kLine:
      break;
  }
  record->bytes = convert::ConfiguredBytes(line.view());
  if (std::string fault = RecordFault(line.view(), record->bytes); !fault.empty()) {
    return name + ": " + fault;
  }
  return {};
}

}  // namespace batch
