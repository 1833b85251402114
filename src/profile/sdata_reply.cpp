#include "profile/sdata_reply.h"

#include <string>

#include "core/numeric.h"
#include "instruments/instrument_error.h"
#include "instruments/io_trace.h"

namespace zp {

namespace {

[[noreturn]] void refuse(std::string message) {
    throw InstrumentError(kOwnCheckError, std::move(message));
}

double field(std::string_view reply, std::size_t at, std::int64_t point, const char* part) {
    const std::string_view text = reply.substr(at, kSdataFieldWidth);
    const auto value = parseNumber(text);
    if (!value) {
        refuse("The analyzer's data reply has no number for the " + std::string(part) +
               " part of point " + std::to_string(point) + ": " + IoTrace::quote(text) +
               " (expected a 19-character decimal number).");
    }
    return *value;
}

}  // namespace

std::size_t sdataReplyLength(std::int64_t points) {
    return static_cast<std::size_t>(points) * 2 * kSdataFieldPitch - 1;
}

ProfileData parseSdataReply(std::string_view reply, std::int64_t points) {
    if (points < 1) {
        refuse("A data reply needs 1 or more points; " + std::to_string(points) + " were asked.");
    }
    const std::size_t needed = sdataReplyLength(points);
    if (reply.size() < needed) {
        // The first point whose imaginary field does not fit.
        const std::size_t complete = (reply.size() + 1) / (2 * kSdataFieldPitch);
        refuse("The analyzer's data reply is too short: " + std::to_string(points) +
               " points need " + std::to_string(needed) + " characters, it has " +
               std::to_string(reply.size()) + " (point " + std::to_string(complete) +
               " is incomplete).");
    }
    ProfileData data(static_cast<std::size_t>(points));
    std::size_t at = 0;
    for (std::int64_t i = 0; i < points; ++i) {
        ProfilePoint& p = data[static_cast<std::size_t>(i)];
        p.re = field(reply, at, i, "real");
        p.im = field(reply, at + kSdataFieldPitch, i, "imaginary");
        at += 2 * kSdataFieldPitch;
    }
    return data;
}

}  // namespace zp
