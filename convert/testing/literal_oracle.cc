// SPDX-License-Identifier: MIT
#include "convert/testing/literal_oracle.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "textio/fixed_text.h"

namespace convert {
namespace {

// Whether a and b are equal, the shorter taken as padded with blanks.
bool Equal(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  if (std::memcmp(a.data(), b.data(), common) != 0) return false;
  // With equal lengths the rest is empty, which counts as blank, so the compared part alone
  // decides.
  std::string_view rest = a.size() > common ? a.substr(common) : b.substr(common);
  return rest.find_first_not_of(textio::kBlank) == std::string_view::npos;
}

}  // namespace

LiteralConversion LiteralConvertLine(const ReplacementTable& table, const std::string& record) {
  std::string source = record;
  // The added blanks are converted like the rest: if an entry is configured with a blank, each of
  // them becomes a replacement as well.
  if (source.size() < 256) source.resize(256, ' ');
  LiteralConversion result;
  // Room for the case in which each character is replaced, so the writes below stay inside the
  // line.
  result.convertedLine.assign(source.size() * kReplacementLength, ' ');
  for (std::size_t i = 1; i <= source.size(); ++i) {
    // Each earlier replacement turned one column into five and moved what follows by four: after
    // one replacement, the third character goes to column 3 + 4 = 7.
    std::size_t target = i + 4 * static_cast<std::size_t>(result.replacementCount);
    result.convertedLine[target - 1] = source[i - 1];
    for (int entry = 1; entry <= kEntryCount; ++entry) {
      if (Equal(std::string_view(&source[i - 1], 1), table.entry(entry).configured.view())) {
        result.convertedLine.replace(target - 1, kReplacementLength,
                                     table.entry(entry).replacement);
        ++result.replacementCount;
        // Stopping at the first match gives the lowest entry precedence when two share a byte, as
        // CharacterMap does by filling from the last entry.
        break;
      }
    }
  }
  for (std::size_t p = 1; p <= result.convertedLine.size(); ++p) {
    if (result.convertedLine[p - 1] != ' ') result.lastNonBlank = static_cast<std::int64_t>(p);
  }
  return result;
}

std::vector<std::string> LiteralLines(std::string contents, bool ctrlZEndsInput) {
  // Trailing 0x1A and NUL bytes go whatever `ctrlZEndsInput` says; the flag matters only for a
  // 0x1A at the end of an earlier line.
  while (!contents.empty() && (contents.back() == '\x1a' || contents.back() == '\0')) {
    contents.pop_back();
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A newline at the very end starts no further line: \"a\\n\" gives one line, \"a\\n\\n\" gives
  // \"a\" and an empty one.
  while (start < contents.size()) {
    std::size_t end = contents.find('\n', start);
    if (end == std::string::npos) end = contents.size();
    std::string line = contents.substr(start, end - start);
    if (ctrlZEndsInput) {
      std::string beforeEnd = line;
      if (!beforeEnd.empty() && beforeEnd.back() == '\r') beforeEnd.pop_back();
      // The line that ends in 0x1A is dropped along with all that follow, including any text it
      // has before that byte.
      if (!beforeEnd.empty() && beforeEnd.back() == '\x1a') break;
    }
    // The line is cut at its first carriage return, even one in the middle: \"a\\rb\" gives \"a\".
    // Without one, find gives npos and the line is kept whole.
    lines.push_back(line.substr(0, line.find('\r')));
    start = end + 1;
  }
  return lines;
}

LiteralOutput LiteralWriteConvertedLine(const std::string& convertedLine,
                                        std::int64_t lastNonBlank) {
  LiteralOutput output;
  auto column = [&](std::int64_t c) {
    if (c < 1 || c > static_cast<std::int64_t>(convertedLine.size())) return ' ';
    return convertedLine[static_cast<std::size_t>(c - 1)];
  };
  auto piece = [&](std::int64_t from, std::int64_t to) {
    std::string text;
    for (std::int64_t c = from; c <= to; ++c) text.push_back(column(c));
    return text;
  };
  if (lastNonBlank < 60) {
    output.records.push_back(piece(1, lastNonBlank));
    return output;
  }
  // The inline verbatim spans, found from the start of the line on: for each
  // column, the first and the last column of the span that holds it, 0 for a
  // column outside every span.
  std::vector<std::int64_t> spanStart(static_cast<std::size_t>(lastNonBlank) + 2, 0);
  std::vector<std::int64_t> spanEnd(spanStart.size(), 0);
  // The backslashes right before column c, up to the last column of a span, whose
  // closing backslash escapes nothing.
  auto backslashesBefore = [&](std::int64_t c) {
    int backslashes = 0;
    for (std::int64_t b = c - 1; b >= 1 && column(b) == '\\'; --b) {
      if (spanStart[static_cast<std::size_t>(b)] != 0 &&
          spanEnd[static_cast<std::size_t>(b)] == b) {
        break;
      }
      ++backslashes;
    }
    return backslashes;
  };
  auto wordAt = [&](std::int64_t c, std::string_view word) {
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (column(c + static_cast<std::int64_t>(i)) != word[i]) return false;
    }
    return true;
  };
  for (std::int64_t c = 1; c <= lastNonBlank; ++c) {
    if (column(c) != '\\') continue;
    if (backslashesBefore(c) % 2 != 0) continue;
    std::int64_t open = 0;
    bool listing = false;
    if (wordAt(c + 1, "verb")) {
      open = c + 5;
      if (column(open) == '*') ++open;
    } else if (wordAt(c + 1, "lstinline")) {
      listing = true;
      open = c + 10;
      if (column(open) == '[') {
        do {
          ++open;
        } while (open <= lastNonBlank && column(open) != ']');
        ++open;
      }
    } else {
      continue;
    }
    char delimiter = column(open);
    bool letter = (delimiter >= 'a' && delimiter <= 'z') || (delimiter >= 'A' && delimiter <= 'Z');
    if (open > lastNonBlank || delimiter == ' ' || letter) continue;
    char closing = listing && delimiter == '{' ? '}' : delimiter;
    std::int64_t close = open + 1;
    while (close <= lastNonBlank && column(close) != closing) ++close;
    if (close > lastNonBlank) continue;
    for (std::int64_t s = c; s <= close; ++s) {
      spanStart[static_cast<std::size_t>(s)] = c;
      spanEnd[static_cast<std::size_t>(s)] = close;
    }
    c = close;
  }
  // The comment: the first '%' with an even number of backslashes right before it.
  std::int64_t comment = 0;
  for (std::int64_t c = 1; c <= lastNonBlank && comment == 0; ++c) {
    if (column(c) == '%' && backslashesBefore(c) % 2 == 0) comment = c;
  }
  // Only the spans that start before the comment are spans.
  for (std::int64_t c = comment; c >= 1 && c <= lastNonBlank; ++c) {
    if (spanStart[static_cast<std::size_t>(c)] >= comment) {
      spanStart[static_cast<std::size_t>(c)] = 0;
      spanEnd[static_cast<std::size_t>(c)] = 0;
    }
  }
  auto inSpan = [&](std::int64_t c) {
    return c >= 1 && c <= lastNonBlank && spanStart[static_cast<std::size_t>(c)] != 0;
  };

  std::int64_t anchor = 60;
  std::int64_t breakPos = 60;
  std::int64_t stepCount = 0;
  while (breakPos <= lastNonBlank) {
    breakPos = anchor;
    while (column(breakPos) != ' ') ++breakPos;
    if (breakPos >= 80) {
      --breakPos;
      for (;;) {
        if (column(breakPos) == ' ') break;
        if (stepCount > 100) break;
        --breakPos;
        ++stepCount;
      }
      if (stepCount >= 100) output.warningsAfter.push_back(static_cast<int>(output.records.size()));
    }
    std::int64_t first = anchor - 59;
    // Nothing but blanks from the start of the piece to the comment.
    bool leadsComment = comment > 0;
    for (std::int64_t c = first; c < comment && leadsComment; ++c) leadsComment = column(c) == ' ';
    if (!leadsComment && breakPos >= first && column(breakPos) == ' ' && inSpan(breakPos) &&
        spanStart[static_cast<std::size_t>(breakPos)] >= first) {
      // The last blank before the span outside every span with a non-blank before
      // it in the piece; else the first blank after the span outside every span.
      std::int64_t start = spanStart[static_cast<std::size_t>(breakPos)];
      std::int64_t moved = 0;
      for (std::int64_t b = start - 1; b >= first && moved == 0; --b) {
        if (column(b) != ' ' || inSpan(b)) continue;
        for (std::int64_t t = first; t < b; ++t) {
          if (column(t) != ' ') moved = b;
        }
      }
      if (moved == 0) {
        moved = spanEnd[static_cast<std::size_t>(breakPos)] + 1;
        while (column(moved) != ' ' || inSpan(moved)) ++moved;
      }
      breakPos = moved;
    }
    if (comment > 0 && (leadsComment || breakPos >= comment)) {
      // The rest of the line, at least 59 columns, is the last piece.
      std::int64_t last = anchor - 1;
      if (last < lastNonBlank) last = lastNonBlank;
      output.records.push_back(piece(anchor - 59, last));
      break;
    }
    output.records.push_back(piece(anchor - 59, breakPos));
    anchor = breakPos + 60;
  }
  return output;
}

}  // namespace convert
