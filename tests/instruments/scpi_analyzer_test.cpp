// The SCPI back-end: the analyzer map (placeholders, reply kinds, includes, refusals), then the
// analyzer against a scripted link: the trace of every operation once, and its failures.

#include <gtest/gtest.h>

#include <cstdlib>

#include "forms/golden.h"
#include "instruments/apply_support.h"
#include "instruments/instrument_error.h"
#include "instruments/io_trace.h"
#include "instruments/scpi/analyzer_map.h"
#include "instruments/scpi/analyzer_operations.h"
#include "instruments/scpi/scpi_analyzer.h"
#include "instruments/scpi/scpi_analyzer_source.h"
#include "sim/golden.h"

namespace zp {
namespace {

using Files = std::map<std::string, std::string>;

// Resolves includes from the in-memory files. A missing path throws "no such file", which the
// refusal test expects inside its include message.
AnalyzerMap parseIn(const Files& files, const std::string& top) {
    return AnalyzerMap::parse(files.at(top), top, [&](const std::string& path) {
        const auto it = files.find(path);
        if (it == files.end()) throw std::runtime_error("no such file");
        return it->second;
    });
}

TEST(AnalyzerMap, ExpandsPlaceholdersAndWritesEachArgumentKind) {
    struct Case {
        std::string scpi;
        int channel;
        std::string name;
        std::vector<MapArgument> args;
        std::string sent;
    } cases[] = {
        {"SENS{ch}:BAND {1}", 3, "", {1000.0}, "SENS3:BAND 1000"},
        {"SENS{ch}:PULS{1}:WIDT {2}", 1, "", {1, 1.5e-6}, "SENS1:PULS1:WIDT 1.5E-06"},
        {"CALC{ch}:MEAS:SEL {name:q}", 2, "a\"b", {}, "CALC2:MEAS:SEL \"a\"\"b\""},
        {"P {name} {1:q},{2}", 1, "Port1", {std::string("ALL"), true}, "P Port1 \"ALL\",1"},
        {"S {2},{1}", 0, "", {false, -2.5e-10}, "S -2.5E-10,0"},
        {"COEF {1}", 0, "", {std::vector<std::int32_t>{1, -2, 300}}, "COEF 1,-2,300"},
        {"F {1} {2}", 0, "", {1e20, 0.1}, "F 1E+20 0.1"},
    };
    // {ch} takes the channel, {name} the name and {1}, {2}… the 1-based arguments. ":q" wraps the
    // value in quotes and doubles inner quotes (a"b → "a""b"). Booleans become 1/0 and integer
    // lists are comma-joined. Doubles use upper-case exponents only when needed: 1.5e-6 → 1.5E-06,
    // 1e20 → 1E+20, 0.1 → 0.1.
    for (const Case& c : cases) {
        EXPECT_EQ(AnalyzerMap::expand({"A.b", ReplyKind::Command, c.scpi, "m", 1},
                                      MapKeys{c.channel, c.name}, c.args),
                  c.sent);
    }
    // Each value must parse back exactly with strtod, so enough digits are written, and the
    // exponent letter is never lower-case.
    for (double v : {1.0 / 3.0, 6.02214076e23, -1e-300, 123456789.125, 2.5e-7}) {
        const std::string text =
            AnalyzerMap::expand({"A.b", ReplyKind::Command, "{1}", "m", 1}, {}, {v});
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
        EXPECT_EQ(text.find('e'), std::string::npos) << text;
    }
    // The template needs {2} but only one argument is given.
    EXPECT_THROW(AnalyzerMap::expand({"A.b", ReplyKind::Command, "X {1},{2}", "m", 4}, {}, {1}),
                 MapError);
}

TEST(AnalyzerMap, ReadsEveryReplyKindByName) {
    const char* names[] = {"command", "number", "integer", "boolean", "text", "quoted", "list"};
    std::string text;
    // Fields are separated by two spaces and a tab, so either kind of whitespace must split them.
    for (const char* n : names) text += std::string("A.") + n + "  " + n + "\tX? {ch}\n";
    const AnalyzerMap map = parseIn({{"m", text}}, "m");
    ASSERT_EQ(map.entries().size(), 7u);
    for (const char* n : names) {
        const MapEntry& e = map.require(std::string("A.") + n);
        EXPECT_EQ(replyKindName(e.reply), n);
        EXPECT_EQ(e.scpi, "X? {ch}");
    }
    // Kind names are case-sensitive: "Number" is not recognized.
    EXPECT_FALSE(replyKindOf("Number"));
}

TEST(AnalyzerMap, IncludesAndOverridesByLineOrder) {
    const Files files = {
        {"lab/lab.map", "# lab\ninclude ../base.map\nA.b text NEW?\n"},
        {"lab/first.map", "A.b text NEW?\ninclude ../base.map\n"},
        {"base.map", "A.b text OLD?\nA.c command C {1}\n"},
    };
    const AnalyzerMap lab = parseIn(files, "lab/lab.map");
    EXPECT_EQ(lab.require("A.b").scpi, "NEW?");
    EXPECT_EQ(lab.require("A.b").line, 3);
    // "../base.map" seen from lab/ is recorded as base.map, and an entry keeps the file it came
    // from.
    EXPECT_EQ(lab.require("A.c").file, "base.map");
    EXPECT_EQ(parseIn(files, "lab/first.map").require("A.b").scpi, "OLD?");
    // A missing entry names the operation and the top map file.
    EXPECT_EQ(test::thrown<InstrumentError>([&] { lab.require("Channel.sweepTime"); }),
              "the analyzer map has no entry for Channel.sweepTime (lab/lab.map)");
}

TEST(AnalyzerMap, RefusesMalformedLinesWithTheirLineNumber) {
    const std::pair<std::string, std::string> cases[] = {
        {"\n# c\nChannel.x number\n", "m:3: missing SCPI template"},
        {"A.b", "m:1: missing reply kind and template"},
        {"A.b nombre X?",
         "m:1: unknown reply kind \"nombre\" (expected command, number, "
         "integer, boolean, text, quoted or list)"},
        {"\nA.b command X {chan}",
         "m:2: unknown placeholder {chan} (expected {ch}, {name}, {1}, "
         "{2} ..., each optionally with :q)"},
        {"A.b command X {0}",
         "m:1: unknown placeholder {0} (expected {ch}, {name}, {1}, {2} "
         "..., each optionally with :q)"},
        {"A.b command X {1", "m:1: a '{' without its '}' in the template"},
        {"A.b command X 1}", "m:1: a '}' without its '{' in the template"},
        {"setWidth command X",
         "m:1: expected <Object>.<operation>, <reply kind> and the SCPI "
         "template, found \"setWidth\""},
        {"include", "m:1: include without a file name"},
        {"include gone.map", "m:1: cannot include gone.map: no such file"},
        {"include a.map", "a.map:1: include cycle: m is already being read"},
    };
    for (const auto& [text, what] : cases) {
        // a.map includes m back, so "include a.map" closes a cycle that is reported at a.map:1.
        const Files files = {{"m", text}, {"a.map", "include m"}};
        EXPECT_EQ(test::thrown<MapError>([&] { parseIn(files, "m"); }), what) << text;
    }
    EXPECT_EQ(test::thrown<MapError>([] { AnalyzerMap::load("/nonexistent/x.map"); }),
              "/nonexistent/x.map: cannot read the file (expected an analyzer map)");
}

TEST(AnalyzerMap, ShippedMapHasEveryOperationTheBackEndUses) {
    const AnalyzerMap map =
        AnalyzerMap::load(std::string(ZP_SOURCE_DIR) + "/share/zentra-pulse/maps/zentra-sim.map");
    // Every name in kAnalyzerMapOperations must be present in the shipped map.
    for (std::string_view op : kAnalyzerMapOperations) EXPECT_TRUE(map.find(op)) << op;
}

using testing_support::ExpectedCases;
using testing_support::Lines;

// Answers each query by its header; commands get the empty error entry.
class ScriptedLink : public AnalyzerLink {
  public:
    explicit ScriptedLink(std::map<std::string, std::string> replies)
        : replies_(std::move(replies)) {}
    // Only the last message is kept; readLine always answers it.
    void write(const std::string& message) override { last_ = message; }
    std::string readLine() override {
        // The header is the text up to the first space or ';'. For example, "SENS1:BAND
        // 1000;:SYST:ERR?" gives "SENS1:BAND", and a message without either is taken whole.
        const std::string header = last_.substr(0, last_.find_first_of(" ;"));
        const auto it = replies_.find(header);
        if (it != replies_.end()) return it->second;
        // An unscripted query answers 9 plus the error entry; a command gets only the error entry.
        return header.back() == '?' ? "9;+0,\"No error\"" : "+0,\"No error\"";
    }

