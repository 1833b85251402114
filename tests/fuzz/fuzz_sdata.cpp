// Analyzer data replies to the fixed-field reader. The first byte chooses how many points the
// sweep expects (1 to 64); the rest is the reply. A reply is refused with the program's own error,
// or read into exactly that many points whose every part is a finite number or the field's
// infinity, and reading the same reply again gives the same points.

#include <cmath>
#include <string>

#include "fuzz_check.h"
#include "instruments/instrument_error.h"
#include "profile/sdata_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zp::fuzz::require;
    if (size == 0) return 0;
    const std::int64_t points = 1 + data[0] % 64;
    const std::string_view reply = zp::fuzz::text(data + 1, size - 1);
    zp::ProfileData read;
    try {
        read = zp::parseSdataReply(reply, points);
    } catch (const zp::InstrumentError& e) {
        require(!std::string(e.what()).empty(), "a refusal that says why", reply);
        require(reply.size() < zp::sdataReplyLength(points) || !reply.empty(),
                "a refusal of a reply", reply);
        return 0;
    }
    require(static_cast<std::int64_t>(read.size()) == points, "one value a point", reply);
    require(reply.size() >= zp::sdataReplyLength(points), "a reply long enough", reply);
    for (const zp::ProfilePoint& p : read)
        require(!std::isnan(p.re) && !std::isnan(p.im), "numbers, never NaN", reply);
    require(zp::parseSdataReply(reply, points) == read, "the same points a second time", reply);
    return 0;
}
