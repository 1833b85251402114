// The profile, export, save, recall and plot actions: expected/cli_files.txt played in one folder,
// then the files it left; the words the parser refuses (expected/action_errors.txt).

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>

#include "cli_fixture.h"
#include "storage/temp_folder.h"

namespace zp::app {
namespace {

using namespace clitest;

// The base fixture supplies the folder and path() within it.
class CliFiles : public test::TempFolder {};

TEST_F(CliFiles, TranscriptAndTheFilesItLeaves) {
    Session fresh;
    // A save from a fresh window gives a complete settings file, from which the truncated and junk
    // files the transcript recalls are made.
    ASSERT_EQ(fresh.run({"save", path("full.zpc")}), 0) << fresh.err.str();
    std::vector<std::string> lines = test::fileLines(test::readBytes(path("full.zpc")));
    // Keeping only the first 79 lines gives a cut-short settings file.
    lines.resize(79);
    test::writeBytes(path("short.zpc"), test::joinLines(lines));
    test::writeBytes(path("junk.zpc"), "junk\r\n");
    // "$DIR" in the transcript stands for this folder.
    playTranscript("cli_files.txt", folder().string());

    std::istringstream prn(test::readBytes(path("a.prn")));
    std::string first;
    std::getline(prn, first);
    EXPECT_EQ(first.rfind("\"Pulse Profile\",", 0), 0u) << first;
    Session recalled;  // the refused save kept the first one
    ASSERT_EQ(recalled.run({"recall", path("a.zpc")}), 0) << recalled.err.str();
    // The transcript's first save of a.zpc is expected to hold a PRF of 7000.
    EXPECT_EQ(recalled.form->VexoEdit_prf.value(), 7000.0);
    EXPECT_FALSE(std::filesystem::exists(path("none.png")));
    const QImage image(QString::fromStdString(path("p.png")));
    ASSERT_EQ(image.size(), QSize(800, 450));
    int green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) green += image.pixel(x, y) == qRgb(0, 255, 0);
    EXPECT_GT(green, 100);
}

TEST(CliActionParser, RefusedWordsSayWhatWasExpected) {
    const auto rows = arrowRows("action_errors.txt");
    EXPECT_EQ(rows.size(), 30u);
    for (const auto& [line, want] : rows) {
        const std::string got = parseError(words(line));
        // A row ending in "..." compares only the text before the dots.
        EXPECT_EQ(want.ends_with("...") ? got.substr(0, want.size() - 3) + "..." : got, want);
    }
    EXPECT_EQ(parseActions({"profile", "step", "prf", "up"}).size(), 2u);
}

}  // namespace
}  // namespace zp::app
