// Test support for the online features: pictures for the feed, a stand-in for the desktop
// opener, and a fixture world with the feed and lookup settings pointed at a loopback server.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameTestWorld.h"
#include "online/CheckCountryAction.h"
#include "online/Locating.h"
#include "platform/audio/AudioSource.h"
#include "platform/picture/Picture.h"
#include "platform/picture/PngWriter.h"
#include "platform/settings/Settings.h"
#include "platform/web/Web.h"
#include "tests/StrictWorld.h"
#include "tests/support/LoopbackHttp.h"

namespace horde::test {

// A w x h PNG (8-bit RGBA, one colour).
inline std::string solidPng(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    const std::vector<uint8_t> png = encodeRgbaPng(Picture::solid(w, h, r, g, b).rgba, w, h);
    return std::string(png.begin(), png.end());
}

// A w x h black PNG of one bit per pixel: many pixels in few bytes (4096 x 4096 in a few KB).
inline std::string blackPng(int w, int h) {
    PngForm form;
    form.width = w;
    form.height = h;
    form.colour = PngColour::Grey;
    form.depth = 1;
    const std::vector<uint8_t> png =
        encodePng(form, std::vector<uint8_t>(pngRowBytes(form) * size_t(h), 0));
    return std::string(png.begin(), png.end());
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
