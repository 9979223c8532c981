// SPDX-License-Identifier: MIT
#include "textio/formatting.h"

#include <algorithm>
#include <limits>

namespace textio {
namespace {

constexpr Descriptor kLineDescriptors[] = {Descriptor::kA};
constexpr Descriptor kConfigurationDescriptors[] = {
    Descriptor::kA, Descriptor::kSkip2, Descriptor::kA, Descriptor::kSkip2,
    Descriptor::kA, Descriptor::kSkip2, Descriptor::kA, Descriptor::kSkip2,
    Descriptor::kA, Descriptor::kSkip2, Descriptor::kA, Descriptor::kSkip2,
    Descriptor::kA};
constexpr std::size_t kSkipLength = 2;

}  // namespace

const Format kLineFormat(kLineDescriptors);
const Format kConfigurationFormat(kConfigurationDescriptors);

NumberText::NumberText(std::int64_t number) {
  text_.fill(kBlank);
  // The magnitude unsigned, so the most negative number has one too.
  std::uint64_t magnitude =
      number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
  std::size_t at = text_.size();
  do {
    text_[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  if (number < 0) text_[--at] = '-';
  start_ = std::min(at, text_.size() - kNumberWidth);
}

std::size_t RecordDemand(Format format, std::span<FixedText* const> fields) {
  std::size_t demand = 0;
  std::size_t field = 0;
  for (Descriptor descriptor : format) {
    if (field == fields.size()) break;
    if (descriptor == Descriptor::kSkip2) {
      demand += kSkipLength;
      continue;
    }
    if (fields[field]->isLine()) return std::numeric_limits<std::size_t>::max();
    demand += static_cast<std::size_t>(fields[field++]->length());
  }
  return demand;
}

void TakeFields(std::string_view data, Format format, std::span<FixedText* const> fields) {
  std::size_t field = 0;
  for (Descriptor descriptor : format) {
    if (field == fields.size()) break;
    if (descriptor == Descriptor::kSkip2) {
      data.remove_prefix(std::min(kSkipLength, data.size()));
      continue;
    }
    FixedText& destination = *fields[field++];
    if (destination.isLine()) destination.SetLength(static_cast<std::int64_t>(data.size()));
    std::string_view taken = data.substr(0, static_cast<std::size_t>(destination.length()));
    destination.AssignText(taken);
    data.remove_prefix(taken.size());
  }
}

}  // namespace textio
