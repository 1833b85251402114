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

// A list with commas, blanks and commas inside a VXI-11 device, then refusals naming the entry.
TEST(ParseBusResources, EntriesOrARefusalThatSaysWhatWasExpected) {
    for (const auto& [text, want] : testing::goldenPairs("transport/expected/bus_resources.txt")) {
        std::string got;
        try {
            for (const auto& [address, resource] : parseBusResources(text)) {
                got += std::to_string(address) + "=" + resource + " ";
            }
        } catch (const std::invalid_argument& e) {
            got = e.what();
        }
        EXPECT_EQ(got, want);
    }
    EXPECT_THROW(ResourceBus({{11, "GPIB0::99::INSTR"}}), std::invalid_argument);
}

std::string describe(const Resource& r) {
    if (const auto* s = std::get_if<SocketResource>(&r)) {
        return "socket " + s->host + " " + std::to_string(s->port);
    }
    if (const auto* v = std::get_if<Vxi11Resource>(&r)) return "vxi11 " + v->host + " " + v->device;
    const auto& g = std::get<GpibResource>(r);
    return "gpib " + std::to_string(g.board) + " " + std::to_string(g.primary) + " " +
           std::to_string(g.secondary);
}

TEST(ParseResource, Kinds) {
    for (const auto& [text, want] : testing::goldenPairs("transport/expected/resources.txt")) {
        std::string got;
        try {
            got = describe(parseResource(text));
        } catch (const BadResource& e) {
            got = e.what();
        }
        EXPECT_EQ(got, want);
    }
}

}  // namespace
}  // namespace zp
