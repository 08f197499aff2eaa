// The libFuzzer entry of the inbound decoder (scripts/fuzz builds it with
// clang). Also compiled into the sync tests, whose seeded run calls it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "sync/inbound_record_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray json(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::string problem = korvane::test::checkInboundRecord(json);
  if (!problem.empty()) {
    std::fprintf(stderr, "inbound record: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
