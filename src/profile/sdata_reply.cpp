/*
 * Slices the analyzer's SDATA reply by position into real and imaginary fields and converts each
 * field to a double. Each field first tries the analyzer's fixed layout, then a one-pass decimal
 * reader, and only then the general parseNumber. The first two readers give up whenever the result
 * could not be rounded exactly once. A reply too short for the points, or a field no reader
 * accepts, throws InstrumentError with the program's own error number and names the point.
 */
#include "profile/sdata_reply.h"

#include <cstdint>
#include <optional>
#include <string>

#include "core/numeric.h"
#include "instruments/instrument_error.h"
#include "instruments/io_trace.h"

namespace zp {

namespace {

[[noreturn]] void refuse(std::string message) {
    throw InstrumentError(kOwnCheckError, std::move(message));
}

// Every power of ten up to 1e22 is exact in a double, so one multiply or divide by it rounds only
// once; this bounds the powers both readers accept, and mantissas up to 2^53 are exact as well.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t kExactMantissa = std::uint64_t{1} << 53;

double scaled(std::uint64_t mantissa, int power, bool negative) {
    const double m = static_cast<double>(mantissa);
    const double value = power < 0 ? m / kPowersOfTen[-power] : m * kPowersOfTen[power];
    return negative ? -value : value;
}

unsigned digitAt(std::string_view text, std::size_t i) {
    // A character below '0' wraps to a large unsigned value, so the single > 9 test rejects it as
    // well as anything above '9'.
    return static_cast<unsigned>(static_cast<unsigned char>(text[i]) - '0');
}

// The analyzer's own layout, sign d.ddddddddddd E sign ddd, read by position: nothing when the
// field has another shape or its exponent is far from 1.
std::optional<double> analyzerLayout(std::string_view t) {
    constexpr std::size_t kPoint = 2, kE = 14, kExponentSign = 15;
    if (t.size() != kSdataFieldWidth || (t[0] != '+' && t[0] != '-') || t[kPoint] != '.' ||
        (t[kE] != 'E' && t[kE] != 'e') || (t[kExponentSign] != '+' && t[kExponentSign] != '-')) {
        return std::nullopt;
    }
    // Twelve digits stay below 10^12, inside 2^53; bad digits are collected and checked once after
    // both loops.
    std::uint64_t mantissa = digitAt(t, 1);
    unsigned bad = mantissa > 9 ? 1 : 0;
    for (std::size_t i = kPoint + 1; i < kE; ++i) {
        const unsigned d = digitAt(t, i);
        bad |= d > 9 ? 1 : 0;
        mantissa = mantissa * 10 + d;
    }
    int exponent = 0;
    for (std::size_t i = kExponentSign + 1; i < kSdataFieldWidth; ++i) {
        const unsigned d = digitAt(t, i);
        bad |= d > 9 ? 1 : 0;
        exponent = exponent * 10 + static_cast<int>(d);
    }
    // The eleven digits after the point shift the exponent down by 11: "+1.23450000000E+002" reads
    // mantissa 123450000000 and power 2 - 11 = -9, giving 123.45.
    const int power = (t[kExponentSign] == '-' ? -exponent : exponent) - 11;
    if (bad != 0 || power < -22 || power > 22) return std::nullopt;
    return scaled(mantissa, power, t[0] == '-');
}

// Any other field in one pass. A mantissa that is exact in a double
// times or over an exact power of ten is rounded once, so the value is the correctly rounded one;
// anything else (blanks, long mantissas, far exponents) goes the general, slower way.
std::optional<double> fastNumber(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::uint64_t mantissa = 0;
    int digits = 0;
    int scale = 0;  // digits after the point
    bool point = false;
    bool anyDigit = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            // Nineteen significant digits stay below 2^64, and a twentieth goes to the general
            // reader; leading zeros keep the mantissa 0 and are not counted.
            if (digits == 19) return parseNumber(text);
            anyDigit = true;
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            if (mantissa != 0) ++digits;
            if (point) ++scale;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // No digits at all, or anything after the number other than an exponent mark (a blank, a
    // second point), hands the field to the general reader.
    if (!anyDigit || (i < n && text[i] != 'E' && text[i] != 'e')) {
        return parseNumber(text);
    }
    int exponent = 0;
    if (i < n) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        const std::size_t first = i;
        // At most four exponent digits are read; a fifth digit, or any text after the exponent,
        // leaves i short of n.
        for (; i < n && text[i] >= '0' && text[i] <= '9' && i - first < 4; ++i) {
            exponent = exponent * 10 + (text[i] - '0');
        }
        if (i == first || i != n) return parseNumber(text);
        if (negativeExponent) exponent = -exponent;
    }
    // For "-0.5": mantissa 5, scale 1 and power -1 give -0.5.
    const int power = exponent - scale;
    if (mantissa > kExactMantissa || power < -22 || power > 22) return parseNumber(text);
    return scaled(mantissa, power, negative);
}

double field(std::string_view reply, std::size_t at, std::int64_t point, const char* part) {
    const std::string_view text = reply.substr(at, kSdataFieldWidth);
    auto value = analyzerLayout(text);
    if (!value) value = fastNumber(text);
    if (!value) {
        refuse("The analyzer's data reply has no number for the " + std::string(part) +
               " part of point " + std::to_string(point) + ": " + IoTrace::quote(text) +
               " (expected a 19-character decimal number).");
    }
    return *value;
}

}  // namespace

std::size_t sdataReplyLength(std::int64_t points) {
    // The last imaginary field has no separator after it, hence the -1: 3 points need 3 x 40 - 1 =
    // 119 characters.
    return static_cast<std::size_t>(points) * 2 * kSdataFieldPitch - 1;
}

ProfileData parseSdataReply(std::string_view reply, std::int64_t points) {
    // This is checked before the length, because a count below 1 would make that length wrap
    // around.
    if (points < 1) {
        refuse("A data reply needs 1 or more points; " + std::to_string(points) + " were asked.");
    }
    const std::size_t needed = sdataReplyLength(points);
    if (reply.size() < needed) {
        // The first point whose imaginary field does not fit.
        const std::size_t complete = (reply.size() + 1) / (2 * kSdataFieldPitch);
        refuse("The analyzer's data reply is too short: " + std::to_string(points) +
               " points need " + std::to_string(needed) + " characters, it has " +
               std::to_string(reply.size()) + " (point " + std::to_string(complete) +
               " is incomplete).");
    }
    ProfileData data(static_cast<std::size_t>(points));
    std::size_t at = 0;
    for (std::int64_t i = 0; i < points; ++i) {
        ProfilePoint& p = data[static_cast<std::size_t>(i)];
        p.re = field(reply, at, i, "real");
        // Point i's real field starts at 40 x i and its imaginary field 20 characters later.
        p.im = field(reply, at + kSdataFieldPitch, i, "imaginary");
        at += 2 * kSdataFieldPitch;
    }
    return data;
}

}  // namespace zp
