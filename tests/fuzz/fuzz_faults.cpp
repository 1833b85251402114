// Fault texts of the simulated bench's --fault option, one per input line, added to one set.

#include <algorithm>
#include <stdexcept>
#include <string>

#include "fuzz_check.h"
#include "sim/faults.h"

using namespace zp::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zp::sim::SimFaults f;
    const auto count = [&f] {
        return f.analyzer.size() + f.silentGenerators.size() + f.generatorErrors.size() +
               f.timeoutGenerators.size() + (f.malformedData ? 1 : 0);
    };
    const auto ok = [](int a) { return a >= 0 && a <= 30; };
    for (const std::string_view line : lines(text(data, size))) {
        const std::size_t before = count(), analyzerBefore = f.analyzer.size();
        try {
            f.add(std::string(line));
        } catch (const std::invalid_argument& e) {
            // what() is a C string: a NUL in the text (never in a command line) cuts it short.
            require(line.find('\0') != std::string_view::npos ||
                        std::string_view(e.what()).find("noidn:ADDR") != std::string_view::npos,
                    "a refusal that names the accepted forms", line);
            require(count() == before, "a refused fault adds nothing", line);
            continue;
        }
        // Repeating a generator fault may leave the count as it was; it never adds two.
        require(count() <= before + 1, "one fault per text", line);
        require(std::all_of(f.silentGenerators.begin(), f.silentGenerators.end(), ok) &&
                    std::all_of(f.timeoutGenerators.begin(), f.timeoutGenerators.end(), ok) &&
                    std::all_of(f.generatorErrors.begin(), f.generatorErrors.end(),
                                [&](const auto& e) { return ok(e.first) && !e.second.empty(); }),
                "GPIB addresses 0..30 with non-empty entries", line);
        if (f.analyzer.size() != analyzerBefore) {
            const auto& added = f.analyzer.back();
            require(added.operation.find('.') != std::string::npos && !added.description.empty(),
                    "an analyzer fault as Object.operation=DESCRIPTION", line);
        }
    }
    return 0;
}
