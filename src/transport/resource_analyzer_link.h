#pragma once
// The analyzer's line-oriented connection over a generator transport (raw socket, VXI-11, GPIB),
// chosen by the same VISA-style resource texts.

#include <memory>
#include <string>

#include "instruments/scpi/analyzer_link.h"
#include "transport/resource_bus.h"

namespace zp::transport {

// Analyzer operations include whole sweeps, so a reply may take a while: 30 s (code 14).
inline constexpr int kAnalyzerTimeoutCode = 14;

// Connects on first use and again after a failure closed the link. Throws BadResource for a
// resource text that does not parse.
std::unique_ptr<AnalyzerLink> makeResourceAnalyzerLink(const std::string& resource,
                                                       LinkFactory factory = openLink);

}  // namespace zp::transport
