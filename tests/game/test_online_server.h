// Test support for the online features: a tiny HTTP/1.1 server on 127.0.0.1, a PNG encoder, a
// stand-in for the desktop opener, and a fixture world with the feed and lookup settings.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameTestWorld.h"
#include "online/CheckCountryAction.h"
#include "online/Locating.h"
#include "platform/audio/AudioSource.h"
#include "platform/settings/Settings.h"
#include "platform/web/Web.h"
#include "tests/StrictWorld.h"

namespace horde::test {

// What the server answers on one path.
struct HttpAnswer {
    enum class Kind {
        Reply,   // status line, headers with Content-Length, body
        Silent,  // reads the request and never answers (the connection stays open)
        Flood,   // 200 without Content-Length, then floodBytes bytes until the client hangs up
    };
    Kind kind = Kind::Reply;
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::string location;  // a Location header when not empty
    size_t floodBytes = 0;
};

inline HttpAnswer jsonAnswer(std::string body) {
    HttpAnswer a;
    a.body = std::move(body);
    return a;
}
inline HttpAnswer pictureAnswer(std::string bytes) {
    HttpAnswer a;
    a.contentType = "image/png";
    a.body = std::move(bytes);
    return a;
}
inline HttpAnswer statusAnswer(int status) {
    HttpAnswer a;
    a.status = status;
    a.contentType = "text/plain";
    a.body = "no";
    return a;
}
inline HttpAnswer redirectAnswer(std::string to) {
    HttpAnswer a = statusAnswer(302);
    a.location = std::move(to);
    return a;
}
inline HttpAnswer silentAnswer() {
    HttpAnswer a;
    a.kind = HttpAnswer::Kind::Silent;
    return a;
}
inline HttpAnswer floodAnswer(size_t bytes) {
    HttpAnswer a;
    a.kind = HttpAnswer::Kind::Flood;
    a.floodBytes = bytes;
    return a;
}

// Listens on 127.0.0.1 at a port the kernel picks; one thread serves the connections one after
// another (a silent one is parked, not waited on). Every wait is bounded, and the thread ends by
// itself after kLifetime even if the test never stops it. Paths without an answer get a 404.
class LoopbackServer {
public:
    static constexpr std::chrono::seconds kLifetime{90};

    LoopbackServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                 ::listen(fd_, 16) == 0;
        socklen_t len = sizeof a;
        if (bound_ && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
        if (bound_) thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool listening() const { return bound_ && port_ != 0; }
    void on(const std::string& path, HttpAnswer answer) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(answer);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Requests received for `path` so far.
    int hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }

private:
    using Clock = std::chrono::steady_clock;

    void serve() {
        const auto end = Clock::now() + kLifetime;
        std::vector<int> parked;
        while (!stop_ && Clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            if (!handle(c)) parked.push_back(c);
        }
        for (int c : parked) ::close(c);
    }

    // Answers one connection; false when it is to be kept open unanswered.
    bool handle(int c) {
        std::string request;
        const auto until = Clock::now() + std::chrono::seconds(3);
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 &&
               Clock::now() < until && !stop_) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buf[2048];
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, size_t(n));
        }
        std::string method, path;
        std::istringstream(request) >> method >> path;
        HttpAnswer answer = statusAnswer(404);
        {
            std::lock_guard lock(mutex_);
            ++hits_[path];
            if (auto it = routes_.find(path); it != routes_.end()) answer = it->second;
        }
        if (answer.kind == HttpAnswer::Kind::Silent) return false;
        std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " X\r\n";
        head += "Content-Type: " + answer.contentType + "\r\nConnection: close\r\n";
        if (!answer.location.empty()) head += "Location: " + answer.location + "\r\n";
        if (answer.kind == HttpAnswer::Kind::Reply) {
            head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n\r\n";
            if (sendAll(c, head)) sendAll(c, answer.body);
        } else if (sendAll(c, head + "\r\n")) {
            const std::string chunk(64 * 1024, 'x');
            for (size_t sent = 0; sent < answer.floodBytes && !stop_; sent += chunk.size())
                if (!sendAll(c, chunk)) break;
        }
        ::shutdown(c, SHUT_WR);
        ::close(c);
        return true;
    }

    // Sends all of `data`, waiting at most 3 s for room each time; false once the peer is gone.
    bool sendAll(int c, const std::string& data) {
        size_t off = 0;
        while (off < data.size() && !stop_) {
            pollfd p{c, POLLOUT, 0};
            if (::poll(&p, 1, 3000) <= 0) return false;
            ssize_t n = ::send(c, data.data() + off, data.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += size_t(n);
        }
        return off == data.size();
    }

    int fd_ = -1;
    bool bound_ = false;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, HttpAnswer> routes_;
    std::map<std::string, int> hits_;
};

// A 127.0.0.1 address at which nothing listens (a port taken and let go again).
inline std::string closedLoopbackUrl(const std::string& path) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + path;
}

