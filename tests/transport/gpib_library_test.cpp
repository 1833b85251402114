/*
 * Tests how the GPIB driver library is loaded and a bus built on it, using a fake driver and an
 * incomplete one whose paths come from build definitions. Loading tries the candidates in order
 * and names every failure in one message, and ZP_GPIB_LIBRARY chooses the candidates. The bus test
 * reaches the fake's test hooks through dlopen with RTLD_NOLOAD. Each test sets ZP_GPIB_LIBRARY
 * itself and unsets it before it ends, so later tests see the default.
 */
#include "transport/gpib_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "instruments/bus_script.h"
#include "instruments/error_capture.h"
#include "instruments/instrument_bus.h"
#include "instruments/io_trace.h"
#include "transport/transport_factory.h"

namespace zp::transport {
namespace {

using testing_support::errorOf;
using Lines = std::vector<std::string>;

TEST(GpibLibrary, LoadsTheFirstUsableCandidateOrNamesEveryFailure) {
    const std::string missing = errorOf([] {
        GpibLibrary::load({"/nonexistent/libgpib.so.0", ZP_FAKE_GPIB_INCOMPLETE});
    });
    EXPECT_TRUE(missing.starts_with(
        "No GPIB driver library could be loaded (tried "
        "/nonexistent/libgpib.so.0, " ZP_FAKE_GPIB_INCOMPLETE ": /nonexistent/libgpib.so.0: "))
        << missing;
    EXPECT_TRUE(missing.ends_with("; " ZP_FAKE_GPIB_INCOMPLETE " has no function ibwrt). Install "
                                  "linux-gpib or NI-488.2, or set ZP_GPIB_LIBRARY."))
        << missing;
    // RTLD_NOLOAD returns a handle only for a library already loaded, so null shows the refused
    // library was unloaded.
    EXPECT_EQ(::dlopen(ZP_FAKE_GPIB_INCOMPLETE, RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "a refused library stays loaded";
    const auto library = GpibLibrary::load({"/nonexistent/libgpib.so.0", ZP_FAKE_GPIB_LIBRARY});
    EXPECT_EQ(library->path(), ZP_FAKE_GPIB_LIBRARY);
    ::setenv("ZP_GPIB_LIBRARY", "/tmp/custom-gpib.so", 1);
    EXPECT_EQ(GpibLibrary::candidates(), Lines{"/tmp/custom-gpib.so"});
    ::setenv("ZP_GPIB_LIBRARY", "", 1);
    EXPECT_EQ(GpibLibrary::candidates(), (Lines{"libgpib.so.0", "libni4882.so"}));
    ::unsetenv("ZP_GPIB_LIBRARY");
}

TEST(GpibBus, ScriptedWalkAndTheDevicesGoingOfflineWithTheBus) {
    ::setenv("ZP_GPIB_LIBRARY", ZP_FAKE_GPIB_LIBRARY, 1);
    IoTrace trace;
    auto bus = makeTransportBus(
        {{11, "GPIB0::11::INSTR"}, {12, "GPIB0::5::INSTR"}, {29, "GPIB0::29::INSTR"}}, &trace);
    testing::playBusScript(*bus, "transport/expected/gpib_bus.txt", &trace);
    void* fake = ::dlopen(ZP_FAKE_GPIB_LIBRARY, RTLD_NOW | RTLD_NOLOAD);  // for its test hooks
    ASSERT_NE(fake, nullptr);
    // The fake keeps the timeout code of the last ibdev call; the script opened with 13.
    EXPECT_EQ(reinterpret_cast<int (*)()>(::dlsym(fake, "fake_gpib_last_timeout_code"))(), 13);
    // Without a trace the rest is read off too.
    auto plain = makeTransportBus({{11, "GPIB0::11::INSTR"}}, nullptr);
    const auto p = plain->openDevice(0, 11, 0, 13, 1, 0);
    // The reply is 150 bytes with its line feed and only 100 are read, so the fake would answer
    // the error query with -410 unless the bus drops the unread rest first.
    plain->writeText(p, "ECHO? " + std::string(149, 'e') + "\n");
    std::string buffer(100, ' ');
    plain->readText(p, buffer);
    EXPECT_EQ(errorOf([&] { checkInstrumentError(*plain, p, 11); }), "<no error>");
    const auto isOnline = reinterpret_cast<int (*)(int)>(::dlsym(fake, "fake_gpib_is_online"));
    // The fake hands out primary address plus 100 as the descriptor, so 111 is the device at
    // address 11.
    EXPECT_EQ(isOnline(111), 1);
    bus.reset();
    // Destroying the bus takes its devices offline through ibonl.
    EXPECT_EQ(isOnline(111), 0);
    ::dlclose(fake);
    ::unsetenv("ZP_GPIB_LIBRARY");
}

TEST(GpibBusOpen, MissingBoardDriverOrGatewayFailsClearly) {
    for (const auto& [resource, library, error] : {
             std::tuple<const char*, const char*, const char*>{
                 "GPIB3::7::INSTR", ZP_FAKE_GPIB_LIBRARY,
                 "GPIB3: cannot open the device at address 7 (no GPIB board)"},
             {"GPIB0::7::INSTR", "/nonexistent/libgpib-test.so",
              "tried /nonexistent/libgpib-test.so: "},
             // Nothing answers RPC on the loopback port mapper here; the link must fail, not hang.
             {"TCPIP0::127.0.0.1::gpib0,9::INSTR", ZP_FAKE_GPIB_LIBRARY, "gpib0,9 at 127.0.0.1"},
         }) {
        ::setenv("ZP_GPIB_LIBRARY", library, 1);
        // Building the bus succeeds even with a missing board or library; the failure must come
        // from openDevice.
        auto bus = makeTransportBus({{7, resource}}, nullptr);
        const std::string e = errorOf([&] { bus->openDevice(0, 7, 0, 11, 1, 0); });
        EXPECT_NE(e.find(error), std::string::npos) << e;
        ::unsetenv("ZP_GPIB_LIBRARY");
    }
}

}  // namespace
}  // namespace zp::transport
