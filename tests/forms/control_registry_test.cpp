// The table of controls, driven as a person would: the enabling rule, the rules it runs, one
// notification per change, "not available yet" and plugged handlers, names.

#include <functional>
#include <stdexcept>

#include "form_fixture.h"

namespace zp::test {
namespace {

class Registry : public FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        form.onChanged([this] { ++changes; });
    }
    ControlRegistry& controls() { return form.controls(); }
    // "OP NAME [TEXT]": c click, t enter the text, s step by the text, on check.
    std::optional<std::string> run(const std::string& step) {
        std::istringstream in(step);
        std::string op, name, text = "1";
        in >> op >> name >> text;
        return op == "c"   ? controls().click(name)
               : op == "t" ? controls().enterText(name, text)
               : op == "s" ? controls().step(name, std::stoi(text))
                           : controls().setChecked(name, text == "1");
    }
    int changes = 0;
};

// What the person could not reach is refused with its reason and changes nothing. Operations:
// c click, t text "1", s step up, on check.
TEST_F(Registry, RefusalsOperationsHandlersAndNames) {
    Golden g(__FILE__);
    const std::tuple<std::function<void(MainForm&)>, const char*, const char*> cases[] = {
        {[](MainForm& f) { f.chk_FixedPRF.enabled = false; }, "c", "chk_FixedPRF"},
        {[](MainForm& f) { f.m_PulseConfig.visible = false; }, "c", "m_PulseConfig"},
        {[](MainForm& f) { f.m_Config.enabled = false; }, "on", "m_NoPG"},
        {[](MainForm& f) { f.frm_pulsed.visible = false; }, "c", "b_calculate"},
        {[](MainForm& f) { f.VexoEdit_delay[1].setEnabled(false); }, "s", "VexoEdit_delay(1)"},
        {[](MainForm&) {}, "c", "lbl_prf"},
        {[](MainForm&) {}, "on", "b_calculate"},
        {[](MainForm&) {}, "on", "m_ConfigPG"},
        {[](MainForm&) {}, "t", "chk_pulsed"},
    };
    for (const auto& [setUp, op, name] : cases) {
        load(kTwoPortExternal);
        changes = 0;
        setUp(form);
        g(run(std::string(op) + " " + name));
        EXPECT_EQ(std::tuple(changes, isTrue(state.FixedPRF), form.m_NoPG.checked,
                             form.VexoEdit_width[0].value(), solver.created),
                  std::tuple(0, true, false, 1e-6, 0));
    }
    // Each runs the control's rule and notifies once; a control that already shows the asked state
    // is left alone; a refused entry is the field's own reason. Every timing change after Apply
    // asks for a new Calculate and takes the profile away, but with No SW Gating a width keeps
    // Apply.
    std::istringstream steps(
        "t VexoEdit_prf 10k|s VexoEdit_width(1) -1|t VexoEdit_width(0) 1.23456us|c chk_FixedPRF|"
        "on m_NoSWGating|c b_calculate|on m_NoSWGating|on chk_FixedPRF 0|t VexoEdit_prf 1G|"
        "c b_apply|t VexoEdit_IFBW 1k|c b_calculate|c b_apply|t VexoEdit_width(2) 3us|c b_apply|"
        "t VexoEdit_prf 3k|on m_NoSWGating 0|c b_calculate|c b_apply|t VexoEdit_width(2) 2us");
    for (std::string step; std::getline(steps, step, '|');) {
        g(step, "->", run(step));
        g(changes, form.VexoEdit_pri.value(), form.VexoEdit_width[1].value(),
          form.VexoEdit_width[0].value(), state.FixedPRF, form.m_NoSWGating.checked,
          state.NeedsCalculation, form.b_apply.enabled, form.b_PulseProfile.enabled,
          form.m_PulseProfile.enabled);
    }
    // Unbuilt actions say so until a handler is plugged; a new start-up declares the table again
    // and the plug stays. Containers come first, names once. A table of its own: every entry of the
    // main window has its handler in this version.
    ControlRegistry t(ui);
    MenuEntry menu, later;
    int saved = 0;
    for (int pass = 0; pass < 2; ++pass) {
        t.clear();
        t.menu(menu, {"m_menu", "&Menu"});
        t.menuEntry(later, {"m_later", "&Later..."}, "m_menu", {});
        g(t.click("m_later"), ui.messages, ui.kinds, saved);
        t.setHandler("m_later", [&] { ++saved; });
    }
    g(thrown<std::invalid_argument>([&] { controls().setHandler("lbl_prf", [] {}); }));
    Control frame, label;
    EXPECT_THROW(t.label(label, {"lbl", "Label"}, "frm"), std::logic_error);
    t.frame(frame, {"frm", "Frame"});
    t.label(label, {"lbl", "Label"}, "frm");
    EXPECT_THROW(t.label(label, {"lbl", "Again"}, "frm"), std::logic_error);
    EXPECT_THROW(t.label(label, {"lbl2", "In a label"}, "lbl"), std::logic_error);
    // Names are checked; rows follow the analyzer, and the sixth row's field runs its rule
    // through the table as the others do. A button has no check mark to show. Plain captions drop
    // access keys and the ellipsis.
    for (const char* name : {"nothing", "VexoEdit_width", "VexoEdit_width(5)", "VexoEdit_prf(0)",
                             "VexoEdit_width(x)", "VexoEdit_width(-1)", "VexoEdit_width(1"})
        g(thrown<std::invalid_argument>([&] { controls().field(name); }));
    g(controls().item("VexoEdit_width").rowCount(), controls().checked("b_calculate"));
    load(kFourPortThreeSources);
    g(controls().item("VexoEdit_width").rowCount(), controls().describe("lbl_gate(5)"));
    changes = 0;
    g(controls().enterText("VexoEdit_delay(5)", "1us"));
    g(changes, state.NeedsCalculation);
    for (const char* caption :
         {"&Pulse Profile...", "No &SW Gating", "R&&D", " Fixed PRF ", "", "..."})
        g(caption, "->", plainCaption(caption));
}

}  // namespace
}  // namespace zp::test
