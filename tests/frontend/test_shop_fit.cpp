// The gun shop's texts measured with the game's own font: at 1280x720, 1280x576, 2400x1080 and
// 1024x768 every text of the shop, its dialogs and the attachment panel fits its box (no word
// cut, no line clipped), stays on the screen, and no two texts or controls share screen space.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/DataHandler.h"
#include "base/SavedKeys.h"
#include "frontend/Font.h"
#include "menus/MoneySystem.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/Scenes.h"
#include "tests/StrictWorld.h"

namespace horde {
namespace {

const Vec2 kSizes[] = {{1280, 720}, {1280, 576}, {2400, 1080}, {1024, 768}};

class ShopFit : public ::testing::Test {
protected:
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;
    frontend::Font font{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

    void SetUp() override {
        resetGameStatics();
        registerGameScenes(scenes);
    }
    void tap(const std::string& name) {
        GameObject* o = world->find(name);
        ASSERT_NE(o, nullptr) << name << " is not shown";
        Vec2 c = RectTransform::screenRectOf(*o).center();
        world->service<Input>().pushPointerDown(3, c);
        world->service<Input>().pushPointerUp(3, c);
        world->run(2);
    }
    static bool under(const GameObject* o, const GameObject* root) {
        for (; o; o = o->parent())
            if (o == root) return true;
        return false;
    }
    // What a text needs that its box does not give, or "" when it fits: the drawer wraps at the
    // box's width (cutting a word longer than the line) and clips the lines below its height.
    std::string misfit(const Text& t, Rect r, float scale) const {
        const float lh = std::max(1.0f, t.fontSize * scale);
        std::istringstream words(t.text);
        for (std::string word; words >> word;)
            if (font.width(word, lh, t.bold) > r.width + 0.5f)
                return "the word '" + word + "' is cut";
        const auto lines = font.wrap(t.text, lh, std::max(lh, r.width), t.bold);
        if (lines.size() * lh > r.height + 0.5f)
            return std::to_string(lines.size()) + " lines of " + std::to_string(lh) +
                   " px in a box " + std::to_string(r.height) + " px high";
        return "";
    }
    // Every text and control of the subtrees `roots` (and of the wallet above them) at every
    // size: on screen, fitting, and apart from each other unless one holds the other.
    void check(const std::vector<std::string>& roots) {
        std::vector<const GameObject*> tops{world->find("WalletBar")};
        for (const std::string& r : roots) tops.push_back(world->find(r));
        for (const GameObject* t : tops) ASSERT_NE(t, nullptr);
        for (Vec2 size : kSizes) {
            SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
            world->service<Screen>().setSize(size);
            world->step();
            std::vector<UiNode> nodes;
            for (const UiNode& n : need(world->findService<EventSystem>()).drawList()) {
                const Text* t = n.object->getComponent<Text>();
                const bool control = n.object->getComponent<Button>() != nullptr;
                if (!control && (!t || t->text.empty())) continue;
                bool in = false;
                for (const GameObject* top : tops) in = in || under(n.object, top);
                if (in) nodes.push_back(n);
            }
            ASSERT_GT(nodes.size(), 5u);
            for (size_t i = 0; i < nodes.size(); ++i) {
                const GameObject& o = *nodes[i].object;
                const Rect a = nodes[i].screenRect;
                EXPECT_TRUE(a.x >= -0.5f && a.y >= -0.5f && a.x + a.width <= size.x + 0.5f &&
                            a.y + a.height <= size.y + 0.5f)
                    << o.name << " leaves the screen";
                if (const Text* t = o.getComponent<Text>(); t && !t->text.empty()) {
                    const std::string why = misfit(*t, a, nodes[i].canvas->scaleFactor());
                    EXPECT_EQ(why, "") << o.name << " \"" << t->text << "\"";
                }
                for (size_t j = 0; j < i; ++j) {
                    const GameObject& p = *nodes[j].object;
                    if (under(&o, &p) || under(&p, &o)) continue;
                    const Rect b = nodes[j].screenRect;
                    const bool apart =
                        a.x + a.width <= b.x + 0.01f || b.x + b.width <= a.x + 0.01f ||
                        a.y + a.height <= b.y + 0.01f || b.y + b.height <= a.y + 0.01f;
                    EXPECT_TRUE(apart) << o.name << " overlaps " << p.name;
                }
            }
        }
    }
};

// The longest texts each place can hold: a name of two words, "Unavailable", the largest
// missing amount, "Equipped", the not-enough panel's sentence, the fitted rifle's line.
TEST_F(ShopFit, TheShopsTextsFitTheirBoxesAndStayApartAtEveryScreenSize) {
    keys::write(*store, keys::welcome, 1);
    keys::write(*store, keys::mp5, 2);    // a value the shop cannot use: "Unavailable"
    keys::write(*store, keys::scarl, 9);  // owned; in hand below
    DataHandler::selectedGun = 9;
    world = std::make_unique<World>(scenes, *store, test::strictWorld());
    world->service<Screen>().setSize({1920, 1080});
    ASSERT_TRUE(world->openScene("MainMenu"));
    world->run(2);
    tap("PlayButton");
    {
        SCOPED_TRACE("the shop");
        check({"WeaponPanel"});
    }
    world->service<Screen>().setSize({1920, 1080});
    world->step();
    tap("GunSlot12");
    {
        SCOPED_TRACE("the buy panel");
        check({"BuyPanelBox"});
    }
    world->service<Screen>().setSize({1920, 1080});
    world->step();
    tap("BuyButton");
    {
        SCOPED_TRACE("the not-enough panel");
        check({"NotEnoughMoneyPanelBox"});
    }
    world->service<Screen>().setSize({1920, 1080});
    world->step();
    tap("CloseNotEnoughButton");
    MoneySystem::AddMoney(*world, 99999);
    tap("BuyButton");
    {
        SCOPED_TRACE("the congratulation panel");
        check({"CongratulationPanelBox"});
    }
    world->service<Screen>().setSize({1920, 1080});
    world->step();
    tap("CloseCongratulationButton");
    tap("GunSlot9");
    {
        SCOPED_TRACE("the attachment panel");
        check({"AttachmentPanel"});
    }
}

}  // namespace
}  // namespace horde
