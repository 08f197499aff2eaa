/*
 * Opens a console for debug output and turns UTF-16 command-line arguments into UTF-8 strings. The
 * console must exist before the streams are reopened on it, and the engine's streams are rebound
 * last.
 */
#include "utils.h"

#include "platform/engine.h"
#include "platform/win32_api.h"

namespace korvane::host {

void attachDebugConsole() {
  using platform::StandardStream;
  if (!platform::allocateConsole()) return;
  if (!platform::reopenOnConsole(StandardStream::output)) platform::duplicateStandardOutputOnto(StandardStream::output);
  if (!platform::reopenOnConsole(StandardStream::error)) platform::duplicateStandardOutputOnto(StandardStream::error);
  platform::resynchroniseStandardStreams();
  Engine::rebindOutputStreams();
}

std::vector<std::string> argumentsAfterProgramName(const std::optional<std::vector<std::u16string>>& arguments) {
  std::vector<std::string> converted;
  if (!arguments || arguments->empty()) return converted;
  // An argument that cannot be converted becomes an empty string and keeps its place, so later
  // arguments do not shift.
  for (std::size_t i = 1; i < arguments->size(); ++i) converted.push_back(toUtf8((*arguments)[i]));
  return converted;
}

std::vector<std::string> commandLineArgumentsUtf8() {
  return argumentsAfterProgramName(platform::commandLineArguments());
}

std::string toUtf8(std::optional<std::u16string_view> text) {
  if (!text) return {};
  // A first call measures and a second fills: "é" is one UTF-16 unit but needs 2 bytes.
  const int length = platform::utf8LengthOf(*text);
  if (length <= 0) return {};
  std::string converted(static_cast<std::size_t>(length), '\0');
  const int written = platform::convertToUtf8(*text, converted.data(), length);
  if (written <= 0) return {};
  converted.resize(static_cast<std::size_t>(written));
  return converted;
}

}  // namespace korvane::host
