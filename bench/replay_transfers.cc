// SPDX-License-Identifier: MIT
// Makes the reads and writes of a trace that record_transfers took, in order and
// of the same sizes, with nothing between them: the floor of any program that
// makes those transfers. The named files are opened in the current folder, those
// that the trace reads for reading and the others new, for writing; standard
// input and output are this program's.
//
// Usage: replay_transfers TRACE

#include <cstdio>
#include <string>
#include <vector>

#include "bench/transfer_trace.h"
#include "textio/platform.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: replay_transfers TRACE\n");
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) return 1;
  // Read in few transfers: the replay's own reading is part of what it costs.
  std::setvbuf(file, nullptr, _IOFBF, 1 << 22);
  std::vector<std::string> names;
  // The names, each ended by a 0x00 byte, and an empty one after the last.
  for (std::string name;;) {
    int c = std::fgetc(file);
    if (c == EOF) return 1;
    if (c != 0) {
      name.push_back(static_cast<char>(c));
      continue;
    }
    if (name.empty()) break;
    names.push_back(name);
    name.clear();
  }
  std::vector<bench::TransferRecord> records;
  for (bench::TransferRecord record; std::fread(&record, sizeof record, 1, file) == 1;) {
    records.push_back(record);
  }
  std::fclose(file);

  textio::Platform& platform = textio::SystemPlatform(1, argv);
  std::vector<textio::Handle> handles = {platform.StandardInput(), platform.StandardOutput(),
                                         platform.StandardError()};
  for (std::size_t i = 0; i < names.size(); ++i) {
    bool read = false;
    for (const bench::TransferRecord& record : records) {
      if (record.target == bench::kFirstNamedTarget + i && record.write == 0) read = true;
    }
    textio::Handle handle = textio::kNoHandle;
    if (read) {
      if (platform.Open(names[i], textio::Access::kReadOnly, false, &handle) != 0) return 1;
    } else {
      bool exists = platform.Exists(names[i]);
      if (platform.Open(names[i], textio::Access::kWriteOnly, !exists, &handle) != 0) return 1;
      if (exists && platform.Truncate(handle, 0) != 0) return 1;
    }
    handles.push_back(handle);
  }
  std::vector<char> buffer(1 << 16);
  for (const bench::TransferRecord& record : records) {
    if (record.size > buffer.size()) buffer.resize(record.size);
    textio::Handle handle = handles[record.target];
    textio::Transfer transfer = record.write != 0
                                    ? platform.Write(handle, buffer.data(), record.size)
                                    : platform.Read(handle, buffer.data(), record.size);
    if (transfer.error != 0) return 1;
  }
  for (std::size_t i = bench::kFirstNamedTarget; i < handles.size(); ++i) {
    if (platform.Close(handles[i]) != 0) return 1;
  }
  return 0;
}
