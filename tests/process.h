// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TESTS_PROCESS_H_
#define TEXCHANGE_TESTS_PROCESS_H_

#include <string>
#include <vector>

namespace tests {

// What a finished process left.
struct Outcome {
  int status = -1;   // exit status; -1 when it did not exit normally
  long peakKiB = 0;  // the largest resident set of the process
  std::string output;
  std::string errors;
};

enum class Console {
  kPipes,     // standard input and output are pipes
  kTerminal,  // standard input and output are one pseudo-terminal, raw output, no echo
};

// Runs `program` with `arguments` in `folder`, feeding it `input` on standard input
// and then the end of the input. A program that neither writes nor ends for 20
// seconds, and then does not end within 20 more, is killed. Standard input may be closed before the
// start
// (`closeInput`); a closed standard output is the same for `closeOutput`.
struct Launch {
  std::string program;
  std::string folder;
  std::string input;
  std::vector<std::string> arguments;
  Console console = Console::kPipes;
  bool closeInput = false;
  bool closeOutput = false;
  // Standard error is closed before the start.
  bool closeErrors = false;
  // The largest file the program may write, in bytes (0: no limit).
  long fileSizeLimit = 0;
  // Standard output is a pipe whose reader has gone before the program starts.
  bool outputReaderGone = false;
};

Outcome RunProgram(const Launch& launch);

// Runs `program` with `arguments` in `folder`, standard input and output on
// /dev/null, and sends it `signal` as soon as the file `path` exists. Returns the
// signal that ended the program, or -1 when it ended otherwise or `path` did not
// come within 20 seconds (the program is then killed).
int InterruptWhenExists(const std::string& program, const std::string& folder,
                        const std::vector<std::string>& arguments, const std::string& path,
                        int signal);

// Makes a named pipe at `path`.
void MakeNamedPipe(const std::string& path);

// The texchange-batch of this build, or $TEXCHANGE_BATCH_PROGRAM when it is set.
std::string BatchUnderTest();

// The program the whole-program tests run: $TEXCHANGE_PROGRAM when it is set (a
// wrapper that runs another build, such as the Windows one under wine), otherwise
// the texchange of this build.
std::string ProgramUnderTest();

// A small tmpfs mounted on `folder` with `options` (such as "size=64k") for as long
// as the object lives; mounted() is false, with the reason in why(), where the
// system does not allow it.
class SmallDisk {
 public:
  SmallDisk(const std::string& folder, const std::string& options);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string why_;
};

// The bytes of the file at `path`; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Whether the tests run as root, which file permissions do not stop.
bool RunningAsRoot();

// A new empty folder under the system's temporary folder; removed with its files
// when the object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  void Write(const std::string& name, const std::string& contents) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // The names of the files in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

}  // namespace tests

#endif  // TEXCHANGE_TESTS_PROCESS_H_
