#include "transport/resource_analyzer_link.h"

#include <gtest/gtest.h>

#include "instruments/error_capture.h"
#include "instruments/instrument_error.h"
#include "transport/transport_test_util.h"

namespace zp::transport {
namespace {

using namespace std::chrono_literals;

// A 16000-point data reply is several times the link's read buffer; it comes back as one line,
// without its line end, and a link that cannot connect names its resource.
TEST(ResourceAnalyzerLink, ReadsALongReplyWholeAndNamesItsResourceOnFailure) {
    std::string data;
    for (int i = 0; i < 16000; ++i) data += (i ? "," : "") + std::string("+1.234567890E-01");
    std::string received;
    testing::ScriptedPeer peer([&](testing::ScriptedPeer& p, int fd) {
        received = p.readLine(fd);
        for (std::size_t i = 0; i < data.size(); i += 4000) {
            p.sendText(fd, std::string_view(data).substr(i, 4000));
            p.pause(1ms);
        }
        p.sendText(fd, ";+0,\"No error\"\r\n");
    });
    const auto link = makeResourceAnalyzerLink(testing::socketResource(peer.port()));
    link->write("CALC32:DATA? SDATA;:SYST:ERR?");
    EXPECT_EQ(link->readLine(), data + ";+0,\"No error\"");
    EXPECT_EQ(received, "CALC32:DATA? SDATA;:SYST:ERR?\n");

    const int port = testing::unusedPort();
    const std::string dead = testing::socketResource(port);
    EXPECT_EQ(testing_support::errorOf([&] { makeResourceAnalyzerLink(dead)->write("*IDN?"); }),
              "analyzer at " + dead + ": Cannot connect to 127.0.0.1:" + std::to_string(port) +
                  ": Connection refused");
    EXPECT_THROW(makeResourceAnalyzerLink("TCPIP0::host"), BadResource);
}

}  // namespace
}  // namespace zp::transport
