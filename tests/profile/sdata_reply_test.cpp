// Slicing the data reply by position, and what it refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/numeric.h"
#include "instruments/instrument_error.h"
#include "profile/sdata_reply.h"
#include "sim/analyzer/sim_analyzer_state.h"

namespace zp {
namespace {

std::string failureOf(std::string_view reply, std::int64_t points) {
    try {
        parseSdataReply(reply, points);
    } catch (const InstrumentError& e) {
        EXPECT_EQ(e.number(), kOwnCheckError);
        return e.description();
    }
    return "";
}

constexpr const char* kTwoPoints =
    "+1.00000000000E+000,-2.50000000000E-001,"
    "+0.00000000000E+000,+9.91000000000E+037\n";

TEST(SdataReply, SlicesFieldsOf19CharactersAtAPitchOf20) {
    EXPECT_EQ(parseSdataReply(kTwoPoints, 2), (ProfileData{{1.0, -0.25}, {0.0, 9.91e37}}));
    // The separators are not searched for: any character between the fields will do, and what
    // follows the last field is ignored.
    EXPECT_EQ(parseSdataReply("+1.00000000000E+000;-2.50000000000E-001#junk", 1),
              (ProfileData{{1.0, -0.25}}));
    // The reply may hold more points than asked for.
    EXPECT_EQ(parseSdataReply(kTwoPoints, 1), (ProfileData{{1.0, -0.25}}));
    EXPECT_EQ(sdataReplyLength(16000), 639999u);
}

TEST(SdataReply, EveryFieldReadsAsTheGeneralNumberFormDoes) {
    // The fast path and the general one must agree to the last bit, near and far from 1.
    std::string reply;
    std::vector<std::string> fields;
    for (int e = -40; e <= 40; ++e) {
        for (const double m : {1.0, -1.23456789012345, 9.99999999999999, 0.5}) {
            fields.push_back(sim::sdataField(m * std::pow(10.0, e)));
        }
    }
    fields.insert(fields.end(), {"-0.00000000000E+000", "+1.5", " 7E2", "12.5e-3"});
    for (const std::string& f : fields) reply += f + std::string(19 - f.size(), ' ') + ',';
    const ProfileData data = parseSdataReply(reply, static_cast<std::int64_t>(fields.size() / 2));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const ProfilePoint& p = data[i / 2];
        EXPECT_EQ(i % 2 == 0 ? p.re : p.im, parseNumber(fields[i]).value()) << fields[i];
    }
}

TEST(SdataReply, AShortReplyOrAFieldThatIsNoNumberNamesThePoint) {
    const std::string two = kTwoPoints;
    struct Case {
        std::string reply;
        std::int64_t points;
        std::string message;
    };
    const Case cases[] = {
        {two.substr(0, 78), 2,
         "The analyzer's data reply is too short: 2 points need 79 characters, it has 78 (point 1 "
         "is incomplete)."},
        {"", 1,
         "The analyzer's data reply is too short: 1 points need 39 characters, it has 0 (point 0 "
         "is incomplete)."},
        {two, 3,
         "The analyzer's data reply is too short: 3 points need 119 characters, it has 80 (point "
         "2 is incomplete)."},
        {two.substr(0, 58) + "#" + two.substr(59), 2,
         "The analyzer's data reply has no number for the real part of point 1: "
         "\"+0.00000000000E+00#\" (expected a 19-character decimal number)."},
        {two.substr(0, 20) + "-2.5000000000E-001,," + two.substr(40), 2,
         "The analyzer's data reply has no number for the imaginary part of point 0: "
         "\"-2.5000000000E-001,\" (expected a 19-character decimal number)."},
        {two.substr(0, 40) + "+INF               " + two.substr(59), 2,
         "The analyzer's data reply has no number for the real part of point 1: \"+INF          "
         "     \" (expected a 19-character decimal number)."},
    };
    for (const Case& c : cases) EXPECT_EQ(failureOf(c.reply, c.points), c.message) << c.reply;
    EXPECT_NE(failureOf(two, 0), "");
}

}  // namespace
}  // namespace zp
