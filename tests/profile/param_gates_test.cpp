// The gate rows of every parameter on both layouts, and names that are none.

#include "profile/param_gates.h"
#include "forms/golden.h"

namespace zp {
namespace {

TEST(SParamGates, EveryParameterOnBothLayouts) {
    test::Golden g(__FILE__);
    for (const char* p :
         {"A",   "B",   "C",   "D",   "R",   "R1",  "R2",  "R3",  "R4",  "S11",  "S21", "S31",
          "S41", "S12", "S22", "S32", "S42", "S13", "S14", "S23", "S24", "S33",  "S34", "S43",
          "S44", "",    "E",   "R0",  "R5",  "S15", "S51", "S10", "s21", "S211", "X21", "AB"}) {
        const GateRows two = SParamGates(p, false), four = SParamGates(p, true);
        g(p, two.testRow, two.refRow, four.testRow, four.refRow);
    }
}

}  // namespace
}  // namespace zp
