// The lessons of the first levels and the hint hand, on the game scene with its HUD: where the hand
// points, what the instruction says, which panel shows, and when the idle and out-of-moves hints
// come.
#include "tests/shell/GameSceneFixture.h"
#include "tests/support/PhoneLook.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Branch.h"
#include "core/GameHint.h"
#include "core/GameSpawner.h"
#include "core/HandPulse.h"
#include "core/LevelFiles.h"
#include "data/LevelData.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Backend.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "meta/CoinBar.h"
#include "sdk/ads/AdsManager.h"

namespace shell_test {
namespace {

using Velloran::GameHint;

class LessonTest : public GameSceneTest {
protected:
    int FirstLevel() const override { return firstLevel; }

    GameHint& Hint() { return *Mgr().Hint(); }
    Json HintState() { return State()["hint"]; }
    void Goto(int level) {
        (*engine::automation::Find("goto_level"))(Json{{"cmd", "goto_level"}, {"level", level}});
        harness->Seconds(1.1);
    }
    // What a player does who follows the hand: a tap where its finger points.
    void TapHand() {
        Json hand = HintState()["hand"];
        ASSERT_TRUE(hand["visible"].get<bool>());
        engine::Input::TapWorld(hand["x"].get<float>(), hand["y"].get<float>());
    }
    // The finger tip over a booster button: one unit above its middle, the tip below the hand's
    // position.
    engine::Vec3 TipOver(const char* button) {
        auto* o = engine::FindObject(button);
        EXPECT_NE(o, nullptr) << button;
        if (!o) return {};
        engine::Vec3 p = Velloran::UiWorldPoint(*o->GetComponent<engine::RectTransform>());
        return {p.x, p.y + 1 - GameHint::HAND_TIP_DROP * Hint().hand->transform().LossyScale().y, 0};
    }
    void ForgetEvents() {
        Drain();
        events.clear();
    }
    std::vector<Json> Tutorials() {
        Drain();
        std::vector<Json> out;
        for (auto& e : events)
            if (e.value("kind", "") == "tutorial") out.push_back({e["name"], e["event"]});
        return out;
    }
    std::vector<std::string> Hints() {
        Drain();
        std::vector<std::string> out;
        for (auto& e : events)
            if (e.value("kind", "") == "hint")
                out.push_back(e["name"].get<std::string>() + "/" + e["reason"].get<std::string>());
        return out;
    }
    // Every level of the series plays `rows` (one branch a row, inner cat first).
    void UseBoard(const std::vector<std::vector<int>>& rows, const Velloran::Mode* mode = nullptr) {
        Velloran::MapData map;
        for (int i = 0; i < 8; ++i) {
            Velloran::LevelData l;
            l.level = i;
            for (auto& row : rows) l.branches.push_back({row});
            if (mode) l.modes.push_back(*mode);
            map.maps.push_back(l);
        }
        Velloran::LevelFiles::Use(std::make_shared<const Velloran::MapData>(map), nullptr);
    }

