#pragma once

#include <string>
#include <vector>

#include "tests/meta/PopupFixture.h"

#include "data/Content.h"
#include "data/PlayerDataSO.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "meta/Reward.h"
#include "meta/ShopItem.h"
#include "meta/ShopPanel.h"
#include "shell/BoosterHud.h"
#include "shell/PopupShop.h"

namespace shop_test {

using shell_test::Json;

// Runs the daily check every frame, as the data manager does in the game.
class DailyTicker : public engine::Component {
public:
    void Update() override { Velloran::Progress::Player().CheckDailyReset(); }
};

// The game scene on the shipped skin catalogues, with a player who has won enough levels for
// `UnlockedSets()` skin sets (each set one cat, one branch and one theme skin, seen already) and
// today's deals drawn from them.
class ShopTest : public meta_test::PopupTest {
protected:
    virtual int UnlockedSets() const { return 4; }

    void PreparePlayer(Velloran::PlayerDataSO& p) override {
        auto content = Velloran::LoadContentFromResources(p);
        ASSERT_TRUE(content.Ok()) << content.Error();
        int level = p.CurrentLevel;
        p.InitData();
        p.CurrentLevel = level;
        for (int set = 0; set < UnlockedSets(); ++set) {
            ++p.UnlockedIndex;
            p.UnlockCurrentSkins();
            p.NextSkin();
        }
        for (auto& s : p.CatInventory->inventory) s->Status.IsJustUnlocked = false;
        for (auto* inv : {p.BranchInventory.get(), p.ThemeInventory.get()})
            for (auto& s : inv->inventory) s->Status.IsJustUnlocked = false;
        p.ResetSaleSkins();
    }
    void AfterScene() override {
        PopupTest::AfterScene();
        engine::GameObject::Create("DailyTicker")->AddComponent<DailyTicker>();
        Velloran::RegisterShopCommands();
    }

    engine::Status Press(std::string_view name) { return engine::Input::PressButton(name); }
    engine::Status Press(std::string_view skin, std::string_view name) {
        return engine::Input::PressButton(skin, name);
    }
    // Opens the shop on a skin tab ("tab_cat", "tab_branch", "tab_theme").
    void OpenTab(const char* tab) {
        if (!Velloran::PopupShop::Instance()->IsOpen()) {
            ASSERT_TRUE(Press("btnShop").Ok());
        }
        ASSERT_TRUE(Press(tab).Ok());
        harness->Frames(2);
    }
    static const char* TabOf(Velloran::SkinType type) {
        static constexpr const char* TABS[] = {"tab_cat", "tab_branch", "tab_theme"};
        return TABS[static_cast<int>(type)];
    }
    Velloran::ShopPanel& Panel(Velloran::SkinType type) {
        auto* content = engine::FindObject(std::string(TabOf(type)) + "_content");
        auto* panel = content ? content->GetComponentInChildren<Velloran::ShopPanel>(true) : nullptr;
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    std::vector<Velloran::BaseSkinSO*> Sales(Velloran::SkinType type) {
        auto& p = *player;
        std::vector<Velloran::BaseSkinSO*> out;
        if (type == Velloran::SkinType::Cat) out.assign(p.SaleCats.begin(), p.SaleCats.end());
        if (type == Velloran::SkinType::Branch) out.assign(p.SaleBranches.begin(), p.SaleBranches.end());
        if (type == Velloran::SkinType::Theme) out.assign(p.SaleThemes.begin(), p.SaleThemes.end());
        return out;
    }
    // The catalogue card showing the skin.
    Velloran::ShopItem* CardOf(Velloran::SkinType type, const Velloran::BaseSkinSO* skin) {
        for (auto* card : Panel(type).Cards())
            if (card->Data() == skin) return card;
        return nullptr;
    }
    static bool Shown(const engine::Weak<engine::GameObject>& o) { return o && o->ActiveInHierarchy(); }
    int NoVideoNotices() { return Count("notice") - Count("notice", "text", "鱼币不足！"); }
};

}  // namespace shop_test
