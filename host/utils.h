#pragma once

// Console and command-line helpers of the program.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::host {

// Allocates a console and binds the standard streams to it.
void attachDebugConsole();

// The command-line arguments after the program name, as UTF-8, in order.
std::vector<std::string> commandLineArgumentsUtf8();
// Converts an argument list as the system splits it (program name first).
std::vector<std::string> argumentsAfterProgramName(const std::optional<std::vector<std::u16string>>& arguments);

// UTF-16 to UTF-8; nothing, an empty text or text that is not valid UTF-16
// (such as a lone surrogate) gives the empty text.
std::string toUtf8(std::optional<std::u16string_view> text);

}  // namespace korvane::host