    int firstLevel = 1;
};

// Level 1: a tap on branch 2 before branch 0 does nothing, branch 0 again does nothing once its
// cats are up, and only branch 1 ends the lesson. The hand, the words and the panel follow, and
// tapping where the hand points is what moves the lesson on.
TEST_F(LessonTest, LevelOneGuidesTheFirstMoveTapByTap) {
    auto& b = Velloran::GameSpawner::Branches();
    Json h = HintState();
    EXPECT_EQ(State()["flow"]["state"], "TUT1_1");
    EXPECT_TRUE(h["hand"]["visible"].get<bool>());
    EXPECT_NEAR(h["hand"]["x"].get<float>(), -1.5f, 1e-4);
    EXPECT_EQ(h["instruction"], Hint().localInstructions_[0]);
    EXPECT_TRUE(h["tutorialPanel"].is_null());
    EXPECT_FALSE(h["hinting"].get<bool>());

    Tap(2);
    EXPECT_EQ(State()["flow"]["state"], "TUT1_1");
    EXPECT_TRUE(State()["selected"].is_null());
    EXPECT_NEAR(HintState()["hand"]["x"].get<float>(), -1.5f, 1e-4);

    TapHand();
    h = HintState();
    EXPECT_EQ(State()["flow"]["state"], "TUT1_2");
    EXPECT_EQ(State()["selected"], 0);
    EXPECT_NEAR(h["hand"]["x"].get<float>(), 1.0f, 1e-4);
    EXPECT_NEAR(h["hand"]["y"].get<float>(), b[1]->transform().Position().y + 0.5f - 0.6f * 1.3f, 1e-3);
    EXPECT_EQ(h["instruction"], Hint().localInstructions_[1]);
    EXPECT_EQ(h["tutorialPanel"], "panelTut1");

    Tap(0);
    EXPECT_EQ(State()["flow"]["state"], "TUT1_2");
    EXPECT_EQ(State()["selected"], 0);
    EXPECT_EQ(Mgr().MoveCount(), 0);

    TapHand();
    h = HintState();
    EXPECT_EQ(State()["flow"]["state"], "NONE");
    EXPECT_EQ(Mgr().MoveCount(), 1);
    EXPECT_FALSE(h["hand"]["visible"].get<bool>());
    EXPECT_TRUE(h["instruction"].is_null());
    EXPECT_TRUE(h["tutorialPanel"].is_null());
    EXPECT_EQ(Tutorials(), (std::vector<Json>{{"tut_1", "begin"}, {"tut_1", "end"}}));
}

// Each step's hand comes after its delay, and a delayed hand never lands after the next step's.
TEST_F(LessonTest, TheHandWaitsItsDelayAndTheNextStepOverridesIt) {
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        (*engine::automation::Find("goto_level"))(Json{{"cmd", "goto_level"}, {"level", level}});
        harness->Seconds(0.5);
        EXPECT_FALSE(HintState()["hand"]["visible"].get<bool>());
        // The next step shows at once; the first step's pending hand must not take it back.
        Mgr().SetState(level == 1 ? Velloran::GameState::TUT1_2 : Velloran::GameState::TUT2_2);
        harness->Seconds(1.0);
        Json hand = HintState()["hand"];
        EXPECT_TRUE(hand["visible"].get<bool>());
        EXPECT_NEAR(hand["x"].get<float>(), level == 1 ? 1.0f : 0.75f, 1e-4);
        EXPECT_EQ(HintState()["tutorialPanel"], level == 1 ? "panelTut1" : "panelTut2");
    }
}

TEST_F(LessonTest, LevelTwoShowsItsInstructionAndPanel) {
    Goto(2);
    EXPECT_EQ(State()["flow"]["state"], "TUT2_1");
    EXPECT_NEAR(HintState()["hand"]["x"].get<float>(), -1.0f, 1e-4);
    EXPECT_EQ(HintState()["instruction"], Hint().localInstructions_[2]);
    TapHand();
    EXPECT_EQ(HintState()["tutorialPanel"], "panelTut2");
    EXPECT_NEAR(HintState()["hand"]["x"].get<float>(), 0.75f, 1e-4);
    TapHand();
    EXPECT_EQ(State()["flow"]["state"], "NONE");
    EXPECT_TRUE(HintState()["tutorialPanel"].is_null());
    EXPECT_EQ(Tutorials(), (std::vector<Json>{{"tut_1", "begin"}, {"tut_2", "begin"}, {"tut_2", "end"}}));
}

TEST_F(LessonTest, AnInstructionTheTextsDoNotHaveShowsNothing) {
    Goto(3);
    for (int index : {-1, 5, 99}) {
        Hint().ShowInstruction(index);
        EXPECT_TRUE(HintState()["instruction"].is_null()) << index;
    }
    Hint().localInstructions_.resize(2);
    Hint().ShowInstruction(2);
    EXPECT_TRUE(HintState()["instruction"].is_null());
    Hint().ShowInstruction(1);
    EXPECT_EQ(HintState()["instruction"], Hint().localInstructions_[1]);
}

TEST_F(LessonTest, NoIdleHintBelowLevelFour) {
    for (int level : {0, 1, 2, 3}) {
        SCOPED_TRACE(level);
        Goto(level);
        ForgetEvents();
        harness->Seconds(12);
        EXPECT_TRUE(Hints().empty());
        EXPECT_FALSE(HintState()["hinting"].get<bool>());
    }
}

// A full-screen ad stops the clock of idleness: on a phone the game does not run behind it, and a
// player closing the ad before level 4 must not find a hint already pointing.
TEST_F(LessonTest, NoIdleTimePassesBehindAFullScreenAd) {
    Goto(4);
    ForgetEvents();
    for (bool* opened : {&::AdsManager::OpenAdsOrInterstitialOpened, &::AdsManager::VideoOpened}) {
        *opened = true;
        harness->Seconds(12);
        *opened = false;
        EXPECT_TRUE(Hints().empty());
    }
    harness->Seconds(5.1);
    EXPECT_EQ(Hints(), (std::vector<std::string>{"booster_skip/idle"}));
}

// Level 4 teaches undo after the first move and never suggests the extra branch when idle; the
// idle hint that shows is not replaced while it shows.
TEST_F(LessonTest, LevelFourTeachesUndoAndItsIdleHintIsNeverTheExtraBranch) {
    ForgetEvents();
    Goto(4);
    EXPECT_EQ(Tutorials(), (std::vector<Json>{{"tut_4", "begin"}}));
    harness->Seconds(4.8);
    EXPECT_TRUE(Hints().empty());
    harness->Seconds(0.3);
    EXPECT_EQ(Hints(), (std::vector<std::string>{"booster_skip/idle"}));
    Json h = HintState();
    EXPECT_TRUE(h["hinting"].get<bool>());
    EXPECT_NEAR(h["hand"]["x"].get<float>(), TipOver("btnSkipBooster").x, 1e-3);
    EXPECT_NEAR(h["hand"]["y"].get<float>(), TipOver("btnSkipBooster").y, 1e-3);
    EXPECT_TRUE(h["instruction"].is_null());
    harness->Seconds(12);
    EXPECT_EQ(Hints().size(), 1u);

    // The first move hides the hint; the lesson then points at undo, its words under the board.
    Tap(0);
    Tap(3);
    h = HintState();
    EXPECT_TRUE(h["hinting"].get<bool>());
    EXPECT_NEAR(h["hand"]["x"].get<float>(), TipOver("btnUndoBooster").x, 1e-3);
    EXPECT_EQ(h["instruction"], Hint().localInstructions_[3]);
    auto* rect = Hint().txtInstruction->gameObject().GetComponent<engine::RectTransform>();
    EXPECT_EQ(rect->AnchoredPosition(), GameHint::BOOSTER_LESSON_INSTRUCTION);
    harness->Seconds(1);
    ASSERT_TRUE(engine::Input::PressButton("btnUndoBooster").Ok());
    h = HintState();
    EXPECT_FALSE(h["hinting"].get<bool>());
    EXPECT_TRUE(h["instruction"].is_null());
    EXPECT_NE(rect->AnchoredPosition(), GameHint::BOOSTER_LESSON_INSTRUCTION);
    EXPECT_EQ(Tutorials(), (std::vector<Json>{{"tut_4", "begin"}, {"tut_4", "end"}}));
}

TEST_F(LessonTest, LevelFiveTeachesTheExtraBranchHalfASecondIn) {
    ForgetEvents();
    (*engine::automation::Find("goto_level"))(Json{{"cmd", "goto_level"}, {"level", 5}});
    harness->Seconds(0.45);
    EXPECT_FALSE(HintState()["hinting"].get<bool>());
    EXPECT_TRUE(Tutorials().empty());
    harness->Seconds(0.1);
    Json h = HintState();
    EXPECT_TRUE(h["hinting"].get<bool>());
    EXPECT_NEAR(h["hand"]["x"].get<float>(), TipOver("btnBranchBooster").x, 1e-3);
    EXPECT_EQ(h["instruction"], Hint().localInstructions_[4]);
    EXPECT_EQ(Tutorials(), (std::vector<Json>{{"tut_5", "begin"}}));
    harness->Seconds(1);
    ASSERT_TRUE(engine::Input::PressButton("btnBranchBooster").Ok());
    EXPECT_FALSE(HintState()["hinting"].get<bool>());
    EXPECT_TRUE(HintState()["instruction"].is_null());
    EXPECT_EQ(Tutorials(), (std::vector<Json>{{"tut_5", "begin"}, {"tut_5", "end"}}));
}

// A level left before its lesson came does not bring that lesson onto the next one.
TEST_F(LessonTest, ALessonWaitingForItsMomentEndsWithItsLevel) {
    (*engine::automation::Find("goto_level"))(Json{{"cmd", "goto_level"}, {"level", 5}});
    harness->Seconds(0.2);
    Goto(6);
    Goto(4);
    Goto(7);
    Tap(0);
    Tap(3);
    harness->Seconds(0.5);
    EXPECT_FALSE(HintState()["hinting"].get<bool>());
    EXPECT_TRUE(HintState()["instruction"].is_null());
}

struct OutOfMoves {
    const char* name;
    int level;
    bool stuckByAMove;  // else stuck from the start, checked directly
    bool withItems;
    const char* hint;  // the hint event, "retry" for the popup
    const char* button;
};

// Out of moves: undo on level 4 with a move to take back, the extra branch from level 5 while
// unused, the item booster while items are left, else the retry popup a second later.
TEST_F(LessonTest, OutOfMovesHintsInOrder) {
    // A split is the only move after b0 -> b1; all full and mixed is stuck from the start.
    const std::vector<std::vector<int>> splitOnly{{0, 1, 1, 1}, {2, 1, -1, -1}, {0, 0, 0, -1}, {2, 2, 2, -1}};
    const std::vector<std::vector<int>> full{{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 0, 3, 2}};
    Velloran::Mode cage;
    cage.modeIndex = static_cast<int>(Velloran::GameMode::Cage);
    cage.items = {Velloran::ItemPos(0, 0)};
    cage.keys = {Velloran::ItemPos(1, 3)};
    for (const OutOfMoves& c : {
             OutOfMoves{"undo on level 4", 4, true, false, "booster_undo", "btnUndoBooster"},
             OutOfMoves{"extra branch on level 5", 5, true, false, "booster_branch", "btnBranchBooster"},
             OutOfMoves{"items on level 4", 4, false, true, "booster_item", "btnItemBooster"},
             OutOfMoves{"nothing left", 4, false, false, "retry", nullptr},
         }) {
        SCOPED_TRACE(c.name);
        UseBoard(c.stuckByAMove ? splitOnly : full, c.withItems ? &cage : nullptr);
        Goto(c.level);
        if (Velloran::GameHint* h = &Hint(); h->IsHinting()) h->HideHand();  // the level's own lesson
        ForgetEvents();
        if (c.stuckByAMove) {
            Tap(0);
            Tap(1);
            harness->Seconds(0.7);
        } else {
            Mgr().CheckHint();
        }
        ASSERT_TRUE(Mgr().IsOutOfMove());
        EXPECT_EQ(Hints(), (std::vector<std::string>{std::string(c.hint) + "/out_of_moves"}));
        if (c.button) {
            EXPECT_TRUE(HintState()["hinting"].get<bool>());
            EXPECT_NEAR(HintState()["hand"]["x"].get<float>(), TipOver(c.button).x, 1e-3);
            continue;
        }
        harness->Seconds(0.9);
        EXPECT_EQ(Count("popup", "name", "retry"), 0);
        harness->Seconds(0.2);
        EXPECT_EQ(Count("popup", "name", "retry"), 1);
    }
}

// The hand is mirrored on the right half of the screen.
TEST_F(LessonTest, TheHandIsMirroredForPositiveX) {
    for (float x : {-2.0f, 0.0f, 2.0f, -0.5f}) {
        Hint().ShowHandAt({x, 1, 0}, 0);
        EXPECT_EQ(Hint().hand->transform().LocalScale().x<0, x> 0) << x;
        EXPECT_NEAR(HintState()["hand"]["x"].get<float>(), x, 1e-4);
    }
}

// The pulse: in over 0.5 s, 4 s shown, out over 0.5 s, 3 s hidden, the 8 s cycle eased out and
// repeated; a new hint starts it over. The lesson panels' hands pulse the same way.
TEST_F(LessonTest, TheHintHandPulsesInAnEndlessEasedCycle) {
    Goto(3);
    auto expected = [](float t) {
        t = std::fmod(t, Velloran::HandPulse::CYCLE);
        float u = t / Velloran::HandPulse::CYCLE;
        float p = Velloran::HandPulse::CYCLE * (1 - (1 - u) * (1 - u));
        if (p < 0.5f) return p / 0.5f;
        if (p < 4.5f) return 1.0f;
        if (p < 5.0f) return 1 - (p - 4.5f) / 0.5f;
        return 0.0f;
    };
    auto alpha = [&] { return Hint().hand->GetColor().a; };
    // A frame (1/60 s) on the steepest part of a fade moves the alpha by about 0.067.
    constexpr float PULSE_TOLERANCE = 0.08f;
    Hint().ShowSkipBoosterHint();
    float t = 0;
    for (float step : {0.1f, 0.1f, 1.0f, 1.5f, 0.2f, 0.25f, 0.4f, 2.0f, 2.2f, 0.3f, 0.4f}) {
        harness->Seconds(step);
        t += step;
        EXPECT_NEAR(alpha(), expected(t), PULSE_TOLERANCE) << "at " << t;
    }
    EXPECT_TRUE(Hint().HandPulse().IsPlaying());
    Hint().HideHand();
    EXPECT_FALSE(Hint().HandPulse().IsPlaying());
    Hint().ShowUndoBoosterHint();
    harness->Seconds(0.1);
    EXPECT_NEAR(alpha(), expected(0.1f), PULSE_TOLERANCE);

    // The level-1 panel's hand.
    Goto(1);
    TapHand();
    auto* panelHand = Hint().panelTut1->GetComponentInChildren<engine::SkeletonAnimation>();
    ASSERT_NE(panelHand, nullptr);
    harness->Seconds(0.2);
    EXPECT_NEAR(panelHand->GetColor().a, expected(0.2f), PULSE_TOLERANCE);
    harness->Seconds(3.0);
    EXPECT_NEAR(panelHand->GetColor().a, expected(3.2f), PULSE_TOLERANCE);
}

// ---- how the lessons look (offscreen pictures, checked at known pixels) ----

struct Rgb {
    int r, g, b;
};

class LessonLook : public testing_support::PhoneLook<LessonTest> {
protected:
    engine::FramePixels Shoot(const std::string& name) {
        backend->Render();
        if (const char* dir = std::getenv("VELLORAN_SCREENSHOT_DIR")) {
            auto status = backend->SaveScreenshot(std::filesystem::path(dir) / ("lesson_" + name + ".png"));
            EXPECT_TRUE(status.Ok()) << status.Error();
        }
        return backend->Capture();
    }
    static Rgb At(const engine::FramePixels& f, engine::Vec2 p) {
        std::uint32_t c = f.At(static_cast<int>(p.x), static_cast<int>(p.y));
        return {static_cast<int>(c >> 24), static_cast<int>((c >> 16) & 255),
                static_cast<int>((c >> 8) & 255)};
    }
    static bool Near(Rgb a, Rgb b, int tolerance = 24) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }
    // A point inside the hint hand's index finger, on screen: up the finger from its tip.
    engine::Vec2 FingerPixel() {
        auto& t = Hint().hand->transform();
        engine::Vec3 tip = Hint().HandTip();
        // The finger points down and towards the screen's middle; the art's finger runs 0.67 units.
        float mirror = t.LocalScale().x < 0 ? -1.0f : 1.0f;
        float back = 0.45f * std::abs(t.LossyScale().y);
        return engine::Camera::Main()->WorldToScreenPoint(
            {tip.x + mirror * 0.342f * back, tip.y + 0.94f * back, 0});
    }
    // The screen rectangle of a UI element.
    static std::pair<engine::Vec2, engine::Vec2> Box(const engine::GameObject& o) {
        auto* rect = o.GetComponent<engine::RectTransform>();
        engine::Canvas* canvas = nullptr;
        for (const engine::GameObject* p = &o; p; p = p->Parent())
            if (auto* c = p->GetComponent<engine::Canvas>()) canvas = const_cast<engine::Canvas*>(c);
        canvas->Layout();
        auto m = rect->LocalToCanvas();
        engine::Vec2 a = canvas->CanvasToScreen(m.Apply(rect->RectMin()));
        engine::Vec2 b = canvas->CanvasToScreen(m.Apply(rect->RectMax()));
        return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
    }
    // Pixels of the instruction's rectangle in the text's dark brown: the words are drawn.
    static int InkIn(const engine::FramePixels& f, const engine::GameObject& text) {
        auto [lo, hi] = Box(text);
        int ink = 0;
        for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
            for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x)
                if (Near(At(f, {static_cast<float>(x), static_cast<float>(y)}), INK, 40)) ++ink;
        return ink;
    }
    void ExpectHandAndWords(const engine::FramePixels& f) {
        EXPECT_TRUE(Near(At(f, FingerPixel()), WHITE)) << "no hand at its finger";
        EXPECT_GT(InkIn(f, Hint().txtInstruction->gameObject()), 300) << "no words";
    }
    // The card's blank top left corner, under badge 1's row.
    void ExpectPanel(const engine::FramePixels& f, const engine::GameObject& panel) {
        auto [lo, hi] = Box(panel);
        engine::Vec2 blank{lo.x + (hi.x - lo.x) * 0.1f, lo.y + (hi.y - lo.y) * 0.25f};
        EXPECT_TRUE(Near(At(f, blank), CARD)) << panel.Name();
        // The hand over badge 2's side: its white somewhere in the panel's right half.
        int white = 0;
        for (float y = lo.y; y < hi.y; y += 2)
            for (float x = (lo.x + hi.x) / 2; x < hi.x; x += 2)
                if (Near(At(f, {x, y}), WHITE, 4)) ++white;
        EXPECT_GT(white, 20) << "no hand in " << panel.Name();
    }

    static constexpr Rgb WHITE{255, 255, 255};
    static constexpr Rgb CARD{255, 253, 246};
    static constexpr Rgb INK{64, 48, 46};
};

