/*
 * Checks IoTrace: the text of analyzer calls, analyzer errors and bus events against a golden
 * file; clear(); the optional log file getting each line as it is recorded and flagging failed
 * writes; and concurrent writers keeping every line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <unistd.h>

#include "instruments/apply_support.h"
#include "instruments/io_trace.h"

namespace zp {
namespace {

TEST(IoTrace, LinesFollowTheDocumentedFormat) {
    IoTrace trace;
    trace.analyzerCall("CommandParser", "parse", IoTrace::quote("CALC32:PAR:CAT?"),
                       IoTrace::quote("\"CH1_S11_1,S11\"\n"));
    trace.analyzerCall("Channel[1]", "setIfBandwidth", "1000", "");
    trace.analyzerError("Channel[1]", "setIfBandwidth", "1000", "+143 Parameter conflict");
    trace.busEvent(11, "open");
    // Quote, backslash, CR, tab and LF in one write exercise every escape quote() must make.
    trace.busWrite(11, "say \"hi\" \\ there\r\t\n");
    trace.busRead(11, "X,Y\n");
    trace.busEvent(12, "error line one\nline two");
    EXPECT_EQ(trace.lines(), testing_support::expectedLines("io_trace.txt"));
    trace.clear();
    EXPECT_TRUE(trace.lines().empty());
}

TEST(IoTrace, FileReceivesEveryLineAsItIsWrittenOrRefusesAnUnwritablePath) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("zp_trace_test_" + std::to_string(::getpid()) + ".log");
    IoTrace trace;
    trace.busEvent(11, "before");  // recorded before the file was opened: not in it
    trace.openFile(path.string());
    trace.busWrite(11, "A\n");
    std::ifstream in(path);  // read while the trace is still open: the line must be on disk
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "BUS 11 W \"A\\n\"\n");
    EXPECT_FALSE(trace.fileFailed());
    std::filesystem::remove(path);
    EXPECT_THROW(IoTrace().openFile("/nonexistent-dir/zp/trace.log"), std::runtime_error);
    IoTrace full;
    // /dev/full opens but fails every write, so the failure appears only once a line is written,
    // and it is reported through fileFailed rather than thrown.
    full.openFile("/dev/full");
    full.busEvent(11, "open");
    EXPECT_TRUE(full.fileFailed());
}

TEST(IoTrace, ConcurrentWritersLoseNoLines) {
    IoTrace trace;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&trace, t] {
            for (int i = 0; i < 500; ++i) trace.busWrite(10 + t, "x");
        });
    }
    for (auto& th : threads) th.join();
    // 4 threads × 500 writes = 2000 lines.
    EXPECT_EQ(trace.lines().size(), 2000u);
}

}  // namespace
}  // namespace zp
