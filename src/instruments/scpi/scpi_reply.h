#pragma once
// Reading an analyzer's reply line: the reply part of a query, the error queue entry after it, and
// the reply part read as each reply kind of the analyzer map.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zp {

struct ScpiReply {
    std::optional<std::string> value;  // the reply part; none when the line is only the entry
    std::string errorNumber;           // as written: "+0", "-113"
    std::string errorText;             // without its quotes
    long number() const;               // 0 when the analyzer reports no error
    std::string description() const;   // "+143 Parameter conflict"
};

// nullopt when the line does not end in an error entry (<number>,"<text>").
std::optional<ScpiReply> splitReply(std::string_view line);

// Each returns nullopt when the text does not read as its kind (docs/analyzer-maps.md).
std::optional<double> readNumber(std::string_view text);
std::optional<int> readInteger(std::string_view text);
std::optional<bool> readBoolean(std::string_view text);
std::optional<std::string> readQuoted(std::string_view text);
std::optional<std::vector<std::string>> readList(std::string_view text);

}  // namespace zp
