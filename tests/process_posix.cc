// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "tests/process.h"

namespace tests {
namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Feeds `input` to `inputFd` and collects the two outputs until both are closed.
void Exchange(int inputFd, const std::string& input, int outputFd, std::string* output, int errorFd,
              std::string* errors) {
  std::size_t written = 0;
  if (inputFd >= 0 && input.empty()) {
    close(inputFd);
    inputFd = -1;
  }
  char buffer[65536];
  while (outputFd >= 0 || errorFd >= 0) {
    pollfd fds[3];
    int count = 0;
    int outputAt = -1, errorAt = -1, inputAt = -1;
    if (outputFd >= 0) fds[outputAt = count++] = {outputFd, POLLIN, 0};
    if (errorFd >= 0) fds[errorAt = count++] = {errorFd, POLLIN, 0};
    if (inputFd >= 0) fds[inputAt = count++] = {inputFd, POLLOUT, 0};
    if (poll(fds, static_cast<nfds_t>(count), 20000) <= 0) break;
    if (inputAt >= 0 && (fds[inputAt].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      ssize_t n = write(inputFd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 || written == input.size()) {
        close(inputFd);
        inputFd = -1;
      }
    }
    auto drain = [&](int at, int& fd, std::string* into) {
      if (at < 0 || fds[at].revents == 0) return;
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) {
        into->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fd);
        fd = -1;
      }
    };
    drain(outputAt, outputFd, output);
    drain(errorAt, errorFd, errors);
  }
  for (int fd : {inputFd, outputFd, errorFd}) {
    if (fd >= 0) close(fd);
  }
}

// Opens a pseudo-terminal with raw output and no echo, set before the program
// starts, so the bytes read from it are exactly the bytes the program wrote.
// Returns its controlling side and sets `*name` to the name of the other.
int OpenTerminal(std::string* name) {
  int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  Check(terminal >= 0 && grantpt(terminal) == 0 && unlockpt(terminal) == 0, "posix_openpt");
  *name = ptsname(terminal);
  int slave = open(name->c_str(), O_RDWR | O_NOCTTY);
  Check(slave >= 0, "open pseudo-terminal");
  termios settings;
  Check(tcgetattr(slave, &settings) == 0, "tcgetattr");
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  // 0x1A is typed as a byte of its own, not as the key that suspends the program.
  settings.c_cc[VSUSP] = _POSIX_VDISABLE;
  Check(tcsetattr(slave, TCSANOW, &settings) == 0, "tcsetattr");
  close(slave);
  return terminal;
}

