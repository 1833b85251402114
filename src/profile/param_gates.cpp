#include "profile/param_gates.h"

namespace zp {

namespace {

constexpr int kFourPortReference = 5;

// Receiver letters A to D are rows 1 to 4 on every analyzer.
int receiverRow(char digit) {
    return digit >= '1' && digit <= '4' ? digit - '0' : -1;
}

}  // namespace

GateRows SParamGates(std::string_view param, bool fourPort) {
    if (param.size() == 1) {
        if (param[0] >= 'A' && param[0] <= 'D') return {param[0] - 'A' + 1, -1};
        if (param[0] == 'R') return {kFourPortReference, -1};
        return {};
    }
    if (param.size() == 2 && param[0] == 'R' && param[1] >= '1' && param[1] <= '4') {
        if (fourPort) return {kFourPortReference, -1};
        // A two-port analyzer has R1 (row 3) and R2 (row 4) only.
        if (param[1] == '1') return {3, -1};
        if (param[1] == '2') return {4, -1};
        return {};
    }
    if (param.size() == 3 && param[0] == 'S') {
        const int test = receiverRow(param[1]);
        const char source = param[2];
        if (test < 0 || source < '1' || source > '4') return {};
        // Sources 3 and 4, and receivers C and D, exist on four-port analyzers only; they name
        // the single R receiver whatever the flags say.
        if (fourPort || source > '2' || test > 2) return {test, kFourPortReference};
        return {test, source == '1' ? 3 : 4};
    }
    return {};
}

}  // namespace zp
