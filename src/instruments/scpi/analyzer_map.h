#pragma once
// The analyzer map: which SCPI command or query stands for each operation of the automation
// object model, and how its reply reads. docs/analyzer-maps.md fixes the file format.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zp {

enum class ReplyKind { Command, Number, Integer, Boolean, Text, Quoted, List };

// "command", "number", ... -> kind; nullopt for any other word.
std::optional<ReplyKind> replyKindOf(std::string_view word);
std::string_view replyKindName(ReplyKind kind);

struct MapEntry {
    std::string operation;  // "Channel.setIfBandwidth"
    ReplyKind reply = ReplyKind::Command;
    std::string scpi;  // the template: "SENS{ch}:BAND {1}"
    std::string file;  // where the line stands, for messages
    int line = 0;
};

// A refused map file: what() is "<file>:<line>: <reason>".
class MapError : public std::runtime_error {
  public:
    MapError(const std::string& file, int line, const std::string& reason);
};

// One value put into a template. Numbers are written in the shortest text that reads back as the
// same double, with an upper-case exponent; booleans as 1 and 0; lists comma-separated.
using MapArgument = std::variant<double, int, bool, std::string, std::vector<std::int32_t>>;

// What a handle carries into its templates.
struct MapKeys {
    int channel = 0;   // {ch}
    std::string name;  // {name}
};

class AnalyzerMap {
  public:
    // Reads a map file and its includes (relative to the including file's folder). Throws MapError
    // for a malformed line, an unknown reply kind or placeholder, an unreadable file or an include
    // cycle. A later line for the same operation overrides an earlier one, also across includes.
    static AnalyzerMap load(const std::string& path);
    // The same from text; `readInclude` returns the text of an included path (for tests).
    static AnalyzerMap parse(std::string_view text, const std::string& file,
                             const std::function<std::string(const std::string&)>& readInclude);

    const std::string& file() const { return file_; }
    const MapEntry* find(std::string_view operation) const;
    // Throws InstrumentError(kOwnCheckError,
    // "the analyzer map has no entry for <operation> (<file>)").
    const MapEntry& require(std::string_view operation) const;
    // Every entry, ordered by operation name.
    std::vector<const MapEntry*> entries() const;

    // The template with its placeholders filled in. Throws MapError for a placeholder whose
    // argument is missing.
    static std::string expand(const MapEntry& entry, const MapKeys& keys,
                              const std::vector<MapArgument>& arguments);

  private:
    std::string file_;
    std::map<std::string, MapEntry, std::less<>> entries_;
};

}  // namespace zp