  private:
    std::map<std::string, std::string> replies_;
    std::string last_;
};

// Includes the shipped map, so a test can append lines that override its entries.
const std::string kShipped =
    "include " + std::string(ZP_SOURCE_DIR) + "/share/zentra-pulse/maps/zentra-sim.map\n";

// Runs `walk` on a source over the scripted link; the trace and any failure as lines.
template <class Walk>
Lines run(std::map<std::string, std::string> replies, const std::string& mapText, Walk walk) {
    // emplace never replaces a key, so the replies a test passes win over the golden ones. Only
    // the golden replies get the empty error entry appended.
    for (const auto& [header, reply] :
         testing::goldenPairs("instruments/expected/scpi_replies.txt"))
        replies.emplace(header, reply + ";+0,\"No error\"");
    IoTrace trace;
    ScpiAnalyzerSource source("TCPIP0::lab::5025::SOCKET",
                              std::make_unique<ScriptedLink>(std::move(replies)),
                              std::make_shared<AnalyzerMap>(AnalyzerMap::parse(
                                  mapText, "lab.map",
                                  [](const std::string& p) {
                                      // Includes are read from disk, so kShipped's absolute path
                                      // resolves.
                                      std::ifstream in(p);
                                      return std::string(std::istreambuf_iterator<char>(in), {});
                                  })),
                              &trace);
    std::string failure;
    try {
        // The application is a temporary released when walk returns or throws, before the trace is
        // read.
        walk(*source.connectAnalyzer());
    } catch (const InstrumentError& e) {
        failure = "failure " + std::to_string(e.number()) + ": " + e.description();
    }
    Lines lines = trace.lines();
    // A failure comes after the trace, and the location line always comes last.
    if (!failure.empty()) lines.push_back(failure);
    lines.push_back("location " + source.location());
    return lines;
}

// Calls each operation once and discards the results; the comma expressions only chain calls.
void everyOperation(AnalyzerApplication& app) {
    auto ch = app.currentChannel();
    app.channels()->count();
    app.channels()->item(2)->channelNumber();
    app.setUpdateSwitch(false);
    app.setBusSwitch(true);
    app.messageArea()->setText("Pulse \"A\"");
    app.commandParser()->parse("CALC32:PAR:CAT?");
    app.commandParser()->parse("CALC32:PAR:DEL 'X'");
    app.modelText();
    app.optionText();
    auto caps = app.hardwareInfo();
    caps->portCount(), caps->sourceCount(), caps->hardwareValue();
    caps->minFrequency(), caps->maxFrequency();
    auto m = app.activeMeasurement();
    m->correctionOn(), m->correctionType(), m->activate();
    app.setTriggerSource(1), app.setTriggerMode(2), app.acquirePoint(true, false);
    ch->channelNumber(), ch->beginChannelSetup(true), ch->endChannelSetup();
    ch->setIfBandwidth(2500), ch->setFrequencyOffsetState(1);
    ch->setFrequencyOffsetFrequency(-1.25e9), ch->getSupportedALCModes(2);
    ch->setALCLevelingMode(2, 1), ch->copyToChannel(32), ch->singleSweep(true);
    ch->setSweepType(0), ch->setCwFrequency(1e9), ch->setNumberOfPoints(16001);
    ch->setAlternateSweep(false), ch->setAutoSweepTime(true), ch->sweepTime();
    ch->setSweepTime(2.5e-5);
    auto ifc = ch->ifConfiguration();
    ifc->setReceiverSwitch("ALL", true), ifc->setReceiverGain("R1", 2);
    ifc->setIfSwitchA(true), ifc->setIfSwitchB(false), ifc->setInternalGateSwitch(true);
    ifc->setIfTimeA(1.5e-6), ifc->setIfCountB(4), ifc->setNarrowbandSwitch(1);
    ifc->setNarrowbandValue(0.125);
    auto path = ch->pathConfiguration();
    path->elementNames();
    auto element = path->element("IFGateA");
    element->setValue("Pulse1"), element->value();
    auto pg = ch->pulseGenerator();
    pg->setPeriod(1e-4), pg->period(), pg->setWidth(1, 1.5e-6), pg->width(1);
    pg->setDelay(2, 0), pg->delay(2), pg->setState(3, true), pg->state(3);
    pg->setDelayStep(4, 1e-8), pg->delayStep(4);
    auto spm = ch->signalProcessingModule();
    spm->setFilterType("RECT"), spm->setFilterParameter("A", 0.5);
    spm->setProcessingSwitch(1), spm->setProcessingRate(1e6);
    spm->setCoefficientsA({1, -2, 3}), spm->setCoefficientsB({}), spm->state();
}

TEST(ScpiAnalyzer, TracesEveryOperationAndItsFailures) {
    ExpectedCases expected("scpi_analyzer.txt");
    expected.check("every operation once", run({}, kShipped, everyOperation));
    expected.check(
        "model from the identity when the map has none",
        run({}, "System.identify text *IDN?", [](AnalyzerApplication& app) { app.modelText(); }));
    // A skippable error from setIfBandwidth is swallowed and sweepTime still runs; any other error
    // is rethrown, so sweepTime is never sent.
    const auto bandwidth = [](AnalyzerApplication& app) {
        try {
            app.currentChannel()->setIfBandwidth(1e9);
        } catch (const InstrumentError& e) {
            if (!isSkippableError(e)) throw;
        }
        app.currentChannel()->sweepTime();
    };
    expected.check("analyzer error +143 is skipped",
                   run({{"SENS1:BAND", "+143,\"Parameter conflict\""}}, kShipped, bandwidth));
    // The scripted reply replaces the whole line, so the query gets no value, only the -113 error
    // entry.
    expected.check("a failing query has only its error entry",
                   run({{"SENS1:SWE:TIME?", "-113,\"Undefined header\""}}, kShipped, bandwidth));
    expected.check("malformed reply is quoted",
                   run({{"SENS1:SWE:TIME?", "fast;+0,\"No error\""}}, kShipped, bandwidth));
    // The reply lacks the ";+0,…" part that the golden replies carry.
    expected.check("reply without error entry",
                   run({{"SENS1:SWE:TIME?", "1.5E-02"}}, kShipped, bandwidth));
    expected.check("missing map entry is named",
                   run({}, "Caps.sourceCount integer SYST:CAP:SOUR:COUN?",
                       [](AnalyzerApplication& app) { app.hardwareInfo()->portCount(); }));
    expected.check("reply kind the program cannot use",
                   run({}, kShipped + "Channel.sweepTime text SENS{ch}:SWE:TIME?", bandwidth));
}

}  // namespace
}  // namespace zp
