// The main window's JSON view: the whole text as scripts read it, escapes, the writer's rules.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "form_fixture.h"
#include "forms/json_writer.h"
#include "forms/main_form_json.h"

namespace zp::test {
namespace {

QJsonObject parsed(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc.object();
}

std::string str(const QJsonValue& v) {
    return v.toString().toStdString();
}

using MainFormJson = FormTest;

// The whole view, one line per control of the table in its order, then the status and the state,
// is what scripts read: compared with expected/main_form_*.json.
TEST_F(MainFormJson, TheWholeViewIsTheExpectedText) {
    std::string text = mainFormJson(form);
    expectFile(text, "main_form_kt611_start.json");
    parsed(text);

    load(kFourPortThreeSources);
    typePrf(100000);
    form.VexoEdit_width[1].setValue(1.25e-6);
    form.VexoEdit_delay[5].setValue(9.444444444444445e-6);
    form.b_calculate_Click();
    text = mainFormJson(form);
    expectFile(text, "main_form_kt655_calculated.json");
    const QJsonObject json = parsed(text);
    EXPECT_EQ(json["VexoEdit_delay"][5]["value"].toDouble(), 9.444444444444445e-6);
    EXPECT_EQ(json["state"]["PGTable"].toArray().size(), 6);
}

TEST_F(MainFormJson, TextsAreEscaped) {
    form.lbl_gate[2].caption = "Q\"uote\\ \t\x01";
    const std::string text = mainFormJson(form);
    EXPECT_NE(text.find("\"Q\\\"uote\\\\ \\t\\u0001\""), std::string::npos);
    const QJsonObject json = parsed(text);
    EXPECT_EQ(str(json["lbl_gate"][2]), "Q\"uote\\ \t\x01");
}

TEST(JsonWriter, NonFiniteNumbersBecomeNullAndMisuseIsRefused) {
    JsonWriter w;
    w.beginArray();
    w.value(std::nan(""));
    w.value(HUGE_VAL);
    w.value(-0.5);
    w.endArray();
    EXPECT_EQ(w.text(), "[\n null,\n null,\n -0.5\n]");

    JsonWriter bad;
    EXPECT_THROW(bad.key("x"), std::logic_error);
    bad.beginObject();
    EXPECT_THROW(bad.endArray(), std::logic_error);  // would leave an unbalanced text
}

}  // namespace
}  // namespace zp::test
