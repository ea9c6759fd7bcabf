// The skin tabs' owned view: which cards show and how tall the list is, wearing a skin from its
// card, the "new" markers and badges, and the shop / owned switch.
#include "tests/shell/BoosterFixture.h"

#include <algorithm>
#include <array>

#include "data/PlayerData.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/platform/Backend.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "meta/InventoryPanel.h"
#include "meta/PopupComplete.h"
#include "shell/PopupShop.h"
#include "shell/ShopTabMgr.h"

namespace shell_test {
namespace {

using Velloran::BaseSkinSO;
using Velloran::InventoryItem;
using Velloran::InventoryPanel;
using Velloran::SkinType;

class InventoryTest : public BoosterTest {
protected:
    BaseSkinSO* Skin(SkinType type, std::size_t i) {
        switch (type) {
            case SkinType::Cat:
                return player->CatInventory->At(i);
            case SkinType::Branch:
                return player->BranchInventory->At(i);
            default:
                return player->ThemeInventory->At(i);
        }
    }
    void Own(SkinType type, std::size_t i, bool justOwned = false) {
        auto* s = Skin(type, i);
        s->Status.IsUnlocked = s->Status.IsOwned = true;
        s->Status.IsJustOwned = justOwned;
    }
    static const char* TabName(SkinType type) {
        static constexpr std::array<const char*, 3> NAMES{"tab_cat", "tab_branch", "tab_theme"};
        return NAMES[static_cast<std::size_t>(type)];
    }
    // The owned view of a skin tab, on screen.
    InventoryPanel* OpenInventory(SkinType type) {
        EXPECT_TRUE(Press("btnShop").Ok());
        EXPECT_TRUE(Press(TabName(type)).Ok());
        EXPECT_TRUE(Press("btnToggleShop").Ok());
        harness->Frames(1);
        auto* content = Object(std::string(TabName(type)) + "_content");
        return content ? content->GetComponentInChildren<InventoryPanel>() : nullptr;
    }
    static engine::GameObject* Object(const std::string& name) { return BoosterTest::Object(name); }
    static engine::GameObject* Child(engine::GameObject* o, std::string_view name) {
        return o ? Within(*o, name) : nullptr;
    }
    static std::vector<InventoryItem*> Shown(const InventoryPanel& panel) {
        std::vector<InventoryItem*> out;
        for (auto& w : panel.Items())
            if (auto* item = w.Get(); item && item->gameObject().ActiveSelf()) out.push_back(item);
        return out;
    }
    static bool Shows(engine::GameObject* o) { return o && o->ActiveSelf(); }
};

TEST_F(InventoryTest, TheListHoldsOnlyOwnedSkinsInRowsOfThreeAndNeverShrinksBelowItsPage) {
    struct Case {
        int owned;
        float height;
    };
    // 7 skins: three rows of 386; 2 skins: one row, but the page's 950.
    for (Case c : {Case{7, 1158}, Case{2, 950}, Case{10, 4 * 386.0f}}) {
        SCOPED_TRACE(c.owned);
        ShellTest::TearDown();
        SetUp();
        for (int i = 1; i < c.owned; ++i) Own(SkinType::Branch, static_cast<std::size_t>(i));  // 0 is owned
        StartAt(6);
        auto* panel = OpenInventory(SkinType::Branch);
        ASSERT_NE(panel, nullptr);
        auto shown = Shown(*panel);
        ASSERT_EQ(static_cast<int>(shown.size()), c.owned);
        EXPECT_EQ(panel->Items().size(), player->BranchInventory->Size());  // one card per skin
        auto* scroll = panel->gameObject().GetComponentInChildren<engine::ScrollView>();
        EXPECT_FLOAT_EQ(scroll->ContentHeight(), c.height);
        // Catalogue order, three to a row from the top.
        for (std::size_t k = 0; k < shown.size(); ++k) {
            EXPECT_EQ(shown[k]->gameObject().Name(), player->BranchInventory->At(k)->AssetName);
            auto pos = shown[k]->rect->AnchoredPosition();
            EXPECT_FLOAT_EQ(pos.y, -(static_cast<float>(k / 3) + 0.5f) * 386);
            EXPECT_FLOAT_EQ(pos.x, (static_cast<float>(k % 3) - 1) * 420);
        }
    }
}

TEST_F(InventoryTest, ASkinBoughtWhileTheListWasClosedShowsWhenItOpensAgainAtTheTop) {
    Own(SkinType::Cat, 1);
    Own(SkinType::Cat, 4);
    StartAt(6);
    auto* panel = OpenInventory(SkinType::Cat);
    ASSERT_EQ(Shown(*panel).size(), 11u);  // the nine default cats and two more
    auto* scroll = panel->gameObject().GetComponentInChildren<engine::ScrollView>();
    EXPECT_FLOAT_EQ(scroll->ContentHeight(), 4 * 386.0f);
    scroll->SetScrollOffset(300);

    ASSERT_TRUE(Press("btnToggleShop").Ok());  // back to the shop view
    Own(SkinType::Cat, 7);
    ASSERT_TRUE(Press("btnToggleShop").Ok());
    EXPECT_EQ(Shown(*panel).size(), 12u);
    EXPECT_EQ(scroll->ScrollOffset(), 0);
    EXPECT_TRUE(Shows(Object("cat_c3b")));
}

TEST_F(InventoryTest, WearingASkinMovesTheInUseLabelAcknowledgesItAndTellsTheBoard) {
    struct Case {
        SkinType type;
        std::size_t skin, previous;  // catalogue positions
    };
    for (Case c : {Case{SkinType::Cat, 2, 0}, Case{SkinType::Branch, 3, 0}, Case{SkinType::Theme, 1, 0}}) {
        SCOPED_TRACE(TabName(c.type));
        ShellTest::TearDown();
        SetUp();
        Own(c.type, c.skin, true);
        StartAt(6);
        std::vector<std::pair<int, std::string>> cats;
        std::vector<std::string> branches, themes;
        auto s1 = Velloran::PlayerDataSO::OnSkinEquipped.Subscribe(
            [&](int cat, const std::string& name) { cats.emplace_back(cat, name); });
        auto s2 = Velloran::PlayerDataSO::OnBranchEquipped.Subscribe(
            [&](const std::string& s) { branches.push_back(s); });
        auto s3 = Velloran::PlayerDataSO::OnThemeEquipped.Subscribe(
            [&](const std::string& s) { themes.push_back(s); });
        auto* panel = OpenInventory(c.type);
        ASSERT_NE(panel, nullptr);
        auto* skin = Skin(c.type, c.skin);
        auto* card = panel->ItemFor(skin);
        auto* old = panel->ItemFor(Skin(c.type, c.previous));
        ASSERT_TRUE(card && old);
        EXPECT_TRUE(Shows(old->txtUsed.Get()));
        EXPECT_FALSE(Shows(&old->btnUse->gameObject()));
        EXPECT_TRUE(Shows(card->icoNew.Get()));

        ASSERT_TRUE(engine::Input::PressButton(skin->AssetName, "btnUse").Ok());
        EXPECT_TRUE(Shows(card->txtUsed.Get()));
        EXPECT_FALSE(Shows(&card->btnUse->gameObject()));
        EXPECT_FALSE(Shows(old->txtUsed.Get()));
        EXPECT_TRUE(Shows(&old->btnUse->gameObject()));
        EXPECT_FALSE(skin->Status.IsJustOwned);
        EXPECT_FALSE(Shows(card->icoNew.Get()));
        EXPECT_TRUE(skin->Status.IsUsing);
        EXPECT_FALSE(Skin(c.type, c.previous)->Status.IsUsing);

        auto equipped = Shell()["shop"]["equipped"];
        EXPECT_EQ(Shell()["shop"]["view"], "inventory");
        if (c.type == SkinType::Cat) {
            auto* cat = static_cast<Velloran::CatSkinSO*>(skin);
            EXPECT_EQ(cats, (std::vector<std::pair<int, std::string>>{{0, cat->Name}}));
            EXPECT_TRUE(branches.empty() && themes.empty());
            EXPECT_EQ(equipped["cat"][0], skin->AssetName);
            EXPECT_EQ(equipped["cat"].size(), 9u);
            // The preview cheers once.
            auto* entry = card->catView->State().GetCurrent(0);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->GetAnimation().Name, "cheer");
            EXPECT_FALSE(entry->Loop);
        } else {
            auto* sprite = static_cast<Velloran::SpriteSkinSO*>(skin);
            EXPECT_TRUE(cats.empty());
            EXPECT_EQ(c.type == SkinType::Branch ? branches : themes,
                      (std::vector<std::string>{sprite->Skin}));
            EXPECT_TRUE((c.type == SkinType::Branch ? themes : branches).empty());
            EXPECT_EQ(equipped[c.type == SkinType::Branch ? "branch" : "theme"], skin->AssetName);
        }

        // Closing the shop saves what is worn.
        int saves = Count("game", "event", "SaveGame");
        ASSERT_TRUE(Press("btnCloseShop").Ok());
        EXPECT_EQ(Count("game", "event", "SaveGame"), saves + 1);
        Velloran::PlayerData record;
        record.LoadData(*player);
        const auto& statuses = c.type == SkinType::Cat      ? record.CatInventory
                               : c.type == SkinType::Branch ? record.BranchInventory
                                                            : record.ThemeInventory;
        EXPECT_TRUE(statuses[c.skin].IsUsing);
        EXPECT_FALSE(statuses[c.skin].IsJustOwned);
        EXPECT_FALSE(statuses[c.previous].IsUsing);
    }
}

// Only a card seen whole for a full second loses its marker: one cut by the list's edge while
// scrolling keeps it, however long it stays there.
TEST_F(InventoryTest, APartlyVisibleCardNeverClearsItsNewMarker) {
    for (std::size_t i : {1, 4, 7, 10}) Own(SkinType::Cat, i);
    Own(SkinType::Cat, 25, true);  // the last card, in the fifth row
    StartAt(6);
    auto* panel = OpenInventory(SkinType::Cat);
    auto* skin = Skin(SkinType::Cat, 25);
    auto* card = panel->ItemFor(skin);
    ASSERT_NE(card, nullptr);
    int acknowledged = 0;
    auto sub = BaseSkinSO::OnMarkAsBought.Subscribe([&] { ++acknowledged; });
    auto* scroll = panel->gameObject().GetComponentInChildren<engine::ScrollView>();
    auto* viewport = scroll->Viewport();

    // Find the offsets where the card is half inside the list, and wholly inside.
    auto cardTop = [&] { return -card->rect->AnchoredPosition().y - 386 / 2.0f; };
    float page = viewport->Size().y;
    float half = cardTop() + 183 - page;  // the card's middle on the list's bottom edge
    ASSERT_GT(half, 0);
    scroll->SetScrollOffset(half);
    harness->Seconds(3);
    EXPECT_TRUE(skin->Status.IsJustOwned);
    EXPECT_TRUE(Shows(card->icoNew.Get()));
    EXPECT_EQ(acknowledged, 0);

    // Wholly in view for most of a second, then cut again: the count starts over.
    scroll->SetScrollOffset(scroll->ContentHeight() - page);
    harness->Seconds(0.8);
    scroll->SetScrollOffset(half);
    harness->Seconds(0.1);
    scroll->SetScrollOffset(scroll->ContentHeight() - page);
    harness->Seconds(0.8);
    EXPECT_TRUE(skin->Status.IsJustOwned);

    harness->Seconds(0.3);
    EXPECT_FALSE(skin->Status.IsJustOwned);
    EXPECT_FALSE(Shows(card->icoNew.Get()));
    EXPECT_EQ(acknowledged, 1);
}

TEST_F(InventoryTest, BadgesShowNewSkinsUntilTheyAreSeen) {
    Own(SkinType::Branch, 2, true);
    StartAt(6);
    auto* hudBadge = Child(Object("btnShop"), "icoNotify");
    ASSERT_NE(hudBadge, nullptr);
    EXPECT_TRUE(Shows(hudBadge));  // a branch not yet seen among the owned ones

    ASSERT_TRUE(Press("btnShop").Ok());
    auto badgeOf = [&](const char* tab) { return Child(Object(tab), "icoNotify"); };
    auto toggleBadge = [&](const char* tab) {
        return Child(Child(Object(std::string(tab) + "_content"), "btnToggleShop"), "icoNotify");
    };
    EXPECT_TRUE(Shows(badgeOf("tab_branch")));
    EXPECT_FALSE(Shows(badgeOf("tab_cat")));
    EXPECT_FALSE(Shows(badgeOf("tab_theme")));
    ASSERT_TRUE(Press("tab_cat").Ok());
    EXPECT_FALSE(Shows(toggleBadge("tab_cat")));
    ASSERT_TRUE(Press("tab_branch").Ok());
    EXPECT_TRUE(Shows(toggleBadge("tab_branch")));

    // Seen in the owned view for a second: every badge goes.
    ASSERT_TRUE(Press("btnToggleShop").Ok());
    harness->Seconds(1.1);
    EXPECT_FALSE(Skin(SkinType::Branch, 2)->Status.IsJustOwned);
    EXPECT_FALSE(Shows(badgeOf("tab_branch")));
    EXPECT_FALSE(Shows(toggleBadge("tab_branch")));
    EXPECT_FALSE(Shows(hudBadge));
    ASSERT_TRUE(Press("btnCloseShop").Ok());

    // A set unlocked by progress shows when it reaches the shop button, on the tabs of its kinds
    // but not on their owned side; buying a skin of it is seeing it.
    player->UnlockCurrentSkins();
    EXPECT_FALSE(Shows(hudBadge));
    Velloran::PopupComplete::OnSkinUnlockedInShop.Invoke();
    EXPECT_TRUE(Shows(hudBadge));
    EXPECT_TRUE(Shows(badgeOf("tab_cat")));
    EXPECT_TRUE(Shows(badgeOf("tab_branch")));
    EXPECT_TRUE(Shows(badgeOf("tab_theme")));
    EXPECT_FALSE(Shows(toggleBadge("tab_branch")));
    auto* theme = player->NextUnlockTheme();
    auto* branch = player->NextUnlockBranch();
    auto* cat = player->NextUnlockCat();
    theme->Buy();
    EXPECT_FALSE(Shows(badgeOf("tab_theme")));
    EXPECT_TRUE(Shows(hudBadge));
    branch->MarkAsSeen();
    cat->MarkAsSeen();
    EXPECT_FALSE(Shows(hudBadge));
    EXPECT_FALSE(Shows(badgeOf("tab_cat")));
}

TEST_F(InventoryTest, TheSwitchSlidesItsHighlightSwapsTheLabelsColoursAndThePanels) {
    StartAt(6);
    ASSERT_TRUE(Press("btnShop").Ok());
    ASSERT_TRUE(Press("tab_theme").Ok());
    auto* content = Object("tab_theme_content");
    auto* toggle = content->GetComponentInChildren<Velloran::ToggleShop>();
    ASSERT_NE(toggle, nullptr);
    auto* shopPanel = Child(content, "shopPanel");
    auto* invenPanel = Child(content, "invenPanel");
    const auto on = toggle->text1->GetColor(), off = toggle->text2->GetColor();
    ASSERT_NE(on, off);
    const float x = toggle->chosenImage->AnchoredPosition().x;
    ASSERT_NE(x, 0);
    auto expectView = [&](bool shop) {
        EXPECT_EQ(toggle->IsShopView(), shop);
        EXPECT_EQ(shopPanel->ActiveSelf(), shop);
        EXPECT_EQ(invenPanel->ActiveSelf(), !shop);
        EXPECT_FLOAT_EQ(toggle->chosenImage->AnchoredPosition().x, shop ? x : -x);
        EXPECT_FLOAT_EQ(toggle->chosenImage->transform().LocalScale().x, shop ? 1 : -1);
        EXPECT_EQ(toggle->text1->GetColor(), shop ? on : off);
        EXPECT_EQ(toggle->text2->GetColor(), shop ? off : on);
        EXPECT_EQ(Shell()["shop"]["view"], shop ? "shop" : "inventory");
    };
    expectView(true);
    int clicks = Count("sound", "id", "SFX_CLICK");
    ASSERT_TRUE(Press("btnToggleShop").Ok());
    expectView(false);
    EXPECT_EQ(Count("sound", "id", "SFX_CLICK"), clicks + 1);
    ASSERT_TRUE(Press("btnToggleShop").Ok());
    expectView(true);

    // A shop card of an owned skin opens the owned view; leaving the tab and coming back, the shop.
    Velloran::InventoryOpened().Invoke();
    expectView(false);
    ASSERT_TRUE(Press("tab_cat").Ok());
    ASSERT_TRUE(Press("tab_theme").Ok());
    expectView(true);
}

// The owned cats drawn offscreen: the cards' art at their places, and the cats of a row cut by the
// list's top edge drawn only inside the list.
TEST_F(InventoryTest, TheOwnedViewIsDrawnAndItsCatsStayInsideTheList) {
    auto made = engine::CreateBackend(engine::BackendKind::Offscreen, {});  // 540 x 960
    if (!made) GTEST_SKIP() << made.Error();
    auto backend = std::move(made.Value());
    for (std::size_t i : {1, 4}) Own(SkinType::Cat, i);
    StartAt(6);
    auto* panel = OpenInventory(SkinType::Cat);
    ASSERT_NE(panel, nullptr);
    harness->Seconds(0.5);
    auto screenOf = [](const engine::RectTransform& rect, engine::Vec2 local) {
        const engine::Canvas* canvas = nullptr;
        for (const engine::GameObject* p = &rect.gameObject(); p; p = p->Parent())
            if (auto* c = p->GetComponent<engine::Canvas>()) canvas = c;
        auto p = canvas->CanvasToScreen(rect.LocalToCanvas().Apply(local));
        return std::array<int, 2>{static_cast<int>(p.x), static_cast<int>(p.y)};
    };
    auto rgb = [](const engine::FramePixels& px, std::array<int, 2> p) {
        std::uint32_t v = px.At(p[0], p[1]);
        return std::array<int, 3>{int(v >> 24), int((v >> 16) & 0xff), int((v >> 8) & 0xff)};
    };
    // The worn default cat: the green tick of its "in use" label; the next cat's green use button.
    auto* worn = panel->ItemFor(Skin(SkinType::Cat, 0));
    auto* other = panel->ItemFor(Skin(SkinType::Cat, 1));
    engine::Canvas::LayoutAll();
    backend->Render();
    auto top = backend->Capture();
    ASSERT_EQ(top.Width, 540);
    auto* usedRect = worn->txtUsed->GetComponent<engine::RectTransform>();
    auto tick = rgb(top, screenOf(*usedRect, {-100, 12}));
    EXPECT_LT(tick[0], 120);
    EXPECT_GT(tick[1], 150) << tick[0] << " " << tick[1] << " " << tick[2];
    auto* useRect = other->btnUse->gameObject().GetComponent<engine::RectTransform>();
    auto button = rgb(top, screenOf(*useRect, {-100, 0}));
    EXPECT_GT(button[1], button[0] + 40);
    EXPECT_GT(button[1], button[2] + 40);
    // The card's stage, pale cream, left of the cat.
    auto stage = rgb(top, screenOf(*worn->rect.Get(), {-150, 60}));
    EXPECT_GT(stage[0], 235);
    EXPECT_GT(stage[1], 215);
    EXPECT_GT(stage[2], 190);

    // Scrolled so that the first row is cut by the list's top edge: above the edge (over the shop /
    // owned switch) the picture is the same with or without the cats.
    auto* scroll = panel->gameObject().GetComponentInChildren<engine::ScrollView>();
    scroll->SetScrollOffset(200);
    harness->Frames(2);
    engine::Canvas::LayoutAll();
    backend->Render();
    auto px = backend->Capture();
    auto* viewport = scroll->Viewport();
    auto topLeft = screenOf(*viewport, {viewport->RectMin().x, viewport->RectMax().y});
    auto topRight = screenOf(*viewport, {viewport->RectMax().x, viewport->RectMax().y});
    for (auto& w : panel->Items())
        if (auto* item = w.Get()) item->catView->SetVisible(false);
    harness->Frames(1);
    backend->Render();
    auto without = backend->Capture();
    int outside = 0, inside = 0;
    for (int y = std::max(topLeft[1] - 60, 0); y < topLeft[1] - 1; ++y)
        for (int x = topLeft[0]; x < topRight[0]; ++x)
            if (px.At(x, y) != without.At(x, y)) ++outside;
    for (int y = topLeft[1] + 2; y < topLeft[1] + 60; ++y)
        for (int x = topLeft[0]; x < topRight[0]; ++x)
            if (px.At(x, y) != without.At(x, y)) ++inside;
    EXPECT_EQ(outside, 0) << "cats drawn over the switch above the list";
    EXPECT_GT(inside, 200) << "the cut row's cats show inside the list";
}

}  // namespace
}  // namespace shell_test
