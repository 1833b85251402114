// The simulated pulse generator's SCPI handler, one program message per input line.

#include <cmath>
#include <regex>

#include "fuzz_check.h"
#include "sim/generators/sim_generator.h"

using namespace zp::fuzz;
using std::isfinite;

// "-222,\"Data out of range\"": a signed code, a comma and a quoted text.
static bool isErrorEntry(std::string_view entry) {
    static const std::regex form(R"([-+][0-9]+,"[\s\S]*")");
    return std::regex_match(entry.begin(), entry.end(), form);
}

static void checkState(const zp::sim::SimGeneratorState& s, std::string_view line) {
    require(isfinite(s.frequency) && s.frequency > 0, "a positive finite frequency", line);
    require(isfinite(s.referenceFrequency), "a finite reference frequency", line);
    for (const auto& o : s.outputs) {
        require(isfinite(o.width) && o.width >= 0 && isfinite(o.delay) && o.delay >= 0,
                "a finite width and delay >= 0", line);
        require(isfinite(o.high) && isfinite(o.low), "finite levels", line);
        require(isfinite(o.loadImpedance) && o.loadImpedance > 0, "a positive finite load", line);
    }
    // The queue is bounded: a flood of bad commands must not grow it without end.
    require(s.errorQueue.size() <= 64, "a bounded error queue", line);
    for (const auto& entry : s.errorQueue)
        require(isErrorEntry(entry), "error entries like -113,\"Undefined header\"", line);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zp::sim::SimGenerator generator(11, "");
    for (const std::string_view line : lines(text(data, size))) {
        if (const auto reply = generator.handle(line))
            require(oneLine(*reply), "a reply ending in its only line feed", line);
        checkState(generator.state(), line);
    }
    // Whatever came before, the error query still answers one entry.
    const auto error = generator.handle("SYST:ERR?");
    require(error && oneLine(*error) && isErrorEntry(error->substr(0, error->size() - 1)),
            "SYST:ERR? answers one error entry", "SYST:ERR?");
    return 0;
}
