#pragma once

// One running copy per user: a second copy must not open the same database.
// It hands over to the running copy, which brings its window to the front.

#include <QString>

#include <functional>
#include <memory>

namespace korvane::host {

class SingleInstance {
 public:
  explicit SingleInstance(const QString& name);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  enum class Claim {
    // This is the only running copy; it holds the claim until it is destroyed.
    claimed,
    // Another copy holds the claim.
    heldByAnotherCopy,
    // The claim could not be made at all (the lock cannot be created, say):
    // nothing is known about other copies; failureReason() says why.
    failed,
  };
  Claim claim();
  // Why the last claim failed, in words for the console.
  QString failureReason() const;
  // Asks the running copy to bring its window to the front; true when it did
  // (or when the system let this copy do it).
  bool activateRunningCopy();
  // Called in the running copy when another copy asks for the window.
  void onActivationRequested(std::function<void()> handler);

 private:
  struct Private;
  std::unique_ptr<Private> m_private;
};

// Printed by a second copy that could not reach the running one.
inline constexpr const char* kAlreadyRunningMessage = "كورفان يعمل بالفعل.\n";

}  // namespace korvane::host