// A w x h PNG of the given IHDR form (bit depth, colour type) over `raw` (the filtered rows),
// with stored deflate blocks: small code, valid checksums.
inline std::string storedPng(int w, int h, char depth, char colourType, const std::string& raw) {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    auto be32 = [](std::string& s, uint32_t v) {
        for (int i = 3; i >= 0; --i) s.push_back(char((v >> (8 * i)) & 0xff));
    };
    std::string png = "\x89PNG\r\n\x1a\n";
    auto chunk = [&](const char* type, const std::string& data) {
        be32(png, uint32_t(data.size()));
        std::string body = std::string(type, 4) + data;
        uint32_t crc = 0xffffffffu;
        for (unsigned char ch : body) crc = table[(crc ^ ch) & 0xff] ^ (crc >> 8);
        png += body;
        be32(png, crc ^ 0xffffffffu);
    };
    std::string ihdr;
    be32(ihdr, uint32_t(w));
    be32(ihdr, uint32_t(h));
    ihdr += {depth, colourType};
    ihdr += std::string("\x00\x00\x00", 3);  // deflate, no filter, no interlace
    chunk("IHDR", ihdr);
    std::string z = "\x78\x01";
    for (size_t off = 0; off < raw.size(); off += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - off);
        z.push_back(off + n >= raw.size() ? '\x01' : '\x00');
        z += {char(n & 0xff), char(n >> 8), char(~n & 0xff), char((~n >> 8) & 0xff)};
        z += raw.substr(off, n);
    }
    uint32_t s1 = 1, s2 = 0;
    for (unsigned char ch : raw) {
        s1 = (s1 + ch) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    be32(z, (s2 << 16) | s1);
    chunk("IDAT", z);
    chunk("IEND", "");
    return png;
}

// A w x h PNG (8-bit RGBA, one colour).
inline std::string solidPng(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back('\0');  // filter: none
        for (int x = 0; x < w; ++x) raw += {char(r), char(g), char(b), char(0xff)};
    }
    return storedPng(w, h, 8, 6, raw);
}

// A w x h black PNG of one bit per pixel: many pixels in few bytes (4096 x 4096 in 2.1 MB).
inline std::string blackPng(int w, int h) {
    std::string row(1 + size_t(w + 7) / 8, '\0');  // filter none, then the bits
    std::string raw;
    raw.reserve(row.size() * size_t(h));
    for (int y = 0; y < h; ++y) raw += row;
    return storedPng(w, h, 1, 0, raw);
}

// A world over a real save file whose settings point the feed and the lookup at the loopback
// server, with a stand-in desktop opener that appends each address it is given to a file.
class OnlineWorld : public GameTestWorld {
protected:
    LoopbackServer server;
    Settings settings;
    std::filesystem::path openedLog;  // one opened address per line

    void SetUp() override {
        GameTestWorld::SetUp();
        ASSERT_TRUE(server.listening());
        openedLog = dir / "opened.txt";
        const std::filesystem::path opener = dir / "opener.sh";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << openedLog.string()
                              << "'\n";
        ::chmod(opener.c_str(), 0755);
        openerPath = opener.string();
    }

    // A world with `settings`, the web bounds shrunk for tests, plain http let through to this
    // machine's server, and the opener stand-in; the scene `open` is built, its first frame not
    // yet run.
    void startOnline(const std::string& open) {
        WorldOptions o;
        o.settings = std::make_shared<const Settings>(settings);
        world = std::make_unique<World>(scenes, *store, test::strictWorld(o));
        WebConfig c;
        c.plainHttp = PlainHttp::LoopbackOnly;  // the test's server speaks plain http
        c.connectTimeout = std::chrono::milliseconds(2000);
        c.requestTimeout = std::chrono::milliseconds(1500);
        c.lowSpeedTime = std::chrono::milliseconds(1000);
        c.opener = openerPath;
        world->service<Web>().configure(c);
        ASSERT_TRUE(world->openScene(open));
    }

    // Steps frames of fixed time until `settled` holds after a frame; gives up after 20 s of
    // wall time (the network runs on real time). Returns the frames run, or -1 on giving up.
    int runUntil(const std::function<bool()>& settled) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int frames = 1; std::chrono::steady_clock::now() < end; ++frames) {
            world->step();
            if (settled()) return frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    }

    // The menu's country music: "MenuMusic" playing through "CountryMusic" (both songs 200 s
    // long), and "Locating", which hands it the lookup's country.
    static CheckCountryAction& addCountryMusic(World& w) {
        auto& audio = w.createObject("MenuMusic").addComponent<AudioSource>();
        auto& check = w.createObject("CountryMusic").addComponent<CheckCountryAction>();
        check.mainAudioSource = &audio;
        check.simpleMusic = makeClip("simpleMusic", 200);
        check.marchMusic = makeClip("marchMusic", 200);
        w.createObject("Locating").addComponent<Locating>().checkCountryAction = &check;
        return check;
    }

    // Every address the opener stand-in was given, once the openers started have ended.
    std::vector<std::string> openedAddresses() {
        Web& web = world->service<Web>();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (web.openersRunning() > 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::vector<std::string> out;
        std::ifstream in(openedLog);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

private:
    std::string openerPath;
};

}  // namespace horde::test
