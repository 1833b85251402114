#pragma once
// The reply to "CALC32:DATA? SDATA": real and imaginary part of every point in turn, each number
// a field of exactly 19 characters at a pitch of 20 (the field and its separator). The reply is
// sliced by position, never searched for separators.

#include <cstdint>
#include <string_view>

#include "profile/profile_sweep.h"

namespace zp {

inline constexpr std::size_t kSdataFieldWidth = 19;
inline constexpr std::size_t kSdataFieldPitch = 20;

// The reply length the points need: the last imaginary field ends the text (anything after it,
// such as the line feed, is ignored).
std::size_t sdataReplyLength(std::int64_t points);

// Throws InstrumentError (the program's own error number) naming the point when the reply is
// shorter than the points need or a field is not wholly a number; points must be 1 or more.
ProfileData parseSdataReply(std::string_view reply, std::int64_t points);

}  // namespace zp
