// SPDX-License-Identifier: MIT
// Microbenchmarks of conversion and splitting, in nanoseconds per line.

#include <benchmark/benchmark.h>

#include <string>

#include "convert/convert_line.h"
#include "convert/line_output.h"
#include "convert/program_channels.h"
#include "convert/replacement_table.h"
#include "convert/source_bytes.h"
#include "textio/platform.h"
#include "textio/testing/owned_line.h"
#include "textio/text_builder.h"
#include "textio/text_io.h"

namespace {

// A platform whose files swallow every write.
class DiscardPlatform : public textio::Platform {
 public:
  bool Exists(std::string_view) override { return false; }
  // Each open succeeds with the same handle, 3, which lies past the standard handles 0 to 2 given
  // below.
  textio::PlatformError Open(std::string_view, textio::Access, bool,
                             textio::Handle* handle) override {
    *handle = 3;
    return 0;
  }
  bool IdentifyFile(textio::Handle, textio::FileIdentity*) override { return false; }
  // A nonzero error: no device can be opened here.
  textio::PlatformError OpenDevice(textio::Device, textio::Access, textio::Handle*) override {
    return 2;
  }
  // No bytes and no error, which reads as the end of the input.
  textio::Transfer Read(textio::Handle, char*, std::size_t) override { return {0, 0}; }
  textio::Transfer Write(textio::Handle, const char*, std::size_t size) override {
    // Reports the full size as written, so that a caller sees no short write to retry or report.
    return {size, 0};
  }
  textio::PlatformError Truncate(textio::Handle, std::int64_t) override { return 0; }
  textio::PlatformError Sync(textio::Handle) override { return 0; }
  textio::PlatformError Close(textio::Handle) override { return 0; }
  textio::Handle StandardInput() override { return 0; }
  textio::Handle StandardOutput() override { return 1; }
  textio::Handle StandardError() override { return 2; }
  bool IsTerminal(textio::Handle) override { return false; }
  textio::PlatformError Replace(std::string_view, std::string_view) override { return 0; }
  textio::PlatformError Remove(std::string_view) override { return 0; }
  textio::PlatformError MakeFolder(std::string_view) override { return 0; }
  std::string_view ErrorText(textio::PlatformError) override { return "error"; }
  void RemoveOnInterrupt(std::string_view) override {}
  std::string_view ProgramFolder() override { return {}; }
  std::span<const char* const> Arguments() override { return {}; }
};

// Fills the table with single bytes of ISO-8859-1. Entries count from 1 and the array from 0,
// hence i - 1; the array's closing null is not used.
convert::ReplacementTable Latin1Table() {
  convert::ReplacementTable table;
  const char configured[] = "\xe4\xf6\xfc\xdf\xc4\xd6\xdc";
  for (int i = 1; i <= convert::kEntryCount; ++i) {
    textio::Assign(table.entry(i).configured.All(), {std::string_view(&configured[i - 1], 1)});
  }
  return table;
}

// A line of about `length` characters; every `umlautEvery`th word holds an umlaut.
std::string MakeLine(int length, int umlautEvery) {
  std::string line;
  for (int word = 0; static_cast<int>(line.size()) < length; ++word) {
    // The literal is split before the e because e is a hex digit and would be read as part of the
    // \xdf escape. Both words have five bytes, so lines of one length have the same word
    // boundaries with or without umlauts. With umlautEvery 3, words 0, 3, 6 and so on hold
    // umlauts.
    line += umlautEvery > 0 && word % umlautEvery == 0 ? "Gr\xf6\xdf"
                                                         "e"
                                                       : "Zeile";
    line += ' ';
  }
  // Cuts the overshoot of the last word: for length 50, nine words of six bytes make 54, and four
  // go.
  line.resize(static_cast<std::size_t>(length));
  return line;
}

// Times the conversion alone: the map, the line and the builder are made before the loop, and the
// builder is used again by each iteration.
void BM_ConvertLine(benchmark::State& state) {
  const convert::CharacterMap map(Latin1Table());
  const textio::OwnedLine line(
      MakeLine(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))),
      convert::SourceBytes(map).names());
  textio::TextBuilder converted;
  for (auto _ : state) {
    // Using the size keeps the compiler from dropping a conversion whose result nobody reads.
    benchmark::DoNotOptimize(convert::ConvertLine(map, line.line(), converted).size());
  }
  // One iteration is one line, so the item rate is lines per second.
  state.SetItemsProcessed(state.iterations());
}

// Adds splitting and record output to what BM_ConvertLine times, over the same lines, so the two
// can be compared length by length.
void BM_ConvertAndSplit(benchmark::State& state) {
  const convert::CharacterMap map(Latin1Table());
  const textio::OwnedLine line(
      MakeLine(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))),
      convert::SourceBytes(map).names());
  DiscardPlatform platform;
  textio::TextIo io(platform);
  // The channel is opened before its records are asked for and closed after the loop, inside Run
  // but outside the timed iterations.
  io.Run([&] {
    io.Open(convert::kOutputChannel, "out.txc");
    textio::TextBuilder converted;
    textio::RecordOutput output = io.Records(convert::kOutputChannel);
    for (auto _ : state) {
      // The first callback writes a piece with its blanks; the second raises the warning, with a
      // fixed line number, as there is only one line.
      convert::ForEachPiece(
          convert::ConvertLine(map, line.line(), converted), false,
          [&](textio::SlackText piece, std::size_t blanks) { output.Write(piece, blanks); },
          [&](textio::SlackText) { convert::WarnOfLine(io, 1); });
    }
    io.Close(convert::kOutputChannel);
  });
  state.SetItemsProcessed(state.iterations());
}

// {line length, an umlaut in every nth word (0: none)}
#define LINES ArgsProduct({{12, 50, 75, 300}, {0, 3}})->ArgNames({"length", "umlautEvery"})

// Four lengths times two umlaut settings give eight runs of each benchmark.
BENCHMARK(BM_ConvertLine)->LINES;
BENCHMARK(BM_ConvertAndSplit)->LINES;

}  // namespace

BENCHMARK_MAIN();
