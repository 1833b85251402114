#pragma once
// Reads program message units back into the operations of an analyzer map: which entry's
// template a unit spells and the channel, name and arguments it carries.

#include <string>
#include <string_view>
#include <vector>

#include "instruments/scpi/analyzer_map.h"

namespace zp::sim {

struct UnitMatch {
    const MapEntry* entry = nullptr;
    int channel = 0;                     // {ch}
    std::string name;                    // {name}
    std::vector<std::string> arguments;  // {1}, {2} ... as written; quoted ones without quotes
};

class MapMatcher {
  public:
    // Throws MapError for a placeholder it cannot read back.
    explicit MapMatcher(const AnalyzerMap& map);

    // The first entry whose template the unit spells, case-insensitively: {ch} is digits, a ":q"
    // placeholder a quoted string, any other one the text up to what follows it in the template
    // (the rest of the unit when it ends the template). entry is nullptr when none does.
    UnitMatch match(std::string_view unit) const;

  private:
    struct Piece {
        enum class Kind { Literal, Channel, Name, Argument } kind;
        std::string text;  // Literal: the text
        int index = 0;     // Argument: 0 for {1}
        bool quoted = false;
    };
    struct Template {
        const MapEntry* entry;
        std::vector<Piece> pieces;
        std::size_t argumentCount = 0;
    };
    static Template compile(const MapEntry& entry);
    static bool matches(const Template& t, std::string_view unit, UnitMatch& out);

    std::vector<Template> templates_;
};

}  // namespace zp::sim
