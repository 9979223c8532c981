// SPDX-License-Identifier: MIT
#ifndef TEXCHANGE_TEXTIO_GATHERED_OUTPUT_H_
#define TEXCHANGE_TEXTIO_GATHERED_OUTPUT_H_

namespace textio {

// Whatever holds file output that gathers for transfers of many blocks. A writer
// of single blocks hands each block over as soon as it is full and another byte
// follows; a gathered block that such a writer would have handed over by now is
// due. Before the layer makes any other platform call (a read, a console write,
// an open, a close, a failure report), it hands the due blocks over, so that what
// can be seen and what can fail comes in the single-block writer's order.
class GatheredOutput {
 public:
  // Hands over every due block, or throws the failure of that hand-over; the
  // gathered bytes of the output that failed are then dropped.
  virtual void HandOverDueBlocks() = 0;

  // To be called before `writer` gathers a record: when another output gathered
  // the last one, what is due goes first, as it would have gone before this
  // record could be written.
  void Gathering(const void* writer) {
    if (writer == lastWriter_) return;
    HandOverDueBlocks();
    lastWriter_ = writer;
  }
  // To be called when `writer` goes: another one may take its place in memory.
  void Forget(const void* writer) {
    if (writer == lastWriter_) lastWriter_ = nullptr;
  }

 protected:
  ~GatheredOutput() = default;

 private:
  const void* lastWriter_ = nullptr;  // the output that gathered the last record
};

// For a reader that no gathered output shares a run with.
class NoGatheredOutput final : public GatheredOutput {
 public:
  void HandOverDueBlocks() override {}
};

}  // namespace textio

#endif  // TEXCHANGE_TEXTIO_GATHERED_OUTPUT_H_
