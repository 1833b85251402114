#pragma once
// The profile window's state as one JSON object keyed by control name, then the point count and
// coupling offset, the parameter the data were measured for under "measured" (null before the
// first data) and the data under "points" as [time, re, im] triples. The command-line front end
// prints it for its `show-profile` action.

#include <string>

namespace zp {

class ProfileForm;

std::string profileFormJson(const ProfileForm& form);

}  // namespace zp
