/*
 * Reads the plain control data: a list's selected entry, and a caption turned into plain words.
 */
#include "forms/controls.h"

namespace zp {

std::string ListBox::text() const {
    if (selected < 0 || selected >= static_cast<int>(entries.size())) return {};
    return entries[static_cast<std::size_t>(selected)];
}

// Example: "&Save && Exit..." drops the lone '&', turns "&&" into '&', cuts "...", and gives "Save
// & Exit" after trimming spaces.
std::string plainCaption(const std::string& caption) {
    std::string text;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            text += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            text += '&';
            ++i;
        }
    }
    if (text.ends_with("...")) text.resize(text.size() - 3);
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace zp
