#pragma once
// The pieces of a program message the served analyzer reads: its units and its error entries.

#include <string>
#include <string_view>
#include <vector>

#include "instruments/instrument_error.h"
#include "sim/scpi_syntax.h"

namespace zp::sim {

// Splits a program message at ';' outside quotes ('...' or "..."). Blanks around a unit and one
// leading ':' are dropped; empty units are left out.
std::vector<std::string_view> programUnits(std::string_view message);

// The error queue entry of an analyzer error: "+143 Parameter conflict" -> +143,"Parameter
// conflict". A description that does not start with a number is written after the error's own
// number; a quote in the text is doubled.
std::string errorEntryOf(const InstrumentError& error);
std::string errorEntryOf(ScpiErrorCode error);

}  // namespace zp::sim
