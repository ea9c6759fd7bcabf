/*
 * Builds the boot scene in code, registers both scenes with the world and reports the shell's
 * state as JSON. RegisterShellScenes stores the builders, so it has to run before a scene is
 * loaded by index. BuildBootScene loads the shell's skeletons, creates the overlays and
 * singletons, then the visible objects, and last hands them to a Preload that is still inactive.
 * ShellStateJson changes nothing; it gathers what the popups, the HUD and the boot scene report at
 * that moment.
 */
#include "shell/ShellScenes.h"

#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "challenge/PopupChallengeReward.h"
#include "challenge/PopupChallengeWin.h"
#include "common/Enums.h"
#include "core/GameScene.h"
#include "core/Progress.h"
#include "data/BaseSkinSO.h"
#include "data/PlayerDataSO.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/PopupCongrats.h"
#include "meta/PopupFreeCoins.h"
#include "meta/PopupWin.h"
#include "sdk/analytics/KorvexFirebaseController.h"
#include "sdk/kernel/KernelObject.h"
#include "sdk/remote_config/FirebaseRemoteConfig.h"
#include "shell/AudioManager.h"
#include "shell/BoosterHud.h"
#include "shell/FadeScript.h"
#include "shell/GameHud.h"
#include "shell/IngameNotify.h"
#include "shell/LoadingTransition.h"
#include "shell/PopupManager.h"
#include "shell/PopupMgr.h"
#include "shell/Preload.h"
#include "shell/SDKManager.h"
#include "shell/SceneMgr.h"
#include "shell/UiKit.h"

