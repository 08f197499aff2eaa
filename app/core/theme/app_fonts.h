#pragma once

namespace korvane {

// Registers the fonts compiled into the application (Tajawal and the icon
// font). Safe to call more than once.
void registerApplicationFonts();

}  // namespace korvane
