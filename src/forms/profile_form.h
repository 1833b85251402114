#pragma once
// The profile window "Veltrix Zentra Pulse Profile" as a presentation model: it sweeps one receiver
// IF gate across the pulse, draws the profile and lets the gate timing be edited and applied. It
// works on the main window it was opened from: its state, bench, gate fields and Apply.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "forms/control_registry.h"
#include "forms/controls.h"
#include "profile/profile_sweep.h"
#include "profile/trace_display.h"

namespace zp {

class MainForm;

class ProfileForm : public FormModel, private SweepHost {
  public:
    explicit ProfileForm(MainForm& main);
    ProfileForm(const ProfileForm&) = delete;
    ProfileForm& operator=(const ProfileForm&) = delete;

    // Takes over the main window's gate fields and the stored settings.
    void Form_Load();
    // Stores the settings and removes the point-in-pulse measurement; never throws, so the window
    // closes even when the analyzer cannot be reached.
    void Form_Unload();
    // The close box and Close: refused while a sweep runs.
    bool mayClose() const override { return !sweepRunning_; }

    // ---- Controls, named as in the window. Gate rows are indexed as the main window's.
    Control f_PulseProfile;
    Control frm_gates, lbl_width, lbl_delay;
    std::deque<Control> lbl_gate;
    std::deque<EntryField> VexoEdit_width;
    std::deque<EntryField> VexoEdit_delay;
    Control frm_DutyCycle, lbl_DutyCycle, b_Apply;
    Control tr_PulseProfile;
    Control frm_Xaxis, lbl_start, lbl_stop, lbl_step;
    EntryField VexoEdit_start, VexoEdit_stop, VexoEdit_step;
    std::deque<Control> lbl_NumPoints;
    ProgressBar pgb_meas;
    Control frm_MeasParms, lbl_param, lbl_CWFreq;
    ListBox cmb_param, cmb_SrcPort;
    EntryField VexoEdit_CWFreq;
    CheckBox chk_coupled, chk_Mode;
    Control frm_format;
    std::deque<Control> ob_format;
    Control b_Gates, b_meas, b_MarkerToDelay, b_save, b_help, b_Close;

    // ---- Handlers (the table runs them).
    void b_Close_Click();
    void cmb_param_Click();
    void b_help_Click();
    void b_meas_Click();
    void ob_format_Click();
    void b_Gates_Click();
    void chk_coupled_Click();
    void b_Apply_Click();
    void b_MarkerToDelay_Click();
    void widthRule(int row);
    void delayRule(int row);
    void stopRule();
    void b_save_Click();

    // ---- Rules the handlers share.
    void SUpdateNumPoints();
    void SPlotProfile();
    void SDutyCycleLabel();
    double FMaxPulseWidth() const;
    bool FPulseWidthOK(double prf);
    // The index of the first selected format button.
    int currentFormat() const { return selectedFormat_; }

    // ---- What the window holds.
    std::int64_t StepCount = 0;
    double CoupleOffset = 0.0;
    int TraceHeight = 0;
    const ProfileData& profileData() const { return ProfileData_; }
    int measParamIndex() const { return MeasParamIndex_; }
    bool sweepRunning() const { return sweepRunning_; }
    // Complete internal sweeps of the running or last sweep.
    int completedSweeps() const { return completedSweeps_; }
    TraceDisplay& display() { return display_; }
    const TraceDisplay& display() const { return display_; }
    MainForm& mainForm() { return main_; }

    // What the last Save Data wrote; nothing when it wrote no file.
    struct ExportReport {
        std::string path;
        std::string format;  // "s1p", "prn" or "cti"
        std::size_t points = 0;
    };
    const std::optional<ExportReport>& lastExport() const { return lastExport_; }

    // The parameter the data were measured for; empty before the first data.
    const std::string& measuredParam() const { return measuredParam_; }
    // The gate delay of data point i: the start and step in force when its sweep began.
    double pointTime(std::int64_t i) const {
        return dataStart_ + static_cast<double>(i) * dataStep_;
    }

    static constexpr int kHelpTopic = 1117;
    static constexpr TraceColour kTraceColour{0, 255, 0};

  private:
    void declareControls();
    void setRowCount(int rows);
    void applyFourPortLayout();
    void copyGatesFromMain();
    void restoreSettings();
    void couplingStartUp();
    void setCwLimits();
    // The plot's time unit "s" and its prefixes.
    void declareTimeUnits();
    void endSweep(const SweepOutcome& outcome, bool external);
    // Shows the next frame of the wait pointer.
    void yieldPointer();
    // Start, stop or step typed after a measurement: the data no longer match the fields, so
    // Save Data waits for the next measurement.
    void timeAxisEdited();
    // The analyzer's model text for a file header; empty, with a warning, when it cannot be read.
    std::string exportModelText();
    // The gate entry rule's tail: rows wired to the same output follow the changed row.
    void shareRowChange(std::deque<EntryField>& column, int row);
    void gateEdited();
    std::vector<int> sharedRows(int row) const;
    // The gate rows of the selected parameter.
    struct Rows {
        int test = -1;
        int ref = -1;
    };
    Rows paramRows() const;
    bool rowEnabled(int row) const;
    int rowCount() const { return static_cast<int>(VexoEdit_width.size()); }
    double prf() const;
    void setStartFloor(double lower);
    SweepSettings sweepSettings() const;

    // ---- The sweep's host.
    double start() override { return VexoEdit_start.value(); }
    double step() override { return VexoEdit_step.value(); }
    bool coupled() override { return chk_coupled.checked() && chk_coupled.enabled; }
    double coupleOffset() override { return CoupleOffset; }
    double gateWidth(int row) override;
    double gateDelay(int row) override;
    void yield() override;
    bool stopRequested() override { return stopRequested_; }
    void progressStart(std::int64_t maximum) override;
    void progress(std::int64_t value) override;
    void progressEnd() override;
    void dataRead(const ProfileData& data) override;

    MainForm& main_;
    TraceDisplay display_;
    int selectedFormat_ = 0;
    ::zp::ProfileData ProfileData_;
    int MeasParamIndex_ = -1;
    std::string measuredParam_;
    // What the running sweep measures, captured when it starts.
    int sweepParamIndex_ = -1;
    std::string sweepParam_;
    double sweepStart_ = 0.0, sweepStep_ = 0.0;
    double dataStart_ = 0.0, dataStep_ = 0.0;
    int traceId_ = -1;
    int markerId_ = -1;
    bool sweepRunning_ = false;
    bool stopRequested_ = false;
    int completedSweeps_ = 0;
    int waitFrame_ = 0;
    std::optional<ExportReport> lastExport_;  // 1 to 3: the wait pointer's frame shown
};

}  // namespace zp
