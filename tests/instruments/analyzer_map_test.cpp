/*
 * Tests the analyzer map: parsing map texts with includes, expanding SCPI templates from keys and
 * arguments, naming reply kinds and overriding entries by line order. It also checks that bad
 * lines are refused with a file:line message and that the shipped map covers every operation the
 * back end uses. parseIn reads from an in-memory file set through the resolver callback. refusal
 * turns a MapError into its text, or "accepted", so the cases compare as strings.
 */
#include "instruments/scpi/analyzer_map.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "instruments/instrument_error.h"
#include "instruments/scpi/analyzer_operations.h"

namespace zp {
namespace {

using Files = std::map<std::string, std::string>;

AnalyzerMap parseIn(const Files& files, const std::string& top) {
    // The resolver's runtime_error text ends up in the include refusal, as in "cannot include
    // gone.map: no such file".
    return AnalyzerMap::parse(files.at(top), top, [&](const std::string& path) {
        const auto it = files.find(path);
        if (it == files.end()) throw std::runtime_error("no such file");
        return it->second;
    });
}

std::string refusal(const Files& files, const std::string& top) {
    try {
        parseIn(files, top);
    } catch (const MapError& e) {
        return e.what();
    }
    return "accepted";
}

TEST(AnalyzerMap, ExpandsPlaceholdersAndWritesEachArgumentKind) {
    struct Case {
        std::string scpi;
        MapKeys keys;
        std::vector<MapArgument> args;
        std::string sent;
    } cases[] = {
        {"SENS{ch}:BAND {1}", {3, ""}, {1000.0}, "SENS3:BAND 1000"},
        {"SENS{ch}:PULS{1}:WIDT {2}", {1, ""}, {1, 1.5e-6}, "SENS1:PULS1:WIDT 1.5E-06"},
        {"CALC{ch}:MEAS:SEL {name:q}", {2, "a\"b"}, {}, "CALC2:MEAS:SEL \"a\"\"b\""},
        {"P {name} {1:q},{2}", {1, "Port1"}, {std::string("ALL"), true}, "P Port1 \"ALL\",1"},
        {"S {2},{1}", {}, {false, -2.5e-10}, "S -2.5E-10,0"},
        {"COEF {1}", {}, {std::vector<std::int32_t>{1, -2, 300}}, "COEF 1,-2,300"},
        {"F {1} {2}", {}, {1e20, 0.1}, "F 1E+20 0.1"},
    };
    // {ch} and {name} come from the keys, {N} comes from the Nth argument, and :q quotes with
    // inner quotes doubled, so a"b becomes "a""b". Booleans go as 1 or 0 and integer lists
    // comma-joined. Numbers use an upper-case exponent: 1.5e-6 becomes 1.5E-06 and 1e20 becomes
    // 1E+20.
    for (const Case& c : cases) {
        EXPECT_EQ(AnalyzerMap::expand({"A.b", ReplyKind::Command, c.scpi, "m", 1}, c.keys, c.args),
                  c.sent);
    }
    // Every double must come back exactly through strtod and must never use a lower-case 'e', even
    // for values like 1/3 or 123456789.125.
    for (double v : {1.0 / 3.0, 6.02214076e23, -1e-300, 123456789.125, 2.5e-7}) {
        const std::string text =
            AnalyzerMap::expand({"A.b", ReplyKind::Command, "{1}", "m", 1}, {}, {v});
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
        EXPECT_EQ(text.find('e'), std::string::npos) << text;
    }
    // The template names {2}, but only one argument is given.
    EXPECT_THROW(AnalyzerMap::expand({"A.b", ReplyKind::Command, "X {1},{2}", "m", 4}, {}, {1}),
                 MapError);
}

TEST(AnalyzerMap, ReadsEveryReplyKindByName) {
    const char* names[] = {"command", "number", "integer", "boolean", "text", "quoted", "list"};
    std::string text;
    // Fields here are separated by two spaces and then a tab; the template keeps its inner blank.
    for (const char* n : names) text += std::string("A.") + n + "  " + n + "\tX? {ch}\n";
    const AnalyzerMap map = parseIn({{"m", text}}, "m");
    ASSERT_EQ(map.entries().size(), 7u);
    for (const char* n : names) {
        const MapEntry& e = map.require(std::string("A.") + n);
        EXPECT_EQ(replyKindName(e.reply), n);
        EXPECT_EQ(e.scpi, "X? {ch}");
    }
    // Reply kind names are matched with their case.
    EXPECT_FALSE(replyKindOf("Number"));
}

TEST(AnalyzerMap, IncludesAndOverridesByLineOrder) {
    // lab.map includes base.map and then redefines A.b, so the later line wins. first.map defines
    // A.b first, so base.map's line wins. An include is resolved from the including file's folder,
    // so "../base.map" read from lab/ names base.map.
    const Files files = {
        {"lab/lab.map", "# lab\ninclude ../base.map\nA.b text NEW?\n"},
        {"lab/first.map", "A.b text NEW?\ninclude ../base.map\n"},
        {"base.map", "A.b text OLD?\nA.c command C {1}\n"},
    };
    const AnalyzerMap lab = parseIn(files, "lab/lab.map");
    EXPECT_EQ(lab.require("A.b").scpi, "NEW?");
    // An entry records the file and line it came from.
    EXPECT_EQ(lab.require("A.b").line, 3);
    EXPECT_EQ(lab.require("A.c").file, "base.map");
    EXPECT_EQ(parseIn(files, "lab/first.map").require("A.b").scpi, "OLD?");
    try {
        lab.require("Channel.sweepTime");
        FAIL();
    } catch (const InstrumentError& e) {
        // A missing operation is reported with the top file of the map.
        EXPECT_EQ(e.description(),
                  "the analyzer map has no entry for Channel.sweepTime (lab/lab.map)");
    }
}

TEST(AnalyzerMap, RefusesMalformedLinesWithTheirLineNumber) {
    // Line numbers count blank and comment lines. The cycle is reported in a.map, which includes m
    // back.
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
        EXPECT_EQ(refusal({{"m", text}, {"a.map", "include m"}}, "m"), what) << text;
    }
    try {
        // A file that cannot be read is refused with its path in front.
        AnalyzerMap::load("/nonexistent/x.map");
        FAIL();
    } catch (const MapError& e) {
        EXPECT_STREQ(e.what(),
                     "/nonexistent/x.map: cannot read the file (expected an analyzer map)");
    }
}

TEST(AnalyzerMap, ShippedMapHasEveryOperationTheBackEndUses) {
    const AnalyzerMap map =
        AnalyzerMap::load(std::string(ZP_SOURCE_DIR) + "/share/zentra-pulse/maps/zentra-sim.map");
    // Each operation in kAnalyzerMapOperations needs an entry in the shipped file.
    for (std::string_view op : kAnalyzerMapOperations) EXPECT_TRUE(map.find(op)) << op;
    EXPECT_EQ(map.require("System.errorQuery").scpi, "SYST:ERR?");
}

}  // namespace
}  // namespace zp
