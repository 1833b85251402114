#pragma once
// What a test saw, one note a line (also for the profile and storage tests, which run in this
// program), compared at its end with the test's section ("== Suite.Name")
// of expected/<test file>.txt beside it. ZP_UPDATE_EXPECTED=1 writes the section from the run
// instead: read the diff before committing it.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace zp::test {

// Exact and short: doubles as the shortest text that reads back the same, line breaks escaped.
template <class T>
std::string note(const T& v) {
    if constexpr (std::is_convertible_v<const T&, std::string>) {
        std::string out;
        for (const char c : std::string(v))
            out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
        return out;
    } else if constexpr (std::is_same_v<T, bool>) {
        return v ? "yes" : "no";
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<int>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
        char b[40];
        return {b, std::to_chars(b, b + sizeof b, v).ptr};
    } else if constexpr (std::is_arithmetic_v<T>) {
        return std::to_string(v);
    } else if constexpr (requires { v.has_value(); }) {
        return v ? note(*v) : "none";
    } else {
        std::string out;
        for (const auto& x : v) out += (out.empty() ? "" : "|") + note(x);
        return "[" + out + "]";
    }
}

// What `run` threw as an E (anything else fails the test), or "(nothing thrown)".
template <class E, class F>
std::string thrown(F run) {
    try {
        run();
    } catch (const E& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

class Golden {
  public:
    explicit Golden(const char* testFile) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        name_ = std::string(info->test_suite_name()) + "." + info->name();
        const std::filesystem::path p(testFile);
        path_ = p.parent_path() / "expected" / (p.stem().string() + ".txt");
    }
    template <class... T>
    void operator()(const T&... parts) {
        std::string line;
        ((line += (line.empty() ? "" : " ") + note(parts)), ...);
        text_ += line + "\n";
    }
    // A text a line each, split at LF (a CR shows as "\r"); what follows the last one is a line.
    void lines(const std::string& text) {
        std::size_t at = 0;
        for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            (*this)(text.substr(at, end - at));
        (*this)(text.substr(at));
    }
    void lines(const std::vector<std::string>& all) {
        for (const std::string& line : all) (*this)(line);
    }
    ~Golden() {
        std::vector<std::pair<std::string, std::string>> sections;
        std::ifstream in(path_);
        for (std::string l; std::getline(in, l);) {
            if (l.rfind("== ", 0) == 0) sections.push_back({l.substr(3), ""});
            if (l.rfind("== ", 0) != 0 && !sections.empty()) sections.back().second += l + "\n";
        }
        auto it = std::ranges::find(sections, name_, &std::pair<std::string, std::string>::first);
        if (std::getenv("ZP_UPDATE_EXPECTED") == nullptr) {
            EXPECT_EQ(text_, it == sections.end() ? "(no section)" : it->second) << name_;
            return;
        }
        if (it == sections.end()) it = sections.insert(sections.end(), {name_, ""});
        it->second = text_;
        std::filesystem::create_directories(path_.parent_path());
        std::ofstream out(path_);
        for (const auto& [name, text] : sections) out << "== " << name << "\n" << text;
    }

  private:
    std::string name_, text_;
    std::filesystem::path path_;
};

}  // namespace zp::test