namespace Velloran {
namespace {

using UiKit::Place;
using UiKit::TEXT_DARK;

// Empty means that Preload keeps its own default. It is read while the boot scene is being built,
// so a later change does not reach a Preload that already exists.
std::optional<double> g_minLoadingTime;
// Kept at namespace scope so the subscription outlasts RegisterShellScenes.
engine::Subscription g_sceneLoaded;

void BuildSceneMgr() {
    // HasInstance is asked because Instance could make a manager on demand, and that one would
    // have no overlay. The check also keeps a rebuilt boot scene from adding a second manager.
    if (SceneMgr::HasInstance()) return;
    // Created inactive and switched on at the end, so the manager has its overlay before it goes
    // live.
    auto* root = engine::GameObject::Create("SceneMgr", nullptr, false);
    UiKit::MakeCanvas(root, static_cast<int>(SortingLayer::Overlay), 1000);
    auto* filler = UiKit::Filler(&root->transform(), "blackFiller", {0, 0, 0, 0});
    // The filler covers the screen even while it is transparent, so it must let taps through until
    // ActivateScene turns this on.
    filler->RaycastTarget = false;
    root->AddComponent<SceneMgr>()->blackFiller = filler;
    root->SetActive(true);
}

void BuildLoadingTransition() {
    if (LoadingTransition::Instance()) return;
    auto* root = engine::GameObject::Create("LoadingTransition", nullptr, false);
    UiKit::MakeCanvas(root, static_cast<int>(SortingLayer::Overlay), LoadingTransition::SORTING_ORDER);
    auto* group = root->AddComponent<engine::CanvasGroup>();
    // The curtain's object is active from the start, so it is the zero alpha that keeps it unseen.
    group->Alpha = 0;
    auto* blocker = UiKit::Filler(&root->transform(), "graphicRaycaster", {0.05f, 0.04f, 0.08f, 0.92f});
    blocker->RaycastTarget = false;
    auto* curtain = root->AddComponent<LoadingTransition>();
    curtain->canvasGroup = group;
    curtain->graphicRaycaster = blocker;
    const char* captions[] = {"Loading...", "Just a moment..."};
    // The bound has to match the number of captions. Each design starts hidden and is handed to
    // the curtain through activeOnShows.
    for (int i = 0; i < 2; ++i) {
        auto* design = UiKit::StretchNode(&root->transform(), "Design" + std::to_string(i), false);
        UiKit::Label(&design->transform(), "Caption", captions[i], 80, {{0.5f, 0.5f}, {0, 0}, {1200, 200}});
        curtain->activeOnShows.emplace_back(design);
    }
    root->SetActive(true);
}

engine::SkeletonAnimation* Skeleton(const char* name, const char* skeleton, engine::Vec3 position,
                                    bool active) {
    auto* go = engine::GameObject::Create(name, nullptr, active);
    go->transform().SetLocalPosition(position);
    // The skeleton is looked up by the name it was registered under, so LoadShellSkeletons has to
    // run before this.
    auto* view = go->AddComponent<engine::SkeletonAnimation>(skeleton);
    view->SetLayer(static_cast<int>(SortingLayer::Game));
    return view;
}

}  // namespace

// Registers the skeletons that can be read and returns the first fault, or an empty string when
// there was none. A missing or broken entry does not stop the others: with two bad entries, both
// are logged, the first is returned and the remaining three are still registered.
std::string LoadShellSkeletons() {
    static const char* names[] = {"boot_logo", "boot_paws", "boot_box", "thanks", "challenge_reward"};
    constexpr const char* FILE_NAME = "shell_skeletons.json";
    std::string fault;
    auto note = [&fault](std::string line) {
        // Logged before the move below, which may leave the line empty.
        engine::Log::Error("The shell's animations are not usable: {}", line);
        if (fault.empty()) fault = std::move(line);
    };
    auto text = engine::Resources::LoadText("data/shell_skeletons");
    if (!text) {
        note(text.Error());
        return fault;
    }
    // With exceptions turned off, a syntax error gives a discarded value. That is not an object
    // either, so the one test below catches both bad syntax and a wrong top level, and the message
    // tells them apart.
    auto doc = nlohmann::json::parse(text.Value(), nullptr, false);
    if (!doc.is_object()) {
        note(fmt::format("{}: {}", FILE_NAME,
                         doc.is_discarded() ? "not valid JSON" : "the top level should be an object"));
        return fault;
    }
    for (const char* name : names) {
        auto it = doc.find(name);
        if (it == doc.end()) {
            note(fmt::format("{}: no skeleton \"{}\"", FILE_NAME, name));
            continue;
        }
        // Parse takes text, so the entry is written back out as a JSON string of its own.
        auto data = engine::SkeletonData::Parse(it->dump(), name);
        if (!data) {
            note(fmt::format("{}: {}", FILE_NAME, data.Error()));
            continue;
        }
        engine::SkeletonData::Register(name, data.Value());
    }
    return fault;
}

void BuildBootScene() {
    // Comes first because the logo, paws and box below use these skeletons. A fault does not stop
    // the build: it is passed to Preload, which shows it on the loading screen, and that needs the
    // rest of the scene.
    std::string skeletonFault = LoadShellSkeletons();
    engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    auto* bg = engine::GameObject::Create("Background")->AddComponent<engine::SpriteRenderer>();
    bg->SetSprite("boot/background");
    bg->SetLayer(static_cast<int>(SortingLayer::Default));
    bg->gameObject().AddComponent<CoverScreen>();

    BuildSceneMgr();
    BuildLoadingTransition();
    // Called for its effect: the manager exists from here on, and its Update can run the ad
    // cooldown.
    SDKManager::Instance();
    // The SDK starts on its own; nothing in the boot waits for it.
    BuildKernelObject();
    Korvex::FirebaseController::Instance();
    Korvex::FirebaseRemoteConfig::Instance();

    auto* logo = Skeleton("logo", "boot_logo", {0, 1.2f, 0}, true);
    auto* paws = Skeleton("paws", "boot_paws", {0, -4.6f, 0}, true);
    auto* box = Skeleton("box", "boot_box", {0, -2.6f, 0}, false);

    auto* canvasObject = engine::GameObject::Create("BootCanvas");
    UiKit::MakeCanvas(canvasObject, static_cast<int>(SortingLayer::UI), 0);
    auto* caption = UiKit::Label(&canvasObject->transform(), "txtLoading", "Loading...", 64,
                                 {{0.5f, 0}, {0, 320}, {1300, 260}}, TEXT_DARK);
    auto* skip = UiKit::MakeButton(&canvasObject->transform(), "btnSkip", "ui/button",
                                   {{1, 1}, {-230, -130}, {320, 124}}, "Skip");
    auto* fade = skip->gameObject().AddComponent<FadeScript>();
    fade->img = skip->gameObject().GetComponent<engine::Image>();
    fade->fromTo = {0.6f, 1.0f};

    // Inactive until its fields are filled. Preload looks up the logo, paws, box and button once
    // in Start and skips those that are null, so activating it earlier would lose their animations
    // and the skip handler.
    auto* bootObject = engine::GameObject::Create("Preload", nullptr, false);
    auto* preload = bootObject->AddComponent<Preload>();
    preload->logo = logo;
    preload->paws = paws;
    preload->box = box;
    preload->txtLoading = caption;
    preload->btnSkip = skip;
    preload->skeletonFault = std::move(skeletonFault);
    if (g_minLoadingTime) preload->minLoadingTime = static_cast<float>(*g_minLoadingTime);
    bootObject->SetActive(true);
}

void RegisterShellScenes() {
    // A hook through which the skin data can play the purchase sound without knowing the audio
    // manager.
    BaseSkinSO::PlayBuySound = [] {
        AudioManager::Instance()->PlaySound(AudioManager::SoundID::SFX_BUY_COINS,
                                            AudioManager::SoundType::SFX, false);
    };
    auto& world = engine::World::Get();
    world.RegisterScene(static_cast<int>(SceneIndexes::Preload), "Preload", [] { BuildBootScene(); });
    // The index must stay the one that Preload loads in the background. The builder makes the game
    // scene first and its HUD second.
    world.RegisterScene(static_cast<int>(SceneIndexes::Game), "Game", [] {
        BuildGameScene();
        BuildGameHud();
    });
    g_sceneLoaded = world.SceneLoaded.Subscribe([](int index) {
        engine::automation::Record("scene",
                                   {{"index", index}, {"name", engine::World::Get().ActiveScene().Name()}});
    });
}

namespace Boot {
void SetMinLoadingTime(double seconds) {
    // A negative time counts as 0: -1 is stored as 0, and the boot then waits for nothing but the
    // data and the scene.
    g_minLoadingTime = seconds < 0 ? 0 : seconds;
}
void ClearMinLoadingTime() {
    g_minLoadingTime.reset();
}
}  // namespace Boot

// Keys follow two patterns. "popup", "smallPopup" and "notice" are present in every answer and
// null when there is nothing to show, while the win, challenge and boot entries are left out when
// their object does not exist. A reader has to allow for both.
engine::automation::Json ShellStateJson() {
    using engine::automation::Json;
    Json s = Json::object();
    s["scene"] = engine::World::Get().ActiveScene().Name();
    auto* mgr = PopupMgr::Instance();
    // The lowest of three steps. The free-coins offer fills in only if this is null, while an open
    // PopupCongrats replaces whatever was found. With the shop as current popup and both others
    // open, the answer is "PopupCongrats".
    s["popup"] = mgr && mgr->CurrentPopup() ? Json(mgr->CurrentPopup()->Name()) : Json(nullptr);
    // The free-coins offer opens over the game on its own, after the shop.
    if (auto* freeCoins = FindPopupFreeCoins(); freeCoins && freeCoins->IsShown() && s["popup"].is_null())
        s["popup"] = "PopupFreeCoins";
    // The purchase popup shows over whatever is open.
    if (auto* congrats = PopupCongrats::Instance(); congrats && congrats->IsOpen())
        s["popup"] = "PopupCongrats";
    if (auto* win = PopupWin::Current())
        s["winPopup"] = {{"plain", win->IsPlain()},
                         {"progress", win->ShownProgress()},
                         {"bonusShown", win->BonusShown()},
                         {"nextShown", win->NextShown()}};
    if (auto* win = PopupChallengeWin::Current())
        s["challengePopup"] = {{"progress", win->ShownProgress()},
                               {"packageIndex", win->PackageIndex()},
                               {"nextShown", win->NextShown()}};
    if (auto* reward = PopupChallengeReward::Current())
        s["challengeReward"] = {{"entries", reward->Package().Rewards.size()},
                                {"nextShown", reward->NextShown()},
                                {"granted", reward->Granted()}};
    auto* small = FindSmallPopupManager();
    s["smallPopup"] =
        small && small->ActivePopup() ? Json(small->ActivePopup()->gameObject().Name()) : Json(nullptr);
    s["displayCoin"] = Progress::Player().DisplayCoin();
    auto* notice = IngameNotify::instance;
    // A missing notice and one that shows nothing both give an empty string, and so null.
    std::string shown = notice ? notice->Showing() : std::string();
    s["notice"] = shown.empty() ? Json(nullptr) : Json(shown);
    s["boosters"] = BoosterStateJson();
    s["shop"] = ShopStateJson();
    // Preload clears its slot when it is destroyed, so "boot" and "loadError" disappear once the
    // boot scene is gone.
    if (auto* boot = Preload::Current()) {
        s["boot"] = Preload::ToString(boot->GetState());
        s["loadError"] = boot->LoadError().empty() ? Json(nullptr) : Json(boot->LoadError());
    }
    return s;
}

}  // namespace Velloran
