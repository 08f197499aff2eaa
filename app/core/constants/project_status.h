#pragma once

// The status of a project, stored and sent by its Arabic label. Only an
// active project can be edited. Values compare by member; the member order
// is the order of the choice list.

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

namespace korvane {

class ProjectStatus {
 public:
  static const ProjectStatus active;
  static const ProjectStatus paused;
  static const ProjectStatus finished;

  static const std::array<ProjectStatus, 3>& values();

  // The member whose label equals the text exactly; active for any other
  // text and for no text, so an unknown status leaves the project editable.
  static ProjectStatus fromLabel(const std::optional<QString>& label);

  constexpr ProjectStatus() = default;

  QString label() const;
  constexpr int index() const { return m_index; }

  constexpr bool operator==(const ProjectStatus&) const = default;
  friend size_t qHash(ProjectStatus value, size_t seed = 0) noexcept { return ::qHash(value.m_index, seed); }

 private:
  constexpr explicit ProjectStatus(int index) : m_index(index) {}
  int m_index = 0;
};

inline constexpr ProjectStatus ProjectStatus::active{0};
inline constexpr ProjectStatus ProjectStatus::paused{1};
inline constexpr ProjectStatus ProjectStatus::finished{2};

}  // namespace korvane
