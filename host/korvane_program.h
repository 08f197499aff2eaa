#pragma once

// The program's run from start to exit: console, COM, the one-copy check, the
// engine project, the main window and the message loop.

namespace korvane::host {

// The program's title, the main window's name.
inline constexpr char16_t kWindowTitle[] = u"korvane";
inline constexpr const char* kProgramVersion = "1.0.0+1";

// 0 after a normal run; 1 when the window cannot be created, when reading a
// message fails, or when another copy runs and cannot be brought forward.
int runKorvane();

}  // namespace korvane::host
