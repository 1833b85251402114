/*
 * Serializes the profile window for the JSON view: the registry's controls are written first, then
 * the point count and coupling offset, then the measured parameter and the data points, all as
 * members of one object.
 */
#include "forms/profile_form_json.h"

#include "forms/form_json.h"
#include "forms/json_writer.h"
#include "forms/profile_form.h"

namespace zp {

std::string profileFormJson(const ProfileForm& f) {
    JsonWriter w;
    w.beginObject();
    writeControls(w, f.controls());
    w.member("StepCount", f.StepCount);
    w.member("CoupleOffset", f.CoupleOffset);
    w.key("measured");
    if (f.measuredParam().empty()) {
        w.null();
    } else {
        w.value(f.measuredParam());
    }
    w.key("points");
    w.beginArray();
    const ProfileData& data = f.profileData();
    for (std::size_t i = 0; i < data.size(); ++i) {
        w.beginArray();
        // Point times are not stored with the data; pointTime rebuilds each one from the start and
        // step captured for the sweep.
        w.value(f.pointTime(static_cast<std::int64_t>(i)));
        w.value(data[i].re);
        w.value(data[i].im);
        w.endArray();
    }
    w.endArray();
    w.endObject();
    return w.text() + "\n";
}

}  // namespace zp
