#pragma once
// Which gate rows a measured parameter uses: the gate that is swept and, for an S-parameter, the
// gate of its reference receiver.

#include <string_view>

namespace zp {

struct GateRows {
    int testRow = -1;  // the measured receiver's gate, or -1 for an unknown parameter
    int refRow = -1;   // the reference receiver's gate of an S-parameter, else -1
    bool operator==(const GateRows&) const = default;
};

// Rows as in the output table: 1 to 4 A, B, R1, R2 on a two-port analyzer; 1 to 5 A, B, C, D, R
// on a four-port one.
GateRows SParamGates(std::string_view param, bool fourPort);

}  // namespace zp
