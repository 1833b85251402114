// A stand-in for the GPIB driver library, loaded by the transport tests at run time.
// Devices: address 29 has no listener (a clear of it fails with a bus error); every other address
// answers "*IDN?" with "FAKE,GPIB,<address>,1", "ECHO? text" with the text and ":SYST:ERR?" with
// -410 "Query INTERRUPTED" once a write came while a reply was still unread (as a real instrument
// does), else with no error; other queries get no reply. The state is per process, as in a real
// driver.

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

constexpr int kErr = 0x8000, kTimo = 0x4000, kEnd = 0x2000, kCmpl = 0x0100;

struct Driver {
    int sta = 0, err = 0, lastTimeoutCode = -1;
    long cntl = 0;
    std::map<int, std::string> pending;  // per descriptor
    std::set<int> interrupted;
    std::map<int, int> online;
};

Driver& driver() {
    static Driver d;
    return d;
}

int done(long count = 0, int extra = 0) {
    driver().cntl = count;
    return driver().sta = kCmpl | extra;
}

int fail(int error, int extra = 0) {
    driver().err = error;
    driver().cntl = 0;
    return driver().sta = kErr | extra;
}

}  // namespace

extern "C" {

int ibdev(int board, int pad, int, int tmo, int, int) {
    if (board != 0) return fail(7), -1;  // ENEB
    driver().lastTimeoutCode = tmo;
    driver().online[pad + 100] = 1;
    return done(), pad + 100;
}

int ibwrt(int ud, const void* data, long count) {
    if (ud == 129) return fail(2);  // ENOL
    std::string text(static_cast<const char*>(data), static_cast<std::size_t>(count));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    auto& d = driver();
    if (d.pending.erase(ud) != 0) d.interrupted.insert(ud);
    if (text == ":SYST:ERR?") {
        d.pending[ud] =
            d.interrupted.erase(ud) != 0 ? "-410,\"Query INTERRUPTED\"\n" : "+0,\"No error\"\n";
    } else if (text == "*IDN?") {
        d.pending[ud] = "FAKE,GPIB," + std::to_string(ud - 100) + ",1\n";
    } else if (text.rfind("ECHO? ", 0) == 0) {
        d.pending[ud] = text.substr(6) + "\n";
    }
    return done(count);
}

int ibrd(int ud, void* data, long count) {
    auto it = driver().pending.find(ud);
    if (it == driver().pending.end()) return fail(6, kTimo);  // EABO
    const std::size_t n = std::min(static_cast<std::size_t>(count), it->second.size());
    std::memcpy(data, it->second.data(), n);
    it->second.erase(0, n);
    const bool end = it->second.empty();
    if (end) driver().pending.erase(it);
    return done(static_cast<long>(n), end ? kEnd : 0);
}

int ibclr(int ud) {
    if (ud == 129) return fail(14);  // EBUS
    driver().pending.erase(ud);
    return done();
}

int ibonl(int ud, int online) {
    driver().online[ud] = online;
    return done();
}

int ThreadIbsta() {
    return driver().sta;
}
long ThreadIbcntl() {
    return driver().cntl;
}
int ThreadIberr() {
    return driver().err;
}

// Test hooks.
int fake_gpib_is_online(int ud) {
    return driver().online.count(ud) != 0 ? driver().online[ud] : -1;
}
int fake_gpib_last_timeout_code() {
    return driver().lastTimeoutCode;
}

}  // extern "C"
