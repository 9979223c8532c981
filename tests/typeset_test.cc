// SPDX-License-Identifier: MIT
// Typesets German LaTeX documents before and after their conversion and compares
// the text of the two PDF files. Skipped where pdflatex or pdftotext is missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/process.h"
#include "tests/screen.h"

namespace tests {
namespace {

bool HasCommand(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Typesets `source` in `folder` as `job`.pdf; returns the text of its pages, or a
// note of the failure.
std::string TypesetText(const std::string& folder, const std::string& source,
                        const std::string& job) {
  std::string run = "cd '" + folder + "' && pdflatex -interaction=nonstopmode -halt-on-error" +
                    " -jobname=" + job + " " + source + " >/dev/null 2>&1 && pdftotext " + job +
                    ".pdf " + job + ".txt";
  if (std::system(run.c_str()) != 0) {
    std::string log = ReadFile(folder + "/" + job + ".log");
    return "(" + source + " does not typeset: ..." +
           log.substr(log.size() - std::min<std::size_t>(log.size(), 600)) + ")";
  }
  return ReadFile(folder + "/" + job + ".txt");
}

TEST(TypesetTest, ConvertedDocumentsTypesetAsTheirSources) {
  if (!HasCommand("pdflatex") || !HasCommand("pdftotext")) {
    GTEST_SKIP() << "pdflatex or pdftotext is missing";
  }
  const std::filesystem::path source = TEXCHANGE_SOURCE_DIR;
  struct Document {
    std::filesystem::path path;
    std::string word;  // a word its typeset text holds
  };
  const Document documents[] = {{source / "examples/sample.tex", "Leerzeichen"},
                                {source / "tests/data/brief.tex", "Handwerker"},
                                {source / "tests/data/artikel.tex", "Prozentzeichen"},
                                {source / "tests/data/verbatim.tex", "Schleife"}};
  ScratchFolder folder;
  folder.Write("kolvane.cfg", kLatin1Configuration);
  std::string input;
  for (const Document& document : documents) {
    folder.Write(document.path.filename(), ReadFile(document.path.string()));
    input += (input.empty() ? "" : "y\n") + document.path.stem().string() + "\n";
  }
  input += "n\n";
  Outcome outcome = RunProgram({ProgramUnderTest(), folder.path(), input, {}});
  ASSERT_EQ(0, outcome.status) << outcome.errors;

  for (const Document& document : documents) {
    std::string name = document.path.stem().string();
    std::string before = TypesetText(folder.path(), name + ".tex", name + "-source");
    std::string after = TypesetText(folder.path(), name + ".txc", name + "-converted");
    EXPECT_NE(std::string::npos, before.find(document.word)) << name << ": " << before;
    EXPECT_EQ(before, after) << name;
  }
}

}  // namespace
}  // namespace tests
