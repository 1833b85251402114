// Bus resource texts as given on the command line: "TCPIP0::host::5025::SOCKET" and friends.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <variant>

#include "fuzz_check.h"
#include "transport/resource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zp::fuzz::require;
    namespace t = zp::transport;
    const std::string_view text = zp::fuzz::text(data, size);
    // Host and device names reach a socket or an RPC call as they are: nothing blank, no brackets
    // (an IPv6 host is kept without them), no control characters.
    const auto plainWord = [](const std::string& s) {
        return !s.empty() && std::ranges::none_of(s, [](unsigned char c) {
            return c == ' ' || c == '[' || c == ']' || c < 0x20 || c == 0x7f;
        });
    };
    t::Resource resource;
    try {
        resource = t::parseResource(text);
    } catch (const std::invalid_argument& e) {
        // what() is a C string, so only a text without NUL can show in it whole.
        require(text.find('\0') != std::string_view::npos ||
                    std::string_view(e.what()).find(text) != std::string_view::npos,
                "a message naming the text", text);
        return 0;
    }
    if (const auto* s = std::get_if<t::SocketResource>(&resource)) {
        require(plainWord(s->host), "a host without blanks, brackets or control characters", text);
        require(s->port >= 1 && s->port <= 65535, "a port 1..65535", text);
    } else if (const auto* v = std::get_if<t::Vxi11Resource>(&resource)) {
        require(
            plainWord(v->host) && plainWord(v->device) && v->device.find("::") == std::string::npos,
            "host and device names without blanks, brackets, control characters or ::", text);
    } else {
        const auto& g = std::get<t::GpibResource>(resource);
        require(g.board >= 0 && g.primary >= 0 && g.primary <= 30 && g.secondary >= -1 &&
                    g.secondary <= 30,
                "a board >= 0, a primary address 0..30, no secondary or 0..30", text);
    }
    return 0;
}
