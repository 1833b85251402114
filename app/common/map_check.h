#pragma once
// zentra-pulse-cli --check-map: every read-only query of the analyzer map run once on the
// networked analyzer, so a lab can check a map it wrote from its analyzer's programming guide.

#include <iosfwd>

#include "common/bench_options.h"

namespace zp::app {

// Lists each query as ok or failed with its reason, then the operations the map lacks and the
// entries the program does not use. Returns 0 when nothing failed or is missing, else 1.
int runMapCheck(const BenchOptions& options, std::ostream& out, std::ostream& err);

}  // namespace zp::app
