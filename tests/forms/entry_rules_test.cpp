// The main window's entry rules, driven through the fields as a person would.

#include <cmath>

#include "form_fixture.h"

namespace zp::test {
namespace {

using EntryRules = FormTest;

// Program writes do not run the rules, and a refused entry changes nothing. A PRF beyond the
// field's range is clamped before the rule reads it back.
TEST_F(EntryRules, TimingFieldsAndSharedRows) {
    Golden g(__FILE__);
    form.VexoEdit_prf.setValue(12345);
    form.VexoEdit_width[1].setValue(1.23456e-6);
    g(form.VexoEdit_prf.enter(200e6));
    g(form.VexoEdit_prf.value(), form.VexoEdit_pri.value(), form.VexoEdit_width[1].value());
    typePrf(10000);
    g(form.VexoEdit_prf.value(), form.VexoEdit_pri.value());
    for (const double pri : {200e-6, 1e18, 3.4e-9}) {
        type(form.VexoEdit_pri, pri);
        g(form.VexoEdit_prf.value(), form.VexoEdit_pri.value());
    }
    // Four or five characters kept; a step steps up, a four-character text never. The exponent
    // is exact just below a power of ten, and the kept characters follow the text (one below
    // 10000 reads "10000"). Below 1 Hz the step is a ten-thousandth. The program's own run of the
    // rule never steps up; widths and delays keep four characters too and step up only from a step.
    for (const double typed : {12345.0, 123.456, 1000.0, 165e6, 0.0012345, 9999.999, 99999999.9,
                               std::nextafter(10000.0, 0.0), 10001.0}) {
        type(form.VexoEdit_prf, typed);
        g("typed", typed, form.VexoEdit_prf.value());
    }
    for (const double stepped : {10001.0, 123.41, 0.56781, 1001.0}) {
        type(form.VexoEdit_prf, stepped, ChangeSource::Step);
        g("stepped", stepped, form.VexoEdit_prf.value());
    }
    form.VexoEdit_prf.setValue(20001);
    form.prfRule();
    g(form.VexoEdit_prf.value());
    for (const ChangeSource how : {ChangeSource::Typed, ChangeSource::Step}) {
        type(form.VexoEdit_width[1], 0.0012341, how);
        type(form.VexoEdit_delay[1], 1.23456e-6, how);
        g(form.VexoEdit_width[1].value(), form.VexoEdit_delay[1].value());
    }
    // A PRF change pulls back the enabled delays only: 372 degrees -> 340 / (110 kHz x 360).
    typePrf(100000);
    for (const double delay : {9.5e-6, 9.4e-6}) {
        type(form.VexoEdit_delay[1], delay);
        g(form.VexoEdit_delay[1].value());
    }
    for (int r : {0, 2, 4}) {
        form.VexoEdit_delay[r].setValue(9.4e-6);
        form.VexoEdit_delay[r].setEnabled(r != 2);
    }
    typePrf(110000);
    for (int r = 0; r < 5; ++r) g(r, form.VexoEdit_delay[r].value());
    // Rows on the same external output follow each other; a table row beyond the window's rows, the
    // same address on another output, or an unreadable address shares with nobody. The rules refuse
    // rows outside the window.
    load(kTwoPortExternal);
    state.SWriteRow(4, state.SReadRow(0));
    g(form.sharedRows(4));
    state.Table.resize(6);
    state.SWriteRow(5, state.SReadRow(0));
    g(form.sharedRows(0));
    state.Table.resize(5);
    state.SWriteRow(3, state.SReadRow(1));
    g(form.sharedRows(3), form.sharedRows(2));
    type(form.VexoEdit_width[1], 2e-6);
    type(form.VexoEdit_delay[3], 3e-6);
    g(form.VexoEdit_width[3].value(), form.VexoEdit_delay[1].value(),
      form.VexoEdit_delay[2].value());
    PGRow other = state.SReadRow(1);
    other.gateOutput = static_cast<std::int16_t>(other.gateOutput == 1 ? 2 : 1);
    state.SWriteRow(3, other);
    g(form.sharedRows(1));
    state.SWriteRow(3, state.SReadRow(1));
    state.Table.cell(3, GpibAddress) = std::string("abc");
    g(form.sharedRows(1), form.sharedRows(3), form.VexoEdit_width[3].enter(2e-6));
    g(thrown<std::out_of_range>([&] { form.widthRule(5); }),
      thrown<std::out_of_range>([&] { form.delayRule(-1); }), form.sharedRows(7));
    // Row 0 drives internal output 1, every gate row output 2, whatever their GPIB settings.
    load(kTwoPortInternal);
    g(form.sharedRows(2));
    type(form.VexoEdit_width[3], 4e-6);
    type(form.VexoEdit_delay[1], 5e-6);
    g(form.VexoEdit_width[1].value(), form.VexoEdit_width[0].value(),
      form.VexoEdit_delay[4].value(), form.VexoEdit_delay[0].value());
}

}  // namespace
}  // namespace zp::test
