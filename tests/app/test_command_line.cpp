// The `horde` command line as a user types it: the help of each command, the refusals of wrong
// command lines (status 2, before anything is read or written), and the options before a
// command reaching it, on real save folders.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "base/SavedKeys.h"
#include "platform/store/Store.h"
#include "scenes/Scenes.h"

namespace horde::app {
namespace {

// Runs commands inside the test's process against a temporary folder that SetUp makes anew for
// each test and TearDown removes. The XDG variables point at it, so what a command writes to its
// default places lands under `home`, where a test can look for it or require that the folder
// stayed empty.
class CommandLine : public ::testing::Test {
protected:
    std::filesystem::path home;  // XDG_DATA_HOME and XDG_CONFIG_HOME: the defaults land here
    // The closing 1 of setenv replaces a value the environment already has; with 0 a developer's
    // own folders would stay in use. The variables remain set after the test, and the next SetUp
    // points them at its own folder.
    void SetUp() override {
        std::string t = (std::filesystem::temp_directory_path() / "horde-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        home = t;
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    }
    // Runs after a failed ASSERT too, so the folder goes either way.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    // What one command left behind. The two streams are kept apart so that a test can require one
    // of them to be empty.
    struct Run {
        int status;
        std::string out, err;
    };
    // Runs one command line as if it were a process of its own: the statics are reset first,
    // because a test makes many calls in one process. `input` stands for what the user types; left
    // empty, a command that reads it meets the end of input at once.
    static Run run(const std::vector<std::string>& args, const std::string& input = {}) {
        resetGameStatics();
        std::istringstream in(input);
        std::ostringstream out, err;
        int st = runCommandLine(args, in, out, err);
        return {st, out.str(), err.str()};
    }
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    // The option names at the start of the help's option lines ("  --level N   ..."), in order.
    static std::vector<std::string> optionsListed(const std::string& help) {
        // A name ends at the first double space, so the single space before its value stays in it:
        // in "  --level N   ..." that gap is at 11, and 11 - 2 = 9 characters give "--level N".
        // Without a gap the rest of the line is the name. Lines not starting with two spaces and a
        // dash are passed over.
        std::vector<std::string> names;
        std::istringstream lines(help);
        for (std::string l; std::getline(lines, l);)
            if (l.rfind("  -", 0) == 0) names.push_back(l.substr(2, l.find("  ", 2) - 2));
        return names;
    }
};

// Every command's --help (and `horde help COMMAND`) is its own, on stdout, status 0, and lists
// the options the README gives for it.
TEST_F(CommandLine, EachCommandHasItsOwnHelp) {
    struct Case {
        std::vector<std::string> args;
        const char* usage;
        std::vector<std::string> options;  // every option line, in order
    };
    // These may stand before a command. sim lists --data-dir and --seed again as its own, but
    // neither --settings nor --seconds.
    const std::vector<std::string> globals = {"-h,--help", "--data-dir DIR", "--settings FILE",
                                              "--seed N", "--seconds N"};
    const std::vector<std::string> sim = {
        "-h,--help",    "--level N", "--to M",         "--gun G",         "--scope S",
        "--suppressor", "--seed K",  "--data-dir DIR", "--max-seconds T", "--json"};
    const std::vector<std::string> script = {"-h,--help", "--window", "--shots DIR"};
    // Help is asked for by flag, by short flag and by the word `help`, also for a command within a
    // command. The row with `--data-dir x` and `--level 3` shows that options given earlier do not
    // keep -h from printing sim's help.
    const Case cases[] = {
        {{"--help"}, "Usage: horde [OPTIONS] [COMMAND]", globals},
        {{"-h"}, "Usage: horde [OPTIONS] [COMMAND]", globals},
        {{"help"}, "Usage: horde [OPTIONS] [COMMAND]", globals},
        {{"sim", "--help"}, "Usage: horde sim [OPTIONS]", sim},
        {{"help", "sim"}, "Usage: horde sim [OPTIONS]", sim},
        {{"--data-dir", "x", "sim", "--level", "3", "-h"}, "Usage: horde sim [OPTIONS]", sim},
        {{"script", "--help"}, "Usage: horde script [OPTIONS] [FILE]", script},
        {{"prefs", "set", "--help"},
         "Usage: horde prefs set [OPTIONS] [KEY] [VALUE]",
         {"-h,--help"}},
        {{"help", "prefs", "reset"}, "Usage: horde prefs reset [OPTIONS]", {"-h,--help", "--yes"}},
        {{"sound", "--help"},
         "Usage: horde sound [OPTIONS] [CLIP]",
         {"-h,--help", "--out FILE", "--length S", "--rate HZ", "--zombies N", "--gun NAME"}},
    };
    for (const Case& c : cases) {
        // Names the case in a failure, which would otherwise point at the same line for each of
        // them.
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        Run r = run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(has(r.out, c.usage)) << r.out;
        EXPECT_EQ(optionsListed(r.out), c.options) << r.out;
    }
    // The line break and indent before the name, and the space after it, tie the match to the
    // command list: "window-demo" cannot stand in for "demo", nor a mention in running text for
    // either.
    Run top = run({"--help"});
    for (const char* command :
         {"play", "sim", "script", "prefs", "settings", "demo", "window-demo", "sound"})
        EXPECT_TRUE(has(top.out, std::string("\n  ") + command + " ")) << command;
    EXPECT_TRUE(has(run({"sim", "--help"}).out, "Exit status: 0 every level won"));
    EXPECT_TRUE(std::filesystem::is_empty(home)) << "help reads and writes nothing";
}

// A wrong command line is status 2 with one message and a pointer to the help of the command
// the mistake is in; nothing is run, read or written.
TEST_F(CommandLine, WrongCommandLinesAreRefusedWithTheirMessage) {
    // `says` is a part of the message, so some rows leave out its "horde:" opening; `tryHelp` must
    // match in full.
    struct Case {
        std::vector<std::string> args;
        const char* says;
        const char* tryHelp;  // the command whose help the message points at
    };
    // A mistake in a global option points at the top help even when it follows the command, as in
    // `demo --seed x`, while sim answers for its own options. In `sim --to --json` the next option
    // is not swallowed as the value, and "-.5" counts as a bad number, not as an unknown option.
    const Case cases[] = {
        {{"--bogus"}, "horde: unknown option '--bogus'", "horde"},
        {{"bogus"}, "horde: unknown command 'bogus'", "horde"},
        {{"help", "bogus"}, "horde: unknown command 'bogus'", "horde"},
        {{"--seed", "-1", "demo"}, "horde: --seed needs a whole number of 0 or more", "horde"},
        {{"demo", "--seed", "x"}, "horde: --seed needs a whole number of 0 or more", "horde"},
        {{"--seconds", "0", "demo"}, "--seconds needs a whole number from 1 to 3600", "horde"},
        {{"--data-dir"}, "horde: --data-dir needs a folder", "horde"},
        {{"--settings", "", "settings"}, "horde: --settings needs a file", "horde"},
        {{"script"}, "horde: script needs one FILE", "horde script"},
        {{"script", "a.hs", "b.hs"}, "horde: unexpected argument 'b.hs'", "horde script"},
        {{"script", "a.hs", "--shots", "d"}, "--shots needs --window", "horde script"},
        {{"play", "--window"}, "horde: unknown option '--window'", "horde play"},
        {{"settings", "extra"}, "horde: unexpected argument 'extra'", "horde settings"},
        {{"prefs", "frobnicate"}, "horde: unexpected argument 'frobnicate'", "horde prefs"},
        {{"prefs", "set", "MoneySave", "1", "2"}, "unexpected argument '2'", "horde prefs set"},
        {{"sim", "--fast"}, "horde sim: unknown option '--fast'", "horde sim"},
        {{"sim", "--seconds", "5"}, "horde sim: unknown option '--seconds'", "horde sim"},
        {{"sim", "--level"}, "horde sim: --level needs a whole number from 1 to 70", "horde sim"},
        {{"sim", "--to", "--json"},
         "horde sim: --to needs a whole number from 1 to 70",
         "horde sim"},
        {{"sim", "--max-seconds", "-.5"}, "horde sim: --max-seconds needs a number", "horde sim"},
        {{"sim", "--gun", "1", "--scope", "2"}, "takes no sight or suppressor", "horde sim"},
        {{"sound", "bogus"}, "horde: sound needs a clip of the game", "horde sound"},
        {{"sound", "mix", "--gun", "bazooka"},
         "horde: --gun needs one of the game's guns",
         "horde sound"},
        {{"sound", "reload", "--length", "0"}, "--length needs a number of seconds", "horde sound"},
        {{"sound", "reload", "--length", "nan"},
         "--length needs a number of seconds",
         "horde sound"},
        {{"sound", "mix", "--zombies", "-1"},
         "--zombies needs a whole number from 0 to 1000",
         "horde sound"},
        {{"sound", "reload", "--out", ""}, "horde: --out needs a file", "horde sound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        Run r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(has(r.err, c.says)) << r.err;
        // The match runs from the line break to the closing quote and full stop, so help for
        // `horde prefs set` does not pass where `horde prefs` is due.
        EXPECT_TRUE(has(r.err, std::string("\nTry '") + c.tryHelp + " --help'.\n")) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(std::filesystem::is_empty(home)) << "a refused command line touches no file";
}

// `horde sound` lists every clip with its levels, writes a clip (mono) or a recorded fight
// (stereo) as a WAV file of the length asked for, and says so when the file cannot be written.
TEST_F(CommandLine, SoundMeasuresAndWritesClipsAndAMix) {
    Run list = run({"sound"});
    ASSERT_EQ(list.status, 0) << list.err;
    for (const char* clip : {"gunShot_uzi", "supressedShot_m416", "zombie5_run", "gateOpen",
                             "nationalDaySong", "dryFire"})
        EXPECT_TRUE(has(list.out, std::string("\n") + clip + " ")) << clip;
    // Checks a WAV file with a 44-byte header and returns its length in samples per channel,
    // filling in `channels` and `rate`. A file that is missing, too short or has other marks gives
    // 0 and leaves both as they were.
    auto wav = [](const std::filesystem::path& f, int& channels, int& rate) {
        std::ifstream in(f, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 8, "WAVEfmt "))
            return size_t(0);
        auto u = [&](size_t at, int n) {
            uint32_t v = 0;
            // The header's numbers are stored low byte first, so the loop goes from the last byte
            // down: 0x22 0x56 becomes 0x5622 = 22050. The cast to uint8_t keeps a byte of 0x80 or
            // more from turning negative and setting the higher bits.
            for (int i = n - 1; i >= 0; --i) v = v << 8 | uint8_t(bytes[at + size_t(i)]);
            return v;
        };
        channels = int(u(22, 2));
        rate = int(u(24, 4));
        // The data size in the header must account for everything after the 44 bytes, so a size
        // left unfilled or a file cut short fails here.
        EXPECT_EQ(u(40, 4) + 44, bytes.size());
        // Two bytes a sample: half a second of stereo at 48000 is 96000 bytes, / 2 / 2 = 24000
        // samples per channel.
        return size_t(u(40, 4)) / 2 / size_t(channels);
    };
    int channels = 0, rate = 0;
    Run clip = run({"sound", "reload", "--rate", "22050", "--out", (home / "r.wav").string()});
    ASSERT_EQ(clip.status, 0) << clip.err;
    EXPECT_TRUE(has(clip.out, "reload 2.5 s: peak/loud50/phone")) << clip.out;
    // 2.5 s x 22050 = 55125 samples. This call also sets `channels` and `rate`, so it must come
    // before the checks on them.
    EXPECT_EQ(wav(home / "r.wav", channels, rate), size_t(2.5 * 22050));
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, 22050);
    // No --rate is given here, so the length expected below is counted at 48000.
    Run mix = run(
        {"sound", "mix", "--zombies", "10", "--length", "0.5", "--out", (home / "m.wav").string()});
    ASSERT_EQ(mix.status, 0) << mix.err;
    EXPECT_TRUE(has(mix.out, "mix of 10 zombies and the uzi")) << mix.out;
    EXPECT_TRUE(has(mix.out, " 0 samples clipped")) << mix.out;
    EXPECT_EQ(wav(home / "m.wav", channels, rate), size_t(0.5 * 48000));
    EXPECT_EQ(channels, 2);
    // The folders "no/such" do not exist. The command line itself is right, so the failure is
    // status 1, not the 2 of a refused one.
    Run bad = run({"sound", "aimIn", "--out", (home / "no" / "such" / "a.wav").string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(has(bad.err, "horde sound: cannot write")) << bad.err;
}

// prefs through the command line on a real save folder: the options before the command also
// after it, a negative number written without its leading zero is a value, refusals write
// nothing, and reset asks first.
TEST_F(CommandLine, PrefsWritesTheSaveFolderGivenBeforeOrAfterTheCommand) {
    const std::string dir = (home / "saves").string();
    // Names a file that is never made; the commands must work without it.
    const std::string none = (home / "none.toml").string();
    const std::vector<std::string> before = {"--data-dir", dir, "--settings", none};
    // Puts the folder options ahead of `prefs`, the first of the two places under test.
    auto prefs = [&](std::vector<std::string> words, const std::string& input = {}) {
        std::vector<std::string> args = before;
        args.push_back("prefs");
        args.insert(args.end(), words.begin(), words.end());
        return run(args, input);
    };
    EXPECT_EQ(prefs({"set", "score", "-.5"}).status, 0);
    EXPECT_EQ(prefs({"set", "MoneySave", "300"}).status, 0);
    // The same options, now after the command, must find the score written with them in front. It
    // also shows that "-.5" was stored as a number, since it comes back as -0.5.
    Run r = run({"prefs", "get", "score", "--data-dir", dir, "--settings", none});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "-0.5\n");
    // Both refusals must leave the 300 written above in place, which the listing and the Store
    // below confirm.
    EXPECT_EQ(prefs({"set", "MoneySave", "-1"}).status, 2);
    EXPECT_EQ(prefs({"set", "MoneySave", "7", "8"}).status, 2);
    EXPECT_EQ(prefs({}).status, 0) << "prefs alone lists";
    EXPECT_TRUE(has(prefs({}).out, "MoneySave (int) = 300\n"));
    {
        // Reads the folder directly, without the command line in between. The block ends this
        // Store before reset works on the same folder.
        Store saved(dir);
        EXPECT_EQ(keys::read(saved, keys::MoneySave), 300);
    }
    // The "no" is the answer to reset's question; declining is status 1, and --yes below goes
    // ahead without an answer.
    r = prefs({"reset"}, "no\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.out, "nothing removed"));
    EXPECT_EQ(prefs({"reset", "--yes"}).status, 0);
    // With the saved 300 gone, the key reads as 0.
    EXPECT_EQ(prefs({"get", "MoneySave"}).out, "0\n");
}

// The save folder and seed given before `sim` reach it as its own --data-dir and --seed do. The
// shotgun's spread is the part of a level that draws on the seed, so seed 8 plays level 30
// otherwise than seed 1.
TEST_F(CommandLine, TheSaveFolderAndSeedBeforeSimReachIt) {
    const std::string none = (home / "none.toml").string();
    // Makes a save in which Dust has been reached up to level 30 and the shotgun's key is set, to
    // suit the level and gun asked for below. Each run gets its own, so that none starts from
    // another's results; the Store is closed on return, before sim opens the folder.
    auto freshSave = [&](const std::string& name) {
        const std::string dir = (home / name).string();
        Store s(dir);
        keys::write(s, keys::levelReachedDust, 30);
        keys::write(s, keys::shotgun, 8);
        return dir;
    };
    const std::vector<std::string> level = {"--level",       "30", "--gun", "8",
                                            "--max-seconds", "30", "--json"};
    // The time a run took on the clock differs from run to run, so the output is cut where
    // "wall_ms" begins and only what stands before it is compared.
    auto withoutWall = [](std::string s) { return s.substr(0, s.find("\"wall_ms\"")); };

    std::vector<std::string> globalArgs = {"--settings", none, "--data-dir", freshSave("a"),
                                           "--seed",     "8",  "sim"};
    globalArgs.insert(globalArgs.end(), level.begin(), level.end());
    // The same seed and an equal save, but given as sim's own options; only the place of the
    // options differs from the run above.
    std::vector<std::string> ownArgs = {"--settings",   none,     "sim", "--data-dir",
                                        freshSave("b"), "--seed", "8"};
    ownArgs.insert(ownArgs.end(), level.begin(), level.end());
    // No --seed at all: this run plays sim's default, the seed 1 spoken of above.
    std::vector<std::string> seedOneArgs = {"sim", "--settings", none, "--data-dir",
                                            freshSave("c")};
    seedOneArgs.insert(seedOneArgs.end(), level.begin(), level.end());

    Run global = run(globalArgs), own = run(ownArgs), seedOne = run(seedOneArgs);
    EXPECT_EQ(global.status, 1) << global.err << "level 30 is given up after 30 s";
    ASSERT_TRUE(has(global.out, "\"level\":30")) << global.out << global.err;
    EXPECT_EQ(withoutWall(global.out), withoutWall(own.out));
    // Equal outputs alone would also come about if the seed were dropped in both places; a result
    // different from the default seed's shows that the 8 was used.
    EXPECT_NE(withoutWall(global.out), withoutWall(seedOne.out)) << seedOne.out;
    // XDG_DATA_HOME is `home`, so a run that ignored its --data-dir would have made this folder.
    EXPECT_FALSE(std::filesystem::exists(home / "horde")) << "the default save folder unused";
}

}  // namespace
}  // namespace horde::app
