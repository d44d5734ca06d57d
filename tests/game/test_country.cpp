// The country lookup and the menu music against a loopback geolocation service: the fifteen
// names, the march that is never restarted nor stopped, the saved "March", the switch-off.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/SavedKeys.h"
#include "menus/AudioController.h"
#include "online/CheckCountryAction.h"
#include "online/Locating.h"
#include "platform/audio/AudioSource.h"
#include "test_online_server.h"

namespace horde::test {
namespace {

std::string reply(const std::string& country) {
    return "{\"status\": \"success\", \"country\": \"" + country +
           "\", \"countryCode\": \"XX\", \"city\": \"Somewhere\", \"lat\": 50.45, \"lon\": "
           "-30.5, \"isp\": \"Example ISP\", \"query\": \"127.0.0.1\"}";
}

class CountryTest : public OnlineWorld {
protected:
    void SetUp() override {
        OnlineWorld::SetUp();
        settings.set("online.geolocation", server.url("/json"));
        scenes.add("Menu", [](World& w) { addCountryMusic(w); });
    }
    // Builds the menu and runs it until the lookup is over.
    void loadMenu() {
        startOnline("Menu");
        ASSERT_GT(runUntil([&] { return lookup().runningRoutines() == 0; }), 0);
    }
    Locating& lookup() { return need(world->findObjectOfType<Locating>()); }
    CheckCountryAction& chooser() { return need(world->findObjectOfType<CheckCountryAction>()); }
    AudioSource& music() {
        return need(need(world->find("MenuMusic")).getComponent<AudioSource>());
    }
    std::string clip() { return music().clip ? music().clip->name : "(none)"; }
    // The stored "March", or -1 when the key was never written.
    int savedMarch() const { return Store(dir).getInt("March", -1); }
};

TEST_F(CountryTest, TheFifteenNamesAreComparedExactly) {
    const std::vector<std::string> listed = {
        "Russia",     "Ukraine",      "Georgia",    "Azerbaijan", "Uzbekistan",
        "Tajikistan", "Moldova",      "Kyrgyzstan", "Armenia",    "Belorussia",
        "Kazakhstan", "Turkmenistan", "Latvia",     "Lithuania",  "Estonia"};
    const std::vector<std::string> outside = {
        "Belarus",      "russia",        "RUSSIA",     "Russia ", " Russia", "Russian Federation",
        "Estonian",     "Latvia\\u0000", "Ukraine\\n", "Rus",     "",        "Pakistan",
        "United States"};
    for (const auto& [names, march] : {std::pair{listed, true}, std::pair{outside, false}}) {
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            keys::write(*store, keys::March, march ? 0 : 1);
            server.on("/json", jsonAnswer(reply(name)));
            loadMenu();
            EXPECT_EQ(savedMarch(), march ? 1 : 0);
        }
    }
    EXPECT_EQ(CheckCountryAction::marchCountries.size(), listed.size());
}

// Saved "March" at the first frame x the lookup's answer: the music now and the saved value.
TEST_F(CountryTest, TheMarchStartsOnAListedCountryAndIsNeverStoppedOrRestarted) {
    struct Case {
        const char* what;
        int saved;  // -1: never written
        std::string country;
        const char* musicAfter;
        int playsAfter;  // starts of the music from its beginning
        int savedAfter;
    };
    const std::vector<Case> cases = {
        {"fresh, listed", -1, "Kazakhstan", "marchMusic", 2, 1},
        {"normal, listed", 0, "Moldova", "marchMusic", 2, 1},
        {"fresh, other", -1, "Belarus", "simpleMusic", 1, 0},
        {"normal, other", 0, "Pakistan", "simpleMusic", 1, 0},
        {"march, listed: not restarted", 1, "Latvia", "marchMusic", 1, 1},
        {"march, other: plays on", 1, "russia", "marchMusic", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.reset();
        ASSERT_TRUE(Store(dir).clear());
        store = std::make_unique<Store>(dir);
        if (c.saved >= 0) keys::write(*store, keys::March, c.saved);
        server.on("/json", jsonAnswer(reply(c.country)));
        startOnline("Menu");
        world->step();
        EXPECT_EQ(clip(), c.saved == 1 ? "marchMusic" : "simpleMusic") << "at the first frame";
        ASSERT_GT(runUntil([&] { return lookup().runningRoutines() == 0; }), 0);
        EXPECT_EQ(clip(), c.musicAfter);
        EXPECT_TRUE(music().isPlaying());
        EXPECT_EQ(music().playSerial(), uint64_t(c.playsAfter));
        EXPECT_EQ(chooser().marchSongint, c.savedAfter);
        EXPECT_EQ(savedMarch(), c.savedAfter);
        world->runFor(5);
        EXPECT_EQ(clip(), c.musicAfter) << "until the scene ends";

        // The next start plays what the lookup saved, before any answer comes.
        server.on("/json", silentAnswer());
        startOnline("Menu");
        world->step();
        EXPECT_EQ(clip(), c.savedAfter == 1 ? "marchMusic" : "simpleMusic");
        world.reset();
    }
}

// With the music switched off, a reply naming a listed country chooses the march without
// starting it: the switch still shows off and nothing plays until it is turned on.
TEST_F(CountryTest, AReplyDoesNotStartTheMusicThatIsSwitchedOff) {
    Ref<AudioController> musicSwitch;
    scenes.add("MenuWithSwitch", [&](World& w) {
        CheckCountryAction& check = addCountryMusic(w);
        auto& c = w.createObject("AudioSettings").addComponent<AudioController>();
        c.missionMusic = check.mainAudioSource;
        c.musicButtonOn = w.createObject("MusicOnButton");
        c.musicButtonOff = w.createObject("MusicOffButton");
        c.audioButtonOn = w.createObject("SoundOnButton");
        c.audioButtonOff = w.createObject("SoundOffButton");
        musicSwitch = c;
    });
    server.on("/json", jsonAnswer(reply("Ukraine")));
    for (float saved : {0.0f, 1.0f}) {
        SCOPED_TRACE(saved);
        world.reset();
        ASSERT_TRUE(Store(dir).clear());
        store = std::make_unique<Store>(dir);
        keys::write(*store, keys::musicFloat, saved);
        startOnline("MenuWithSwitch");
        ASSERT_GT(runUntil([&] { return lookup().runningRoutines() == 0; }), 0);
        world->run(10);
        EXPECT_EQ(savedMarch(), 1);
        EXPECT_EQ(clip(), "marchMusic");
        EXPECT_EQ(music().isPlaying(), saved == 0);
        EXPECT_EQ(musicSwitch->musicButtonOff->activeSelf(), saved == 1);
    }
    // Turned on, the switch plays the march the reply chose.
    press([&] { musicSwitch->MusicButton(); });
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(clip(), "marchMusic");
}

// No answer of any kind: the music follows the saved value and nothing is saved.
TEST_F(CountryTest, WithoutANetworkTheSavedChoiceStands) {
    for (int saved : {-1, 0, 1}) {
        SCOPED_TRACE(saved);
        world.reset();
        ASSERT_TRUE(Store(dir).clear());
        store = std::make_unique<Store>(dir);
        if (saved >= 0) keys::write(*store, keys::March, saved);
        settings.set("online.geolocation", closedLoopbackUrl("/json"));
        loadMenu();
        EXPECT_EQ(clip(), saved == 1 ? "marchMusic" : "simpleMusic");
        EXPECT_EQ(music().playSerial(), 1u);
        EXPECT_EQ(savedMarch(), saved);
    }
}

// The lookup sends the player's address to a third party: off by a setting, idle unset.
TEST_F(CountryTest, TheLookupCanBeSwitchedOffAndIsIdleWithoutAnAddress) {
    server.on("/json", jsonAnswer(reply("Ukraine")));
    settings.set("online.country_lookup", false);
    loadMenu();
    world->run(30);
    EXPECT_EQ(server.hits("/json"), 0);
    EXPECT_EQ(savedMarch(), -1);
    EXPECT_EQ(clip(), "simpleMusic");

    settings.set("online.country_lookup", true);
    settings.set("online.geolocation", std::string());
    loadMenu();
    world->run(30);
    EXPECT_EQ(server.hits("/json"), 0);
    EXPECT_EQ(savedMarch(), -1);

    settings.set("online.geolocation", server.url("/json"));
    loadMenu();
    EXPECT_EQ(server.hits("/json"), 1);
    EXPECT_EQ(savedMarch(), 1);
    EXPECT_EQ(clip(), "marchMusic");
}

// The switch fails closed: a settings file whose country_lookup is not plainly true or false
// sends nothing, whatever the address says; plainly true does.
TEST_F(CountryTest, ASwitchThatCannotBeReadKeepsTheLookupOff) {
    server.on("/json", jsonAnswer(reply("Ukraine")));
    struct Case {
        std::string line;
        int hits;
    };
    const Case cases[] = {
        {"country_lookup = \"no\"", 0},
        {"country_lookup = no", 0},
        {"country_lookup = 1", 0},
        {"country_lookup = true", 1},
    };
    int expectedHits = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto file = dir / "settings.toml";
        std::ofstream(file) << "[online]\ngeolocation = \"" << server.url("/json") << "\"\n"
                            << c.line << "\n";
        std::vector<std::string> problems;
        settings = Settings::load(file, problems);
        EXPECT_EQ(settings.text("online.geolocation"), server.url("/json"));
        EXPECT_EQ(problems.size(), c.hits == 0 ? 1u : 0u);
        world.reset();
        loadMenu();
        world->run(30);
        expectedHits += c.hits;
        EXPECT_EQ(server.hits("/json"), expectedHits);
    }
    EXPECT_EQ(savedMarch(), 1) << "only the plainly switched-on run looked the country up";
}

}  // namespace
}  // namespace horde::test
