/*
 * Parses analyzer map text line by line into a map of entries ordered by operation name. Each line
 * is blank, a '#' comment, "include <path>", or "<Object>.<operation> <kind> <template>". Includes
 * are read recursively through a caller-supplied reader into the same map, with a stack of open
 * files to refuse cycles. A later line therefore replaces an earlier one for the same operation.
 * Templates are checked at load time by the same walker that expand uses later, so a loaded entry
 * can fail expand only for a missing argument. Every refusal names its file and line through
 * MapError.
 */
#include "instruments/scpi/analyzer_map.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "instruments/instrument_error.h"

namespace zp {

namespace {

// One table serves both replyKindOf and replyKindName. A new kind needs the array size raised and
// the error text in readLine updated.
constexpr std::array<std::pair<std::string_view, ReplyKind>, 7> kKinds{{
    {"command", ReplyKind::Command},
    {"number", ReplyKind::Number},
    {"integer", ReplyKind::Integer},
    {"boolean", ReplyKind::Boolean},
    {"text", ReplyKind::Text},
    {"quoted", ReplyKind::Quoted},
    {"list", ReplyKind::List},
}};

// '\r' counts as blank so that CRLF files parse. '\n' does not, because lines are split before any
// trimming.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Splits off the first blank-separated word of `s`.
std::string_view nextWord(std::string_view& s) {
    // For "  Channel.x  number SENS{ch}" this returns "Channel.x" and leaves "number SENS{ch}" in
    // s, trimmed for the next call. An empty s gives an empty word.
    s = trim(s);
    std::size_t end = 0;
    while (end < s.size() && !isBlank(s[end])) ++end;
    const std::string_view word = s.substr(0, end);
    s = trim(s.substr(end));
    return word;
}

// One placeholder of a template: "{ch}", "{name:q}", "{2}".
struct Placeholder {
    enum class Key { Channel, Name, Argument } key = Key::Channel;
    int argument = 0;  // 1-based, for Key::Argument
    bool quoted = false;
};

// Reads the text between the braces; nullopt when it is not a placeholder the format knows.
std::optional<Placeholder> placeholderOf(std::string_view text) {
    Placeholder p;
    // The size test keeps ":q" alone from being read as a quoted empty key. The suffix is stripped
    // before matching, so "ch:q" and "2:q" both work.
    if (text.size() > 2 && text.substr(text.size() - 2) == ":q") {
        p.quoted = true;
        text.remove_suffix(2);
    }
    if (text == "ch") return p;
    if (text == "name") {
        p.key = Placeholder::Key::Name;
        return p;
    }
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Refuses empty text, "0", negative numbers, trailing characters such as "1x" and a leading
    // '+'. "02" parses and is accepted as argument 2.
    if (ec != std::errc() || end != text.data() + text.size() || n < 1 || text[0] == '+') {
        return std::nullopt;
    }
    p.key = Placeholder::Key::Argument;
    p.argument = n;
    return p;
}

// Walks a template: `literal` gets the text between placeholders, `hole` each placeholder.
// Returns the reason the template is malformed, or an empty text.
template <class Literal, class Hole>
std::string walkTemplate(std::string_view scpi, Literal&& literal, Hole&& hole) {
    // literal is also called with empty pieces, for example between two adjacent placeholders or
    // after a final '}'.
    std::size_t pos = 0;
    while (pos < scpi.size()) {
        const std::size_t open = scpi.find_first_of("{}", pos);
        literal(
            scpi.substr(pos, open == std::string_view::npos ? std::string_view::npos : open - pos));
        if (open == std::string_view::npos) break;
        // A '}' found before any '{' is a stray closing brace.
        if (scpi[open] == '}') return "a '}' without its '{' in the template";
        // A nested '{' is not looked for. "{a{b}" yields the inner text "a{b", which placeholderOf
        // refuses.
        const std::size_t close = scpi.find('}', open);
        if (close == std::string_view::npos) return "a '{' without its '}' in the template";
        const std::string_view inner = scpi.substr(open + 1, close - open - 1);
        const auto p = placeholderOf(inner);
        if (!p) {
            return "unknown placeholder {" + std::string(inner) +
                   "} (expected {ch}, {name}, {1}, {2} ..., each optionally with :q)";
        }
        hole(*p);
        pos = close + 1;
    }
    return {};
}

// Embedded quotes are doubled: ab"c becomes "ab""c".
std::string quotedText(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

std::string numberText(double v) {
    char buf[32];
    // to_chars without a format gives the shortest text that reads back to the same double. 1e-06
    // becomes "1e-06", and the loop turns it into "1E-06". 32 bytes hold any such text.
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string text(buf, res.ptr);
    for (char& c : text) {
        if (c == 'e') c = 'E';
    }
    return text;
}

std::string argumentText(const MapArgument& arg) {
    struct Writer {
        std::string operator()(double v) const { return numberText(v); }
        std::string operator()(int v) const { return std::to_string(v); }
        std::string operator()(bool v) const { return v ? "1" : "0"; }
        // Text goes in unchanged; it is quoted only when the template writes the placeholder with
        // :q.
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(const std::vector<std::int32_t>& v) const {
            std::string text;
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (i) text += ',';
                text += std::to_string(v[i]);
            }
            return text;
        }
    };
    return std::visit(Writer{}, arg);
}

std::string readFile(const std::string& path) {
    // Read in binary, so line ends stay as they are; a '\r' is later trimmed as a blank.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the file");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads one file's lines into `entries`; `open` holds the files being read, for cycles.
class MapReader {
  public:
    // Keeps a reference to the reader function, which must therefore outlive this object. parse
    // uses the reader only within its own call.
    explicit MapReader(const std::function<std::string(const std::string&)>& readInclude)
        : readInclude_(readInclude) {}

    void read(std::string_view text, const std::string& file,
              std::map<std::string, MapEntry, std::less<>>& entries) {
        // open_ is a stack of the files being read. A throw abandons the whole parse, so the
        // missing pop does not matter.
        open_.push_back(file);
        std::size_t pos = 0;
        int lineNumber = 0;
        // Using <= reads a last line that has no newline. Text ending in '\n' gives one final
        // empty line, which is skipped. Line numbers start at 1.
        while (pos <= text.size()) {
            const std::size_t end = std::min(text.find('\n', pos), text.size());
            ++lineNumber;
            readLine(text.substr(pos, end - pos), file, lineNumber, entries);
            pos = end + 1;
        }
        open_.pop_back();
    }

  private:
    void readLine(std::string_view line, const std::string& file, int lineNumber,
                  std::map<std::string, MapEntry, std::less<>>& entries) {
        std::string_view rest = trim(line);
        // Only a '#' in first position makes a comment; a '#' later on stays part of the template.
        if (rest.empty() || rest.front() == '#') return;
        const std::string_view first = nextWord(rest);
        // "include" as the first word is reserved. The whole remaining text, spaces included, is
        // the path.
        if (first == "include") {
            include(rest, file, lineNumber, entries);
            return;
        }
        const std::size_t dot = first.find('.');
        // The name must contain a dot that is neither its first nor its last character. "Channel",
        // ".x" and "Channel." are refused; several dots are allowed.
        if (dot == 0 || dot == std::string_view::npos || dot + 1 == first.size()) {
            throw MapError(file, lineNumber,
                           "expected <Object>.<operation>, <reply kind> and the SCPI template, "
                           "found \"" +
                               std::string(first) + "\"");
        }
        const std::string_view kindWord = nextWord(rest);
        if (kindWord.empty()) throw MapError(file, lineNumber, "missing reply kind and template");
        const auto kind = replyKindOf(kindWord);
        if (!kind) {
            throw MapError(file, lineNumber,
                           "unknown reply kind \"" + std::string(kindWord) +
                               "\" (expected command, number, integer, boolean, text, quoted "
                               "or list)");
        }
        if (rest.empty()) throw MapError(file, lineNumber, "missing SCPI template");
        // Walks with no-op callbacks only to find a malformed template now rather than at the
        // first call.
        const std::string reason = walkTemplate(
            rest, [](std::string_view) {}, [](Placeholder) {});
        if (!reason.empty()) throw MapError(file, lineNumber, reason);
        // operator[] replaces any earlier entry with this name, which is how later lines override.
        // The template is kept trimmed, with its inner spaces intact.
        entries[std::string(first)] =
            MapEntry{std::string(first), *kind, std::string(rest), file, lineNumber};
    }

    void include(std::string_view target, const std::string& file, int lineNumber,
                 std::map<std::string, MapEntry, std::less<>>& entries) {
        if (target.empty()) throw MapError(file, lineNumber, "include without a file name");
        namespace fs = std::filesystem;
        fs::path path{std::string(target)};
        // Relative paths are resolved against the including file's folder. Nested reads get the
        // resolved path, so their own includes resolve from their own folder.
        if (path.is_relative()) path = fs::path(file).parent_path() / path;
        const std::string resolved = path.lexically_normal().string();
        // Cycles are found by comparing lexically normalised path text, without asking the
        // filesystem.
        for (const std::string& f : open_) {
            if (fs::path(f).lexically_normal().string() == resolved) {
                throw MapError(file, lineNumber,
                               "include cycle: " + resolved + " is already being read");
            }
        }
        std::string text;
        try {
            text = readInclude_(resolved);
        } catch (const std::exception& e) {
            throw MapError(file, lineNumber, "cannot include " + resolved + ": " + e.what());
        }
        read(text, resolved, entries);
    }

    const std::function<std::string(const std::string&)>& readInclude_;
    std::vector<std::string> open_;
};

}  // namespace

std::optional<ReplyKind> replyKindOf(std::string_view word) {
    for (const auto& [name, kind] : kKinds) {
        if (name == word) return kind;
    }
    return std::nullopt;
}

std::string_view replyKindName(ReplyKind kind) {
    for (const auto& [name, k] : kKinds) {
        if (k == kind) return name;
    }
    // Reached only for a kind missing from kKinds.
    return "?";
}

// Line 0 stands for the file as a whole (it could not be read).
MapError::MapError(const std::string& file, int line, const std::string& reason)
    : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                         reason) {}

AnalyzerMap AnalyzerMap::load(const std::string& path) {
    std::string text;
    try {
        text = readFile(path);
    } catch (const std::exception& e) {
        throw MapError(path, 0, std::string(e.what()) + " (expected an analyzer map)");
    }
    return parse(text, path, [](const std::string& included) { return readFile(included); });
}

AnalyzerMap AnalyzerMap::parse(std::string_view text, const std::string& file,
                               const std::function<std::string(const std::string&)>& readInclude) {
    AnalyzerMap map;
    map.file_ = file;
    // Entries go straight into the result; file_ is the top file, named by require's message.
    MapReader(readInclude).read(text, file, map.entries_);
    return map;
}

const MapEntry* AnalyzerMap::find(std::string_view operation) const {
    // std::less<> allows lookup by string_view without building a string.
    const auto it = entries_.find(operation);
    return it == entries_.end() ? nullptr : &it->second;
}

const MapEntry& AnalyzerMap::require(std::string_view operation) const {
    if (const MapEntry* entry = find(operation)) return *entry;
    throw InstrumentError(kOwnCheckError, "the analyzer map has no entry for " +
                                              std::string(operation) + " (" + file_ + ")");
}

std::vector<const MapEntry*> AnalyzerMap::entries() const {
    std::vector<const MapEntry*> out;
    out.reserve(entries_.size());
    // The map iterates in name order. The pointers stay valid only while this AnalyzerMap lives
    // and is not changed.
    for (const auto& [name, entry] : entries_) out.push_back(&entry);
    return out;
}

std::string AnalyzerMap::expand(const MapEntry& entry, const MapKeys& keys,
                                const std::vector<MapArgument>& arguments) {
    std::string out;
    // Records only the first missing argument, but the walk goes on so that a syntax error is
    // still found. For "SENS{ch}:BAND {1}" with channel 2 and arguments {1000.0}, the result is
    // "SENS2:BAND 1000". With no arguments, the error says "has 0 argument(s), the template uses
    // {1}".
    std::string missing;
    const std::string reason = walkTemplate(
        entry.scpi, [&](std::string_view literal) { out += literal; },
        [&](const Placeholder& p) {
            std::string value;
            switch (p.key) {
                case Placeholder::Key::Channel:
                    value = std::to_string(keys.channel);
                    break;
                case Placeholder::Key::Name:
                    value = keys.name;
                    break;
                case Placeholder::Key::Argument:
                    if (p.argument > static_cast<int>(arguments.size())) {
                        if (missing.empty()) missing = "{" + std::to_string(p.argument) + "}";
                        // Skips the output for this placeholder; the thrown error replaces the
                        // result anyway.
                        return;
                    }
                    value = argumentText(arguments[static_cast<std::size_t>(p.argument - 1)]);
                    break;
            }
            out += p.quoted ? quotedText(value) : value;
        });
    // A malformed template is reported before a missing argument.
    if (!reason.empty()) throw MapError(entry.file, entry.line, reason);
    if (!missing.empty()) {
        throw MapError(entry.file, entry.line,
                       entry.operation + " has " + std::to_string(arguments.size()) +
                           " argument(s), the template uses " + missing);
    }
    return out;
}

}  // namespace zp
