#pragma once

// Which project and which section a location lies in, read from the path,
// so that the shell can mark the current link and show the project.

#include <QString>

#include <optional>

namespace korvane {

struct AppLocation {
  // The project id when the location lies under /project/{id} (decoded).
  std::optional<QString> projectId;
  // The segment after the project id ("overview", "workshop", "supplier",
  // ...), none when the location stops at the project id.
  std::optional<QString> section;
  bool isShortcuts = false;
  bool isHome = false;

  static AppLocation parse(const QString& path);

  // The shell link to mark: none outside a project; "overview" for the
  // project itself, "workshops" on any page of one workshop, "suppliers" on
  // any page of one supplier, else the section.
  std::optional<QString> activeSection() const;

  bool operator==(const AppLocation&) const = default;
};

}  // namespace korvane
