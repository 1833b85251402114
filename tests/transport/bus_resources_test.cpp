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

// Each row of the file: a text and what it gives, or the refusal (an E) naming what was expected.
template <class E, class Give>
void expectRows(const std::string& file, Give give) {
    for (const auto& [text, want] : testing::goldenPairs("transport/expected/" + file)) {
        std::string got;
        try {
            got = give(text);
        } catch (const E& e) {
            got = e.what();
        }
        EXPECT_EQ(got, want);
    }
}

// A list with commas, blanks and commas inside a VXI-11 device, then refusals naming the entry.
TEST(ParseBusResources, EntriesOrARefusalThatSaysWhatWasExpected) {
    expectRows<std::invalid_argument>("bus_resources.txt", [](const std::string& text) {
        std::string got;
        for (const auto& [address, resource] : parseBusResources(text))
            got += std::to_string(address) + "=" + resource + " ";
        return got;
    });
    EXPECT_THROW(ResourceBus({{11, "GPIB0::99::INSTR"}}), std::invalid_argument);
}

TEST(ParseResource, Kinds) {
    expectRows<BadResource>("resources.txt", [](const std::string& text) -> std::string {
        const Resource r = parseResource(text);
        if (const auto* s = std::get_if<SocketResource>(&r))
            return "socket " + s->host + " " + std::to_string(s->port);
        if (const auto* v = std::get_if<Vxi11Resource>(&r))
            return "vxi11 " + v->host + " " + v->device;
        const auto& g = std::get<GpibResource>(r);
        return "gpib " + std::to_string(g.board) + " " + std::to_string(g.primary) + " " +
               std::to_string(g.secondary);
    });
}

}  // namespace
}  // namespace zp
