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

std::array<char, kNumberWidth> NumberText(std::int32_t number) {
  std::array<char, kNumberWidth> text;
  text.fill(kBlank);
  // The magnitude in 64 bits, so the most negative number has one too.
  std::int64_t magnitude = number < 0 ? -static_cast<std::int64_t>(number) : number;
  std::size_t at = kNumberWidth;
  do {
    text[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  if (number < 0) text[--at] = '-';
  return text;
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
    if (destination.isLine()) destination.SetLength(static_cast<int>(data.size()));
    std::string_view taken = data.substr(0, static_cast<std::size_t>(destination.length()));
    destination.AssignText(taken);
    data.remove_prefix(taken.size());
  }
}

}  // namespace textio
