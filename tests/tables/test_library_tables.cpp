// The tables of SDL2 and libcurl functions hold the libraries' own functions: loaded by soname
// at run time, or taken straight from the linked libraries in a build that links them (the same
// source runs in both builds). This program links both libraries itself, so that each slot can
// be compared with the function's own address.
#define HORDE_SDL_TABLE_ITSELF  // the real SDL names here, not the table's
#include <gtest/gtest.h>

#include <string>

#include "frontend/Sdl.h"
#include "platform/web/internal/Curl.h"

using namespace horde;

TEST(LibraryTables, EverySlotIsTheLibrarysOwnFunction) {
    std::string why;
    ASSERT_TRUE(frontend::loadSdl(&why)) << why;
    const frontend::SdlFunctions& sdl = frontend::sdl();
#define HORDE_EXPECT_SDL(name) EXPECT_EQ(sdl.name, &::SDL_##name) << "SDL_" #name;
    HORDE_SDL_FUNCTIONS(HORDE_EXPECT_SDL)
#undef HORDE_EXPECT_SDL

    const web_internal::CurlFunctions* curl = web_internal::curlFunctions(&why);
    ASSERT_NE(curl, nullptr) << why;
#define HORDE_EXPECT_CURL(name) EXPECT_EQ(curl->name, &::curl_##name) << "curl_" #name;
    HORDE_CURL_FUNCTIONS(HORDE_EXPECT_CURL)
#undef HORDE_EXPECT_CURL
}

TEST(LibraryTables, AMissingLibraryLeavesTheTableEmptyUnlessLinked) {
    std::string why;
    frontend::SdlFunctions sdl;
    web_internal::CurlFunctions curl;
    bool sdlLoaded = frontend::loadSdlFunctions("libhorde-absent-SDL2.so.0", sdl, &why);
    bool curlLoaded = web_internal::loadCurlFunctions("libhorde-absent-curl.so.4", curl, &why);
#ifdef HORDE_DIRECT_LINK
    EXPECT_TRUE(sdlLoaded);
    EXPECT_TRUE(curlLoaded);
    EXPECT_EQ(sdl.PollEvent, &::SDL_PollEvent);
    EXPECT_EQ(curl.multi_poll, &::curl_multi_poll);
#else
    EXPECT_FALSE(sdlLoaded);
    EXPECT_FALSE(curlLoaded);
    EXPECT_NE(why.find("libhorde-absent-curl.so.4"), std::string::npos) << why;
    EXPECT_EQ(sdl.PollEvent, nullptr);
    EXPECT_EQ(curl.multi_poll, nullptr);
#endif
}
