// Slicing the data reply by position, and what it refuses.

#include <gtest/gtest.h>

#include <cmath>

#include "core/numeric.h"
#include "forms/golden.h"
#include "instruments/instrument_error.h"
#include "profile/sdata_reply.h"
#include "sim/analyzer/sim_analyzer_state.h"

using namespace zp;

const std::string kTwo =
    "+1.00000000000E+000,-2.50000000000E-001,+0.00000000000E+000,+9.91000000000E+037\n";

TEST(SdataReply, FieldsOf19CharactersAtAPitchOf20AndWhatIsRefused) {
    EXPECT_EQ(parseSdataReply(kTwo, 2), (ProfileData{{1.0, -0.25}, {0.0, 9.91e37}}));
    // Separators are not looked at; what follows the last field is ignored.
    EXPECT_EQ(parseSdataReply("+1.00000000000E+000;-2.50000000000E-001#junk", 1),
              (ProfileData{{1.0, -0.25}}));
    // Every field to the last bit, near and far from 1, in the analyzer's layout and others.
    // Fields of exactly 19 characters outside the analyzer's layout take the quick path.
    std::vector<std::string> fields = {
        "-0.00000000000E+000", "+1.5", " 7E2", "12.5e-3", "1.E1", "-1234567.8901234e-3",
        "1234567890123456789"};
    for (int e = -40; e <= 40; ++e)
        for (const double m : {1.0, -1.23456789012345, 9.99999999999999})
            fields.push_back(sim::sdataField(m * std::pow(10.0, e)));
    std::string all;
    for (const std::string& f : fields) all += f + std::string(19 - f.size(), ' ') + ',';
    const ProfileData data = parseSdataReply(all, static_cast<std::int64_t>(fields.size() / 2));
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(i % 2 ? data[i / 2].im : data[i / 2].re, parseNumber(fields[i]).value()) << i;

    // A short reply or a field that is no number names the point.
    test::Golden g(__FILE__);
    for (const std::string& reply :
         {kTwo, kTwo.substr(0, 78), std::string(), kTwo.substr(0, 58) + "#" + kTwo.substr(59),
          kTwo.substr(0, 20) + "-2.5000000000E-001,," + kTwo.substr(40),
          kTwo.substr(0, 40) + "+INF               " + kTwo.substr(59),
          kTwo.substr(0, 40) + "+1.0E+1.0          " + kTwo.substr(59)}) {
        try {
            parseSdataReply(reply, reply == kTwo ? 0 : 2);
            ADD_FAILURE() << reply;
        } catch (const InstrumentError& e) {
            g(e.number() == kOwnCheckError, e.description());
        }
    }
}
