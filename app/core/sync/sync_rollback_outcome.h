#pragma once

namespace korvane {

// How giving up a refused change ended: done, the server was out of reach,
// or it could not be done.
enum class SyncRollbackOutcome { done, needsConnection, failed, unsupported };

}  // namespace korvane