TEST_P(LessonLook, LevelOnePointsAtBothBranchesInTurn) {
    auto f = Shoot("level1_pick");
    ExpectHandAndWords(f);
    TapHand();
    harness->Seconds(1.0);
    f = Shoot("level1_move");
    ExpectHandAndWords(f);
    ExpectPanel(f, *Hint().panelTut1.Get());
}

TEST_P(LessonLook, LevelTwoShowsItsPanelWithTheHandOnTheRight) {
    Goto(2);
    TapHand();
    harness->Seconds(1.0);
    auto f = Shoot("level2_move");
    EXPECT_LT(Hint().hand->transform().LocalScale().x, 0);
    ExpectHandAndWords(f);
    ExpectPanel(f, *Hint().panelTut2.Get());
}

TEST_P(LessonLook, TheBoosterLessonsPointAtTheirButtons) {
    Goto(4);
    Tap(0);
    Tap(3);
    harness->Seconds(1.5);  // the pulse fully in
    auto f = Shoot("level4_undo");
    ExpectHandAndWords(f);
    // The words sit between the board and the buttons.
    auto [lo, hi] = Box(Hint().txtInstruction->gameObject());
    auto [blo, bhi] = Box(*engine::FindObject("btnUndoBooster"));
    EXPECT_LT(hi.y, blo.y);

    Goto(5);
    harness->Seconds(1.0);
    f = Shoot("level5_branch");
    ExpectHandAndWords(f);
    auto [clo, chi] = Box(*engine::FindObject("btnBranchBooster"));
    engine::Vec2 finger = FingerPixel();
    EXPECT_TRUE(finger.x > clo.x && finger.x < chi.x && finger.y > clo.y - 40 && finger.y < chi.y);
}

INSTANTIATE_TEST_SUITE_P(Phone, LessonLook, ::testing::Values(testing_support::PhoneShape{"9x16", 540, 960}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shell_test
