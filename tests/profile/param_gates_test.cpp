// The gate rows of every parameter on both layouts.

#include <gtest/gtest.h>

#include "profile/param_gates.h"

namespace zp {
namespace {

TEST(SParamGates, EveryParameterOnBothLayouts) {
    struct Case {
        const char* param;
        GateRows twoPort, fourPort;
    };
    const Case cases[] = {
        {"A", {1, -1}, {1, -1}},      {"B", {2, -1}, {2, -1}},     {"C", {3, -1}, {3, -1}},
        {"D", {4, -1}, {4, -1}},      {"R", {5, -1}, {5, -1}},     {"R1", {3, -1}, {5, -1}},
        {"R2", {4, -1}, {5, -1}},     {"R3", {-1, -1}, {5, -1}},   {"R4", {-1, -1}, {5, -1}},
        {"S11", {1, 3}, {1, 5}},      {"S21", {2, 3}, {2, 5}},     {"S31", {3, 5}, {3, 5}},
        {"S41", {4, 5}, {4, 5}},      {"S12", {1, 4}, {1, 5}},     {"S22", {2, 4}, {2, 5}},
        {"S32", {3, 5}, {3, 5}},      {"S42", {4, 5}, {4, 5}},     {"S13", {1, 5}, {1, 5}},
        {"S14", {1, 5}, {1, 5}},      {"S23", {2, 5}, {2, 5}},     {"S24", {2, 5}, {2, 5}},
        {"S33", {3, 5}, {3, 5}},      {"S34", {3, 5}, {3, 5}},     {"S43", {4, 5}, {4, 5}},
        {"S44", {4, 5}, {4, 5}},      {"", {-1, -1}, {-1, -1}},    {"E", {-1, -1}, {-1, -1}},
        {"R0", {-1, -1}, {-1, -1}},   {"R5", {-1, -1}, {-1, -1}},  {"S15", {-1, -1}, {-1, -1}},
        {"S51", {-1, -1}, {-1, -1}},  {"S10", {-1, -1}, {-1, -1}}, {"s21", {-1, -1}, {-1, -1}},
        {"S211", {-1, -1}, {-1, -1}}, {"X21", {-1, -1}, {-1, -1}}, {"AB", {-1, -1}, {-1, -1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SParamGates(c.param, false), c.twoPort) << c.param;
        EXPECT_EQ(SParamGates(c.param, true), c.fourPort) << c.param << " four-port";
    }
}

}  // namespace
}  // namespace zp
