// The save file a player keeps (export and import of the store), on real SQLite save files.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>  // mkdtemp
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/store/SaveFile.h"
#include "platform/store/Store.h"

namespace fs = std::filesystem;
using horde::Store;
namespace savefile = horde::savefile;

namespace {

// Export a store to text, import it into another, and check that no bit of a value is lost and
// that a bad text changes nothing. Each test works in its own temporary folder, with SQLite-backed
// stores on subfolders of it. Both tests look twice: at the store that took the import, and at a
// second Store opened on the same folder once the first has been closed, so a value that was right
// only in memory would be noticed.
struct SaveFolders : ::testing::Test {
    fs::path root;
    void SetUp() override {
        // mkdtemp writes the final name over the six X's, so it needs a string of its own to
        // change; t holds the real path afterwards.
        std::string t = (fs::temp_directory_path() / "horde-savefile-XXXXXX").string();
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        root = t;
    }
    void TearDown() override { fs::remove_all(root); }
};

// Every entry, floats by their bits, so that NaN and -0 compare as kept.
std::vector<std::string> contents(const Store& s) {
    std::vector<std::string> out;
    for (const Store::Entry& e : s.entries()) {
        // The prefix keeps an int and a float of equal value apart. 2.5f has the bits 0x40200000
        // and becomes "f1075838976"; -0.0f becomes "f2147483648" where 0.0f would give "f0".
        std::string v = e.isFloat ? "f" + std::to_string(std::bit_cast<uint32_t>(float(e.value)))
                                  : "i" + std::to_string(int64_t(e.value));
        out.push_back(e.key + "=" + v);
    }
    return out;
}

TEST_F(SaveFolders, AnExportedSaveReadsBackBitExactIntoAnotherSaveFile) {
    std::vector<std::string> written;
    {
        Store from(root / "phone");
        from.setInt("MoneySave", 4321);
        from.setInt("welcome", 1);
        from.setInt("low", INT32_MIN);
        from.setInt("high", INT32_MAX);
        from.setFloat("SensitivityLevel", 2.5f);
        from.setFloat("tiny", std::numeric_limits<float>::denorm_min());
        from.setFloat("third", 1.0f / 3);
        from.setFloat("negZero", -0.0f);
        from.setFloat("big", -std::numeric_limits<float>::max());
        from.setFloat("inf", std::numeric_limits<float>::infinity());
        from.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        from.setInt("caf\xc3\xa9", 7);  // a key beyond ASCII
        written = contents(from);
        std::string text = savefile::exportText(from);

        Store to(root / "other");
        to.setInt("KeptKey", 9);  // a key the file lacks stays
        savefile::Imported r = savefile::importText(to, text);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.values, written.size());
        // Four ints, seven floats and the non-ASCII key make 12; KeptKey was there before and is
        // not counted.
        EXPECT_EQ(r.message, "Save imported: 12 values.");
    }
    // Read again from the file: every value reached it.
    Store reopened(root / "other");
    std::vector<std::string> want = written;
    want.push_back("KeptKey=i9");
    // Both sides are sorted as "key=value" texts, since KeptKey was appended last and entries()
    // need not follow that order.
    std::sort(want.begin(), want.end());
    std::vector<std::string> got = contents(reopened);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
}

TEST_F(SaveFolders, AFaultyFileIsRefusedWithAMessageAndChangesNothing) {
    const std::string good =
        R"({"game": "horde", "save": 1, "values": {"MoneySave": {"int": 99}}})";
    // `what` names the case in a failure, and `says` is a part that the refusal's message must
    // contain.
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    // Several cases sit just past a limit: 2147483648 is INT32_MAX + 1, 1e39 is above the largest
    // float (about 3.4e38), and the last size is kMaxBytes + 1. "cut short" loses its final five
    // characters, "99}}}", so the text ends inside the inner object.
    const std::vector<Case> cases = {
        {"empty", "", "not JSON"},
        {"a picture", "\x89PNG\r\n\x1a\n", "not JSON"},
        {"cut short", good.substr(0, good.size() - 5), "not JSON"},
        {"not an object", "[1, 2]", "not a JSON object"},
        {"another game", R"({"game": "other", "save": 1, "values": {}})", "\"game\": \"horde\""},
        {"a newer version", R"({"game": "horde", "save": 2, "values": {}})", "save version 2"},
        {"no values", R"({"game": "horde", "save": 1})", "no \"values\" object"},
        {"a text for an int",
         R"({"game": "horde", "save": 1, "values": {"MoneySave": {"int": "99"}}})",
         "not a whole number"},
        {"a fraction for an int",
         R"({"game": "horde", "save": 1, "values": {"MoneySave": {"int": 9.5}}})",
         "not a whole number"},
        {"an int over 32 bits",
         R"({"game": "horde", "save": 1, "values": {"MoneySave": {"int": 2147483648}}})",
         "out of range"},
        {"a float over float's range",
         R"({"game": "horde", "save": 1, "values": {"x": {"float": 1e39}}})", "not a float"},
        {"an unknown float text",
         R"({"game": "horde", "save": 1, "values": {"x": {"float": "lots"}}})", "not a float"},
        {"a bare value", R"({"game": "horde", "save": 1, "values": {"x": 3}})", "is not {"},
        {"both types", R"({"game": "horde", "save": 1, "values": {"x": {"int": 1, "float": 1}}})",
         "is not {"},
        {"an empty key", R"({"game": "horde", "save": 1, "values": {"": {"int": 1}}})",
         "a key of 0"},
        {"a long key",
         R"({"game": "horde", "save": 1, "values": {")" + std::string(300, 'k') +
             R"(": {"int": 1}}})",
         "a key of 300"},
        // One bad value after good ones: none of the good ones is taken either.
        {"a bad value last",
         R"({"game": "horde", "save": 1, "values": {"MoneySave": {"int": 99}, "zz": {"int": []}}})",
         "not a whole number"},
        {"over 1 MiB", std::string(savefile::kMaxBytes + 1, ' '), "over 1 MiB"},
        {"invalid UTF-8", "{\"game\": \"horde\xff\", \"save\": 1, \"values\": {}}", "not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is shared by the cases and removed at the end of each round, so no case sees
        // what another left.
        fs::path dir = root / "save";
        {
            Store s(dir);
            s.setInt("MoneySave", 4321);
            s.setFloat("SensitivityLevel", 2.5f);
            // Taken before the import, so the comparison below covers both keys with their types
            // and bits. A partly applied import would show MoneySave as 99 instead of 4321.
            const std::vector<std::string> before = contents(s);
            savefile::Imported r = savefile::importText(s, c.text);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.values, 0u);
            EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
            EXPECT_NE(r.message.find("nothing was changed"), std::string::npos) << r.message;
            EXPECT_EQ(contents(s), before);
        }
        Store reopened(dir);
        EXPECT_EQ(reopened.getInt("MoneySave", 0), 4321);
        EXPECT_EQ(reopened.entries().size(), 2u);
        fs::remove_all(dir);
    }
    // The good file itself is taken.
    Store s(root / "good");
    // This shows that the text behind "cut short" is valid when whole, so that case is refused for
    // the cut alone.
    EXPECT_TRUE(savefile::importText(s, good).ok);
    EXPECT_EQ(s.getInt("MoneySave", 0), 99);
}

}  // namespace
