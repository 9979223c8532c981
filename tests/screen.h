// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TESTS_SCREEN_H_
#define TEXCHANGE_TESTS_SCREEN_H_

#include <string>

namespace tests {

inline constexpr char kContact[] = TEXCHANGE_CONTACT;
inline constexpr char kLatin1Configuration[] = "\xe4  \xf6  \xfc  \xdf  \xc4  \xd6  \xdc\r\n";
inline constexpr char kNamePrompt[] = "Please input Name of Input--File (without .tex)";
inline constexpr char kOnceMore[] = "Once more(Y,N)?";

// Whether `text` begins with `prefix`.
inline bool IsPrefix(const std::string& prefix, const std::string& text) {
  return text.compare(0, prefix.size(), prefix) == 0 && prefix.size() <= text.size();
}

// How many failure reports `errors` holds.
inline int CountReports(const std::string& errors) {
  int count = 0;
  for (std::size_t at = 0; (at = errors.find("run-time error", at)) != std::string::npos; ++at) {
    ++count;
  }
  return count;
}

// The banner and the echo of the ISO-8859-1 configuration, lines joined by line ends.
inline std::string Opening() {
  return std::string(" \r\n") +
         "  This is a File Conversion Program\r\n"
         "    to modify LaTeX--text--files \r\n"
         "  so that other Computers are able to\r\n"
         "          TeX--Compile them\r\n"
         " \r\n"
         " if something is wrong, please contact \r\n"
         " " +
         kContact +
         "\r\n"
         " \r\n"
         " \r\n"
         " \r\n"
         "       \xe4\xf6\xfc\xdf\xc4\xd6\xdc will be TeXchanged\r\n"
         " \r\n"
         "    If this line looks strange, then\r\n"
         "       Please correct kolvane.cfg";
}

// The banner alone, as shown before a configuration that cannot be read.
inline std::string Banner() { return Opening().substr(0, Opening().find("\r\n       \xe4")); }

// The four lines of "Output is " followed by the 256-character name field.
inline std::string OutputIs(const std::string& name) {
  std::string field = name + std::string(256 - name.size(), ' ');
  return "Output is " + field.substr(0, 69) + "\r\n" + field.substr(69, 79) + "\r\n" +
         field.substr(148, 79) + "\r\n" + field.substr(227);
}

// One pass through pipes: the prompt, the output name and the question, each after
// a line end.
inline std::string Pass(const std::string& outputName) {
  return std::string("\r\n") + kNamePrompt + "\r\n" + OutputIs(outputName) + "\r\n" + kOnceMore;
}

// Lines typed after the name CON, which reads them from the terminal and shows them
// there: lines written as read, with each control character, an empty one, a
// converted line and one that is split; 0x1A ends them, and the answer ends the run.
inline std::string TypedForTheConsole() {
  return "CON\n0zero\n1one\n+plus\n blank\nother\n\n0\xe4x\n+" + std::string(40, 'a') + " " +
         std::string(40, 'b') + "\n\x1a\nn\n";
}

// What the terminal shows after the opening for TypedForTheConsole. Each read ends
// the line of the record before it; a record's first byte is its control
// character: '0' adds a line end, '1' a new page, '+' only a carriage return, and
// any other byte is dropped.
inline std::string ShownForTheConsole() {
  return std::string("\r\n") + kNamePrompt + "\r\n" + OutputIs("CON.txc") + "\r\n" +
         "\r\nzero\r\n" + "\r\n\f\b \rone\r\n" + "\rplus\r\n" + "blank\r\n" + "ther\r\n" + "\r\n" +
         "\r\n{\\\"a}x\r\n" + "\r" + std::string(40, 'a') + " \r\n" + std::string(39, 'b') +
         std::string(19, ' ') + "\r\n" + kOnceMore + "\r\n";
}

inline std::string Report(const std::string& body) { return "\r\nrun-time error " + body + "\r\n"; }

}  // namespace tests

#endif  // TEXCHANGE_TESTS_SCREEN_H_
