#pragma once
// The automation object model over SCPI: every operation is the analyzer map's message for it
// (docs/analyzer-maps.md), and sub-objects are handles that carry their channel and name.

#include <memory>

#include "instruments/analyzer_automation.h"
#include "instruments/scpi/scpi_session.h"

namespace zp {

std::unique_ptr<AnalyzerApplication> makeScpiApplication(std::shared_ptr<ScpiSession> session);

// The channel's handle and its sub-objects (scpi_channel.cpp, scpi_subobjects.cpp).
std::unique_ptr<Channel> makeScpiChannel(std::shared_ptr<ScpiSession> session, int channel);
std::unique_ptr<IfConfiguration> makeScpiIfConfiguration(std::shared_ptr<ScpiSession> session,
                                                         int channel);
std::unique_ptr<PathConfiguration> makeScpiPathConfiguration(std::shared_ptr<ScpiSession> session,
                                                             int channel);
std::unique_ptr<InternalPulseGenerator> makeScpiPulseGenerator(std::shared_ptr<ScpiSession> session,
                                                               int channel);
std::unique_ptr<SignalProcessingModule> makeScpiProcessingModule(
    std::shared_ptr<ScpiSession> session, int channel);

}  // namespace zp
