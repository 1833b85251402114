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
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace zp::test {

// Exact and short: doubles as the shortest text that reads back the same, line breaks escaped.
template <class T>
std::string note(const T& v) {
    std::string out;
    if constexpr (std::is_convertible_v<const T&, std::string>) {
        for (const char c : std::string(v))
            out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
        return out;
    } else if constexpr (std::is_same_v<T, bool>) {
        return v ? "yes" : "no";
    } else if constexpr (std::is_enum_v<T>) {
        return note(static_cast<int>(v));
    } else if constexpr (std::is_arithmetic_v<T>) {
        char b[40];
        return {b, std::to_chars(b, b + sizeof b, v).ptr};
    } else if constexpr (requires { v.has_value(); }) {
        return v ? note(*v) : "none";
    } else {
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
        std::ostringstream file;
        file << std::ifstream(path_).rdbuf();
        std::string all = "\n" + file.str(), head = "\n== " + name_ + "\n";
        const std::size_t at = all.find(head);
        const std::size_t begin = at == std::string::npos ? all.size() : at + head.size();
        const std::size_t end = std::min(all.find("\n== ", begin - 1), all.size() - 1) + 1;
        if (std::getenv("ZP_UPDATE_EXPECTED") == nullptr) {
            EXPECT_EQ(text_,
                      at == std::string::npos ? "(no section)" : all.substr(begin, end - begin))
                << name_;
            return;
        }
        all.replace(begin, end - begin, (at == std::string::npos ? head.substr(1) : "") + text_);
        std::ofstream(path_) << all.substr(1);
    }

  private:
    std::string name_, text_;
    std::filesystem::path path_;
};

}  // namespace zp::test
