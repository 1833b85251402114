/*
 * Builds the object names that the trace writes and that the fault keys match.
 */
#include "sim/analyzer/sim_call.h"

namespace zp::sim {

std::string objectKind(std::string_view object) {
    // "Measurement[1:CH1_S11_1]" gives "Measurement". A name without '[' is returned whole.
    return std::string(object.substr(0, object.find('[')));
}

std::string objectName(std::string_view kind, int channel) {
    return std::string(kind) + "[" + std::to_string(channel) + "]";
}

std::string objectName(std::string_view kind, int channel, std::string_view name) {
    return std::string(kind) + "[" + std::to_string(channel) + ":" + std::string(name) + "]";
}

}  // namespace zp::sim
