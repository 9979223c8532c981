// SPDX-License-Identifier: MIT
#include "batch/batch.h"
#include "textio/platform.h"

// Hands the command line's platform to the batch run, whose result is the exit status.
int main(int argc, char** argv) { return batch::RunBatch(textio::SystemPlatform(argc, argv)); }
