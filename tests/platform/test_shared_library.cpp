// Libraries opened at run time: a missing library or function is named, never a crash, and the
// web service's table resolves every libcurl function it calls.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/SharedLibrary.h"
#include "platform/web/internal/Curl.h"

using namespace horde;

// Opens system libraries by name and calls or checks the functions found in them, using the C math
// library and libcurl. Failures are provoked with names that do not exist, and each must return
// false, or an empty library, with a reason that names what is missing.
TEST(SharedLibrary, ResolvesARealFunctionAndNamesWhatIsMissing) {
    std::string why;
    SharedLibrary libm = SharedLibrary::open("libm.so.6", &why);
    ASSERT_TRUE(libm) << why;
    double (*cube)(double) = nullptr;
    ASSERT_TRUE(libm.resolve("cbrt", cube, &why)) << why;
    EXPECT_DOUBLE_EQ(cube(27.0), 3.0);

    double (*absent)(double) = nullptr;
    EXPECT_FALSE(libm.resolve("horde_no_such_function", absent, &why));
    // A failed lookup must leave a pointer that callers can test for null.
    EXPECT_EQ(absent, nullptr);
    EXPECT_NE(why.find("libm.so.6 lacks horde_no_such_function"), std::string::npos) << why;

    why.clear();
    SharedLibrary missing = SharedLibrary::open("libhorde-absent.so.1", &why);
    EXPECT_FALSE(missing);
    EXPECT_NE(why.find("cannot load libhorde-absent.so.1"), std::string::npos) << why;
    EXPECT_FALSE(missing.resolve("cbrt", cube, &why));
    EXPECT_NE(why.find("not loaded"), std::string::npos) << why;
}

TEST(SharedLibrary, CurlTableIsWholeFromTheLibraryAndEmptyWithoutIt) {
    using web_internal::CurlFunctions;
    std::string why;
    CurlFunctions none;
    EXPECT_FALSE(web_internal::loadCurlFunctions("libhorde-absent-curl.so.4", none, &why));
    EXPECT_NE(why.find("libhorde-absent-curl.so.4"), std::string::npos) << why;
// HORDE_CURL_FUNCTIONS applies the given macro to every name in its list, so a function added
// there is checked here and below without a change to this test.
#define HORDE_EXPECT_EMPTY(name) EXPECT_EQ(none.name, nullptr) << "curl_" #name;
    HORDE_CURL_FUNCTIONS(HORDE_EXPECT_EMPTY)
#undef HORDE_EXPECT_EMPTY

    CurlFunctions all;
    ASSERT_TRUE(web_internal::loadCurlFunctions(web_internal::kCurlLibrary, all, &why)) << why;
#define HORDE_EXPECT_FILLED(name) EXPECT_NE(all.name, nullptr) << "curl_" #name;
    HORDE_CURL_FUNCTIONS(HORDE_EXPECT_FILLED)
#undef HORDE_EXPECT_FILLED
    // The process's table is the same library, started.
    const CurlFunctions* process = web_internal::curlFunctions(&why);
    ASSERT_NE(process, nullptr) << why;
    // Equal addresses show that both tables were filled from the same loaded library.
    EXPECT_EQ(process->easy_init, all.easy_init);
    CURL* easy = process->easy_init();
    ASSERT_NE(easy, nullptr);
    process->easy_cleanup(easy);
}
