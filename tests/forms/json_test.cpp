// The JSON views as scripts read them, whole: the main window at start-up and calculated, an
// unlisted analyzer's with an escaped text, and the profile window's on two layouts; the
// writer's rules.

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "forms/json_writer.h"
#include "forms/main_form_json.h"
#include "forms/profile_form_json.h"
#include "profile_fixture.h"

namespace zp::test {
namespace {

QJsonObject parsed(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc.object();
}

using Views = ProfileTest;

// One line per control of the table in its order, then the status and the state.
TEST_F(Views, TheWholeViewsAreTheExpectedTexts) {
    Golden g(__FILE__);
    g.lines(mainFormJson(form));
    load(kFourPortThreeSources);
    typePrf(100000);
    form.VexoEdit_width[1].setValue(1.25e-6);
    form.VexoEdit_delay[5].setValue(9.444444444444445e-6);
    form.b_calculate_Click();
    g.lines(mainFormJson(form));
    EXPECT_EQ(parsed(mainFormJson(form))["VexoEdit_delay"][5]["value"].toDouble(),
              9.444444444444445e-6);
    reopen();  // four-port
    g.lines(profileFormJson(*profile));
    load(kUnlisted);
    form.lbl_gate[2].caption = "Q\"uote\\ \t\x01";  // texts are escaped
    g.lines(mainFormJson(form));
    EXPECT_EQ(parsed(mainFormJson(form))["lbl_gate"][2].toString().toStdString(),
              "Q\"uote\\ \t\x01");
    reopen();
    g.lines(profileFormJson(*profile));
    open(kTwoPortExternal);  // with the progress bar's numbers and another format selected
    profile->pgb_meas.value = 7;
    profile->pgb_meas.maximum = 40;
    ASSERT_EQ(controls().click("ob_format(1)"), std::nullopt);
    g.lines(profileFormJson(*profile));
    parsed(profileFormJson(*profile));
    // The writer: numbers without a JSON form become null; misuse is refused.
    JsonWriter w;
    w.beginArray();
    for (const double v : {std::nan(""), HUGE_VAL, -0.5}) w.value(v);
    w.endArray();
    EXPECT_EQ(w.text(), "[\n null,\n null,\n -0.5\n]");
    JsonWriter bad;
    EXPECT_THROW(bad.key("x"), std::logic_error);
    bad.beginObject();
    EXPECT_THROW(bad.endArray(), std::logic_error);  // would leave an unbalanced text
}

}  // namespace
}  // namespace zp::test
