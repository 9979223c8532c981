// SPDX-License-Identifier: MIT
// The choice of the classification: the widest form the processor has, or the one
// the build forces, asked of the processor on the first classification.
#include <array>
#include <string_view>

#include "textio/internal/byte_classes.h"
#include "textio/programming_error.h"

namespace textio::internal {
namespace {

// The name of the form that the build forces (TEXCHANGE_CLASSIFY_FORM), so that
// the tests run on it; empty where the processor chooses.
constexpr std::string_view kForcedForm = TEXCHANGE_CLASSIFY_FORM;

struct FormList {
  std::array<ClassifyForm, 1 + kMostVectorForms> forms;
  std::size_t count;
};

FormList ListForms() {
  FormList list{{ClassifyForm{"plain", ClassifyBytesPlain, ListLineFeedsPlain, AlwaysAvailable}},
                1};
  for (const ClassifyForm& form : VectorForms()) list.forms[list.count++] = form;
  return list;
}

ClassifyForm Choose() {
  std::span<const ClassifyForm> forms = ClassifyForms();
  if (!kForcedForm.empty()) {
    for (const ClassifyForm& form : forms) {
      if (form.name != kForcedForm) continue;
      if (!form.available()) ProgrammingError("a forced classification the processor lacks");
      return form;
    }
    ProgrammingError("a forced classification the build lacks");
  }
  ClassifyForm widest = forms[0];
  for (const ClassifyForm& form : forms) {
    if (form.available()) widest = form;
  }
  return widest;
}

}  // namespace

bool AlwaysAvailable() { return true; }

std::span<const ClassifyForm> ClassifyForms() {
  static const FormList list = ListForms();
  return std::span(list.forms).first(list.count);
}

const ClassifyForm& ChosenClassifyForm() {
  static const ClassifyForm chosen = Choose();
  return chosen;
}

void ClassifyBytes(const char* bytes, std::size_t count, const ClassTable& table, ByteMasks masks) {
  ChosenClassifyForm().classify(bytes, count, table, masks);
}

std::size_t ListLineFeeds(ByteMasks masks, ListCursor& cursor, std::size_t endBlock,
                          LineFeedList list) {
  return ChosenClassifyForm().list(masks, cursor, endBlock, list);
}

}  // namespace textio::internal
