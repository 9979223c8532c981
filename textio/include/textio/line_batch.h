// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_LINE_BATCH_H_
#define TEXCHANGE_TEXTIO_LINE_BATCH_H_

#include <cstddef>
#include <cstdint>

#include "textio/line.h"
#include "textio/listed_line_feed.h"
#include "textio/slack_text.h"

namespace textio {

class LineReader;

// The lines of a read buffer that one listing of its line feeds found, handed out
// one after another with what their masks say, each from its entry and the one
// before. Only a reader makes one; it views the reader's buffer, masks and list,
// and stays valid until the reader's next read of lines.
class LineBatch {
 public:
  using Entry = ListedLineFeed;

  // No lines.
  LineBatch() = default;

  // Calls `visit(line)` with each line in turn, under the line rules of its
  // reader: a line's data ends at its first carriage return. The batch's state is
  // taken into the loop, where it stays apart from the memory the visits write.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    const char* const bytes = bytes_;
    const std::uint64_t* const masks = masks_;
    for (const Entry* entry = entry_; entry != end_; ++entry) visit(LineTo(bytes, masks, entry));
  }

 private:
  friend class LineReader;
  // The line up to the line feed of `*entry` in a buffer of `bytes` whose masks
  // are `masks`: it starts after the line feed of the entry before it, which has
  // the counts before it, or stands for them where it is no line feed of the
  // buffer's. Its data ends at its first carriage return.
  static Line LineTo(const char* bytes, const std::uint64_t* masks, const Entry* at) {
    const Entry& entry = at[0];
    const Entry& before = at[-1];
    const std::size_t start = static_cast<std::uint32_t>(before.position + 1);
    std::size_t length = entry.position - start;
    auto counted = static_cast<std::size_t>(entry.counted - before.counted);
    bool holdsMark = entry.marks != before.marks;
    const std::uint32_t returns = entry.returns - before.returns;
    // The carriage return of a line end of two bytes is no counted byte, and a
    // lead before it is followed by no follower.
    if (returns != 0) {
      if (returns == 1 && bytes[entry.position - 1] == '\r') {
        --length;
      } else {
        CutAtReturn(bytes, masks, start, &length, &counted, &holdsMark);
      }
    }
    return Line(SlackText(bytes + start, length), masks, start, counted, holdsMark);
  }
  // Ends the `*length` bytes at `start` of a buffer of `bytes` whose masks are
  // `masks` at their first carriage return, and sets what the line of what is
  // left says: its counted bytes, and whether it holds a mark.
  static void CutAtReturn(const char* bytes, const std::uint64_t* masks, std::size_t start,
                          std::size_t* length, std::size_t* counted, bool* holdsMark);

  // The next line's line feed, after the entry before it, and the end of the list.
  const Entry* entry_ = nullptr;
  const Entry* end_ = nullptr;
  const char* bytes_ = nullptr;
  const std::uint64_t* masks_ = nullptr;
};

// Calls `visit(line, scope)` with every line of a source of lines, in order: the
// lines of each batch that `nextBatch(&batch)` hands out, the batch ended by
// `endBatch()` however its visits end, and where it hands out none the line that
// `next(&line)` reads, until that gives false. `scope` is what `makeScope()` makes
// for the visits of each batch, once its lines are handed out, and for each line
// read alone, once it is read; it ends before its batch does.
template <typename NextBatch, typename EndBatch, typename Next, typename MakeScope, typename Visit>
void VisitEachLine(NextBatch&& nextBatch, EndBatch&& endBatch, Next&& next, MakeScope&& makeScope,
                   Visit&& visit) {
  struct Ending {
    EndBatch& end;
    ~Ending() { end(); }
  };
  for (;;) {
    LineBatch batch;
    if (nextBatch(&batch)) {
      const Ending ending{endBatch};
      auto scope = makeScope();
      batch.ForEach([&](const Line& line) { visit(line, scope); });
      continue;
    }
    Line line;
    if (!next(&line)) return;
    auto scope = makeScope();
    visit(line, scope);
  }
}

// The scope of visits that need none.
struct NoScope {};

// Calls `visit(line)` with every line, as VisitEachLine does.
template <typename NextBatch, typename EndBatch, typename Next, typename Visit>
void VisitEachLine(NextBatch&& nextBatch, EndBatch&& endBatch, Next&& next, Visit&& visit) {
  VisitEachLine(
      nextBatch, endBatch, next, [] { return NoScope{}; },
      [&](const Line& line, NoScope&) { visit(line); });
}

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_LINE_BATCH_H_
