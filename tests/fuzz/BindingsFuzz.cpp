/*
 * Writes the input to a scratch file, loads it as desktop bindings and checks what comes out.
 * Whatever the file held, the loader must return usable bindings: bad entries may only show up as
 * problem lines that name the file. Every button, axis and code kept must therefore lie inside its
 * table.
 */
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "platform/input/DesktopBindings.h"
#include "platform/input/InputNames.h"

#include <cmath>

namespace {

void CheckCodes(const std::vector<engine::InputCode>& codes) {
  for (engine::InputCode code : codes)
    FuzzCheck(code >= 0 && code < engine::kInputCodeCount, "a binding to no key or button");
}

} // namespace

// The input is the data folder's input_bindings.json.
int FuzzBindings(const uint8_t* data, size_t size) {
  FuzzQuiet();
  const auto file = WriteScratch("input_bindings.json", data, size);
  std::vector<std::string> problems;
  const engine::DesktopBindings b = engine::DesktopBindings::Load(file, &problems);
  CheckNamed(problems, file.string());
  for (const auto& button : b.buttons) {
    FuzzCheck(button.button >= 0 && button.button < static_cast<int>(engine::input::kButtonNames.size()),
              "a binding of no button");
    CheckCodes(button.codes);
  }
  for (const auto& axis : b.axes) {
    FuzzCheck(axis.axis >= 0 && axis.axis < static_cast<int>(engine::input::kAxisNames.size()), "a binding of no axis");
    CheckCodes(axis.positive);
    CheckCodes(axis.negative);
  }
  // Zero and negative values fail the comparison, and infinity and NaN fail the finite check.
  FuzzCheck(std::isfinite(b.mouseSensitivity) && b.mouseSensitivity > 0, "a mouse sensitivity out of range");
  return 0;
}
