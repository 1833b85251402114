/*
 * Compiles each analyzer map entry's SCPI template once into literal, channel, name and argument
 * pieces. It then tries a unit against the templates in map order and takes the first one the unit
 * spells whole. Literals compare case-insensitively. Placeholders capture text that is trimmed,
 * unquoted or read as digits, into a UnitMatch whose captures mean something only when entry is
 * set.
 */
#include "sim/server/map_matcher.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace zp::sim {

namespace {

char folded(char c) {
    // The cast to unsigned char keeps bytes above 127 from reaching toupper as negative values.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Where `literal` starts in `text` at or after `from`, ignoring case; npos when nowhere.
std::size_t findFolded(std::string_view text, std::string_view literal, std::size_t from) {
    // `from` must not exceed text.size(). An empty literal matches at `from` itself.
    const auto it =
        std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), literal.begin(),
                    literal.end(), [](char a, char b) { return folded(a) == folded(b); });
    return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

// A quoted string at `at`: its text with doubled quotes made single, and where it ends.
bool readQuoted(std::string_view unit, std::size_t& at, std::string& value) {
    // Either quote character opens the string and only the same one closes it. A doubled quote
    // inside stands for one, so 'it''s' reads as it's. An unclosed string gives false and leaves
    // `at` unchanged.
    if (at >= unit.size() || (unit[at] != '"' && unit[at] != '\'')) return false;
    const char quote = unit[at];
    value.clear();
    for (std::size_t i = at + 1; i < unit.size(); ++i) {
        if (unit[i] != quote) {
            value += unit[i];
        } else if (i + 1 < unit.size() && unit[i + 1] == quote) {
            value += quote;
            ++i;
        } else {
            at = i + 1;
            return true;
        }
    }
    return false;
}

}  // namespace

MapMatcher::MapMatcher(const AnalyzerMap& map) {
    for (const MapEntry* entry : map.entries()) templates_.push_back(compile(*entry));
}

MapMatcher::Template MapMatcher::compile(const MapEntry& entry) {
    Template t{&entry, {}, 0};
    const std::string& text = entry.scpi;
    std::size_t at = 0;
    // Each run of text before a '{' becomes one literal piece. "FREQ {1},{2:q}" compiles to
    // Literal "FREQ ", Argument 0, Literal ",", and a quoted Argument 1.
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        if (open != at) {
            // When no '{' is left, open is npos and min clamps it to the text end, so the rest
            // becomes the last literal.
            const std::size_t end = std::min(open, text.size());
            t.pieces.push_back({Piece::Kind::Literal, text.substr(at, end - at)});
            at = end;
            continue;
        }
        const std::size_t close = text.find('}', open);
        if (close == std::string::npos) throw MapError(entry.file, entry.line, "unclosed '{'");
        std::string_view name = std::string_view(text).substr(open + 1, close - open - 1);
        Piece piece{Piece::Kind::Argument, {}};
        // The ":q" suffix is removed before the name is checked. Thus {name:q} becomes a quoted
        // name, while {ch:q} falls through to the unknown-placeholder error.
        if (name.ends_with(":q")) {
            piece.quoted = true;
            name.remove_suffix(2);
        }
        int number = 0;
        const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
        if (name == "ch" && !piece.quoted) {
            piece.kind = Piece::Kind::Channel;
        } else if (name == "name") {
            piece.kind = Piece::Kind::Name;
        } else if (ec == std::errc{} && end == name.data() + name.size() && number >= 1) {
            piece.index = number - 1;
            t.argumentCount = std::max<std::size_t>(t.argumentCount, piece.index + 1u);
        } else {
            throw MapError(
                entry.file, entry.line,
                "unknown placeholder {" + std::string(text, open + 1, close - open - 1) + "}");
        }
        t.pieces.push_back(std::move(piece));
        at = close + 1;
    }
    return t;
}

bool MapMatcher::matches(const Template& t, std::string_view unit, UnitMatch& out) {
    // Resizing and clearing the arguments here drops what a template that failed earlier left
    // behind.
    out.arguments.assign(t.argumentCount, std::string());
    std::size_t at = 0;
    for (std::size_t p = 0; p < t.pieces.size(); ++p) {
        const Piece& piece = t.pieces[p];
        switch (piece.kind) {
            case Piece::Kind::Literal:
                for (const char c : piece.text) {
                    // programUnits trims blanks off a unit, so blanks that a literal expects after
                    // the unit's end are skipped, and "OUTP " still matches the unit "OUTP".
                    if (at == unit.size() && isBlank(c))
                        continue;  // blanks the unit lost at its end
                    if (at == unit.size() || folded(unit[at]) != folded(c)) return false;
                    ++at;
                }
                break;
            case Piece::Kind::Channel: {
                // Requiring a leading digit keeps a sign out of the channel. from_chars stops at
                // the first non-digit, and a value too large for int fails the match.
                if (at == unit.size() || std::isdigit(static_cast<unsigned char>(unit[at])) == 0) {
                    return false;
                }
                const auto [end, ec] =
                    std::from_chars(unit.data() + at, unit.data() + unit.size(), out.channel);
                if (ec != std::errc{}) return false;
                at = static_cast<std::size_t>(end - unit.data());
                break;
            }
            case Piece::Kind::Name:
            case Piece::Kind::Argument: {
                std::string& value =
                    piece.kind == Piece::Kind::Name ? out.name : out.arguments[piece.index];
                if (piece.quoted) {
                    if (!readQuoted(unit, at, value)) return false;
                    break;
                }
                // An unquoted placeholder ends at the next occurrence of the following literal, or
                // at the next comma when another placeholder follows directly. The last
                // placeholder takes the rest of the unit. For "SENS{ch}:FREQ {1}", the unit
                // "sens2:freq 1E6" gives channel 2 and argument "1E6".
                std::size_t end = unit.size();
                if (p + 1 < t.pieces.size()) {
                    const Piece& next = t.pieces[p + 1];
                    end = next.kind == Piece::Kind::Literal ? findFolded(unit, next.text, at)
                                                            : unit.find(',', at);
                    if (end == std::string_view::npos) return false;
                }
                std::string_view text = unit.substr(at, end - at);
                while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
                while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
                value.assign(text);
                at = end;
                break;
            }
        }
    }
    // Trailing text that no piece consumed makes this template fail, so the search moves on to the
    // next one.
    return at == unit.size();
}

UnitMatch MapMatcher::match(std::string_view unit) const {
    UnitMatch out;
    // Templates are tried in map order; an earlier entry that also spells the unit shadows any
    // later one.
    for (const Template& t : templates_) {
        if (matches(t, unit, out)) {
            out.entry = t.entry;
            return out;
        }
    }
    // Resetting clears the captures of the last failed template, so a miss reports only a null
    // entry.
    out = UnitMatch{};
    return out;
}

}  // namespace zp::sim
