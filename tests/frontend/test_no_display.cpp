// Without a display the window entry point says at once how to run the game headless.
#include <gtest/gtest.h>

#include <cstdlib>

#include "frontend/Play.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "tests/StrictWorld.h"

using namespace horde;

TEST(NoDisplay, RunWindowReturnsAtOnceNamingSimAndScript) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    SceneRegistry scenes;
    auto store = Store::inMemory();
    World w(scenes, *store, test::strictWorld());
    ::testing::internal::CaptureStderr();
    int code = frontend::runWindow(w, {});
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, frontend::kExitNoDisplay);
    EXPECT_NE(said.find("horde sim"), std::string::npos) << said;
    EXPECT_NE(said.find("horde script"), std::string::npos) << said;
    EXPECT_EQ(w.time().frameCount(), 0u);  // not a single frame was run
}
