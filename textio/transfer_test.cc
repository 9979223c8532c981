// SPDX-License-Identifier: MIT
#include "textio/transfer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "textio/testing/fake_platform.h"

namespace textio {
namespace {

// out.txc, created on `platform`.
Handle Output(FakePlatform& platform) {
  Handle handle = kNoHandle;
  // EXPECT, because ASSERT returns without a value and cannot stand in a function that returns
  // one.
  EXPECT_EQ(0, platform.Open("out.txc", Access::kReadWrite, true, &handle));
  return handle;
}

TEST(TransferTest, WriteAllMovesItsDataInOneTransfer) {
  struct Row {
    std::string data;
    std::vector<std::size_t> writeSizes;
  };
  // Empty data never enters the write loop, so no transfer is made; the last row is 6 bytes and a
  // 2-byte line end, sent as 8 at once.
  const Row rows[] = {
      {"", {}},
      {"x", {1}},
      {"record\r\n", {8}},
  };
  for (const Row& row : rows) {
    FakePlatform platform;
    EXPECT_EQ(0, WriteAll(platform, Output(platform), row.data)) << row.data;
    EXPECT_EQ(row.data, platform.files["out.txc"].data);
    EXPECT_EQ(row.writeSizes, platform.WriteSizes("out.txc")) << row.data;
  }
}

TEST(TransferDeathTest, BlocksOfNoBytesAbort) {
  // The block size is checked before the loop, so empty data, which would never be divided into
  // blocks, aborts too.
  for (std::string_view data : {"", "record\r\n"}) {
    FakePlatform platform;
    const Handle handle = Output(platform);
    std::size_t written = 0;
    EXPECT_DEATH(WriteInBlocks(platform, handle, data, 0, 0, &written),
                 "programming error: a transfer in blocks of no bytes")
        << data;
  }
}

}  // namespace
}  // namespace textio
