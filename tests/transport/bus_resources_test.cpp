#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "sim/golden.h"
#include "transport/resource.h"
#include "transport/resource_bus.h"
#include "transport/transport_factory.h"

namespace zp {
namespace {

using namespace transport;

TEST(ParseBusResources, CommasBlanksAndVxiCommas) {
    const BusResources expected = {{11, "TCPIP0::192.0.2.10::5025::SOCKET"},
                                   {12, "GPIB0::12::INSTR"},
                                   {13, "TCPIP0::gw.lab::gpib0,13::INSTR"},
                                   {14, "TCPIP::10.0.0.2::INSTR"}};
    EXPECT_EQ(parseBusResources("11=TCPIP0::192.0.2.10::5025::SOCKET,12=GPIB0::12::INSTR "
                                "13=TCPIP0::gw.lab::gpib0,13::INSTR, 14 = TCPIP::10.0.0.2::INSTR"),
              expected);
}

TEST(ParseBusResources, RefusalNamesTheEntryAndWhatWasExpected) {
    for (const auto& [text, message] : testing::goldenPairs("transport/expected/bad_bus.txt")) {
        try {
            parseBusResources(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    EXPECT_THROW(ResourceBus({{11, "GPIB0::99::INSTR"}}), std::invalid_argument);
    try {
        parseResource("GPIB-1::5::INSTR");
        ADD_FAILURE() << "accepted GPIB-1";
    } catch (const BadResource& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Bad resource \"GPIB-1::5::INSTR\": the board number after GPIB must be digits, "
                  "as in GPIB0, not \"-1\"");
    }
}

TEST(ParseResource, Kinds) {
    const auto socket = std::get<SocketResource>(parseResource("tcpip0::127.0.0.1::5025::socket"));
    EXPECT_EQ(socket.host + ":" + std::to_string(socket.port), "127.0.0.1:5025");
    const auto vxi = std::get<Vxi11Resource>(parseResource("TCPIP0::gateway::gpib0,7::INSTR"));
    EXPECT_EQ(vxi.host + " " + vxi.device, "gateway gpib0,7");
    EXPECT_EQ(std::get<Vxi11Resource>(parseResource("TCPIP::scope::INSTR")).device, "inst0");
    EXPECT_EQ(std::get<Vxi11Resource>(parseResource("TCPIP0::gw::gpib0,7,3::INSTR")).device,
              "gpib0,7,3");
    const auto gpib = std::get<GpibResource>(parseResource("GPIB1::30::30::INSTR"));
    EXPECT_EQ(std::vector<int>({gpib.board, gpib.primary, gpib.secondary}),
              std::vector<int>({1, 30, 30}));
    EXPECT_EQ(std::get<GpibResource>(parseResource("GPIB::4::INSTR")).secondary, -1);
    EXPECT_EQ(std::get<SocketResource>(parseResource("TCPIP0::[fe80::1%eth0]::5025::SOCKET")).host,
              "fe80::1%eth0");
    const std::string longest(253, 'h');  // the longest DNS name
    EXPECT_EQ(std::get<SocketResource>(parseResource("TCPIP0::" + longest + "::1::SOCKET")).host,
              longest);
    EXPECT_THROW(parseResource("TCPIP0::" + longest + "h::1::SOCKET"), BadResource);
}

}  // namespace
}  // namespace zp