// In the child: connects the standard streams to the pipes, or to the terminal
// named `terminalName` when `terminal` is open, sets the launch's limits and runs
// the program.
[[noreturn]] void RunChild(const Launch& launch, const int input[2], const int output[2],
                           const int errors[2], int terminal, const std::string& terminalName) {
  std::vector<std::string> words = {launch.program};
  words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  if (chdir(launch.folder.c_str()) != 0) _exit(126);
  if (terminal >= 0) {
    setsid();
    int slave = open(terminalName.c_str(), O_RDWR);
    if (slave < 0) _exit(126);
    dup2(slave, 0);
    dup2(slave, 1);
    if (slave > 2) close(slave);
    close(terminal);
  } else {
    dup2(input[0], 0);
    dup2(output[1], 1);
  }
  dup2(errors[1], 2);
  for (int fd : {input[0], input[1], output[0], output[1], errors[0], errors[1]}) close(fd);
  if (launch.closeInput) close(0);
  if (launch.closeOutput) close(1);
  if (launch.closeErrors) close(2);
  if (launch.fileSizeLimit > 0) {
    rlimit limit{static_cast<rlim_t>(launch.fileSizeLimit),
                 static_cast<rlim_t>(launch.fileSizeLimit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  signal(SIGPIPE, SIG_DFL);
  execv(argv[0], argv.data());
  _exit(127);
}

// Types `input` at the terminal and collects what the program shows there and
// reports on `errorFd` until it has exited, or kills it after about 20 seconds.
// Returns its wait status.
int TalkThroughTerminal(pid_t child, int terminal, const std::string& terminalName,
                        const std::string& input, int errorFd, Outcome* outcome) {
  // Holding the terminal open here keeps its output readable until the program
  // has opened it, however late it starts.
  int slave = open(terminalName.c_str(), O_RDWR | O_NOCTTY);
  Check(slave >= 0, "open pseudo-terminal");
  // The whole input is typed ahead; the terminal hands it over line by line, and
  // Ctrl-D at the start of a line ends it.
  std::string typed = input + '\x04';
  Check(write(terminal, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size()),
        "write to pseudo-terminal");
  fcntl(terminal, F_SETFL, fcntl(terminal, F_GETFL) | O_NONBLOCK);
  char buffer[4096];
  bool exited = false;
  int status = 0;
  for (int rounds = 0; rounds < 2000; ++rounds) {
    pollfd fds[2] = {{terminal, POLLIN, 0}, {errorFd, POLLIN, 0}};
    poll(fds, errorFd >= 0 ? 2 : 1, 10);
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) {
      outcome->output.append(buffer, static_cast<std::size_t>(n));
    }
    if (errorFd >= 0 && fds[1].revents != 0) {
      ssize_t n = read(errorFd, buffer, sizeof buffer);
      if (n > 0) {
        outcome->errors.append(buffer, static_cast<std::size_t>(n));
      } else {
        close(errorFd);
        errorFd = -1;
      }
    }
    if (exited && errorFd < 0) break;
    if (!exited && waitpid(child, &status, WNOHANG) == child) exited = true;
  }
  if (!exited) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  rusage usage;
  if (getrusage(RUSAGE_CHILDREN, &usage) == 0) outcome->peakKiB = usage.ru_maxrss;
  close(slave);
  close(terminal);
  if (errorFd >= 0) close(errorFd);
  return status;
}

// Waits for the child to exit, or kills it after about 20 seconds; sets
// `*peakKiB` to its largest resident set and returns its wait status.
int WaitForExit(pid_t child, long* peakKiB) {
  rusage usage;
  int status = 0;
  for (int waited = 0;; ++waited) {
    pid_t done = wait4(child, &status, WNOHANG, &usage);
    Check(done >= 0, "wait4");
    if (done == child) break;
    if (waited == 2000) kill(child, SIGKILL);
    usleep(10000);
  }
  *peakKiB = usage.ru_maxrss;
  return status;
}

// A launcher that runs the program under wine (cmake/run_under_wine.py) writes a
// line on standard error each time wine did not start the program and it starts it
// again; those lines come before anything of the program's, and are the test's to
// show rather than the program's own.
void ShowLauncherLines(std::string* errors) {
  static constexpr std::string_view kRetry = "run_under_wine: wine did not start ";
  static constexpr std::string_view kEnd = "; retrying\n";
  while (errors->starts_with(kRetry)) {
    std::size_t end = errors->find('\n');
    if (end == std::string::npos) return;
    std::string_view line = std::string_view(*errors).substr(0, end + 1);
    if (!line.ends_with(kEnd)) return;
    std::fwrite(line.data(), 1, line.size(), stderr);
    errors->erase(0, line.size());
  }
}

}  // namespace

std::string ProgramUnderTest() {
  const char* program = std::getenv("TEXCHANGE_PROGRAM");
  return program != nullptr && *program != '\0' ? program : TEXCHANGE_BINARY;
}

Outcome RunProgram(const Launch& launch) {
  int input[2], output[2], errors[2];
  Check(pipe(input) == 0 && pipe(output) == 0 && pipe(errors) == 0, "pipe");
  std::string terminalName;
  int terminal = launch.console == Console::kTerminal ? OpenTerminal(&terminalName) : -1;
  pid_t child = fork();
  Check(child >= 0, "fork");
  if (child == 0) RunChild(launch, input, output, errors, terminal, terminalName);
  close(input[0]);
  close(output[1]);
  close(errors[1]);
  if (launch.outputReaderGone) {
    close(output[0]);
    output[0] = -1;
  }
  Outcome outcome;
  int status = 0;
  if (terminal >= 0) {
    close(input[1]);
    close(output[0]);
    status = TalkThroughTerminal(child, terminal, terminalName, launch.input, errors[0], &outcome);
  } else {
    signal(SIGPIPE, SIG_IGN);
    Exchange(input[1], launch.input, output[0], &outcome.output, errors[0], &outcome.errors);
    // Exchange ends when the program has closed its outputs, or has hung.
    status = WaitForExit(child, &outcome.peakKiB);
  }
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ShowLauncherLines(&outcome.errors);
  return outcome;
}

int InterruptWhenExists(const std::string& program, const std::string& folder,
                        const std::vector<std::string>& arguments, const std::string& path,
                        int signal) {
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = fork();
  Check(child >= 0, "fork");
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  bool sent = false;
  for (int waited = 0; waited < 20000 && !sent; ++waited) {
    if (access(path.c_str(), F_OK) == 0) {
      kill(child, signal);
      sent = true;
    } else {
      usleep(1000);
    }
  }
  if (!sent) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  return sent && WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

void MakeNamedPipe(const std::string& path) { Check(mkfifo(path.c_str(), 0600) == 0, "mkfifo"); }

std::string BatchUnderTest() {
  const char* program = std::getenv("TEXCHANGE_BATCH_PROGRAM");
  return program != nullptr && *program != '\0' ? program : TEXCHANGE_BATCH_BINARY;
}

SmallDisk::SmallDisk(const std::string& folder, const std::string& options) : folder_(folder) {
  mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
  if (!mounted_) why_ = std::strerror(errno);
}

SmallDisk::~SmallDisk() {
  if (mounted_) umount(folder_.c_str());
}

bool RunningAsRoot() { return geteuid() == 0; }

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "texchange-XXXXXX").string();
  Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::Write(const std::string& name, const std::string& contents) const {
  std::ofstream file(path_ + "/" + name, std::ios::binary | std::ios::trunc);
  file << contents;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string ScratchFolder::Read(const std::string& name) const {
  return ReadFile(path_ + "/" + name);
}

bool ScratchFolder::Exists(const std::string& name) const {
  return std::filesystem::exists(path_ + "/" + name);
}

std::vector<std::string> ScratchFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tests
