#pragma once
// Helpers shared by the transport tests: a loopback server with scripted answers.

#include <chrono>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "scripted_peer.h"
#include "sim/generators/sim_generator.h"
#include "sim/server/scpi_server.h"
#include "transport/raw_socket_link.h"

namespace zp::testing {

// Generators 11 and 12 served on free ports; "BIG?" answers 4 MiB of pattern text, "MEG?" 1 MiB
// and "SILENT?" nothing.
struct LoopbackBench {
    static constexpr std::size_t kBigSize = 4u << 20;
    static std::string bigReply() {
        std::string text(kBigSize, ' ');
        for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('A' + i % 26);
        text.back() = '\n';
        return text;
    }

    explicit LoopbackBench(std::string identity11 = "", sim::ScpiServerLimits limits = {},
                           const std::string& host = "127.0.0.1")
        : host(host) {
        generators[11] = std::make_unique<sim::SimGenerator>(11, std::move(identity11));
        generators[12] = std::make_unique<sim::SimGenerator>(12, "");
        server = std::make_unique<sim::ScpiServer>(
            std::map<int, int>{{11, 0}, {12, 0}},
            [forward = sim::ScpiServer::forGenerators(generators), big = bigReply(),
             meg = std::string((1u << 20) - 1, 'r') + "\n"](
                int address, std::string_view line) -> std::optional<std::string> {
                if (line == "BIG?") return big;
                if (line == "MEG?") return meg;
                if (line == "SILENT?") return std::nullopt;
                return forward(address, line);
            },
            host, limits);
    }

    std::string resource(int address) const {
        const bool ipv6 = host.find(':') != std::string::npos;
        return "TCPIP0::" + (ipv6 ? "[" + host + "]" : host) +
               "::" + std::to_string(server->port(address)) + "::SOCKET";
    }
    transport::RawSocketLink link(
        int address, std::chrono::milliseconds timeout = std::chrono::seconds(2)) const {
        return transport::RawSocketLink(host, server->port(address), timeout);
    }

    std::string host;
    std::map<int, std::unique_ptr<sim::SimGenerator>> generators;
    std::unique_ptr<sim::ScpiServer> server;
};

inline long openDescriptors() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
}

// A port with nothing listening on it (bound once, then released).
inline int unusedPort() {
    return ScriptedPeer(nullptr).port();
}

}  // namespace zp::testing
