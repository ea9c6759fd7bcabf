#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/Cat.h"
#include "core/ScreenShape.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "engine/render/Screen.h"
#include "items/ItemMgr.h"
#include "items/ItemTemplates.h"
#include "tests/support/Harness.h"

namespace Velloran::testing {

// The item objects of the game scene (item manager and pools, clear effect, countdown numbers)
// and loose cats to hang items on, at 1/60 s.
class ItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Preferences::OpenInMemory();
        engine::Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
        engine::Resources::SetContentRoot(VELLORAN_BINARY_DIR "/content");
        engine::Screen::SetSize(540, 960);
        ScreenShape::SetAspect(9.0f / 16.0f);
        engine::Random::Seed(99);
        engine::automation::SetRecording(true);
        BuildItemObjects();
        harness->Frames(1);
    }
    void TearDown() override {
        engine::automation::SetRecording(false);
        harness.reset();
        ScreenShape::SetAspect(9.0f / 16.0f);
    }

    // A cat spawned as on a branch of `capacity`, at a world position.
    Cat* MakeCat(int type = 0, engine::Vec3 at = {}, int capacity = 4) {
        auto* go = engine::GameObject::Create("TestCat");
        auto* cat = go->AddComponent<Cat>();
        cat->Spawn(type, at, capacity);
        return cat;
    }

    template <class T>
    T* Take(ItemType type) {
        return dynamic_cast<T*>(ItemMgr::Instance()->Get(static_cast<int>(type)));
    }

    int CountEvents(const std::string& name) {
        Drain();
        int n = 0;
        for (auto& e : events)
            if (e["kind"] == "game" && e.value("event", "") == name) ++n;
        return n;
    }
    int CountSounds(const std::string& id) {
        Drain();
        int n = 0;
        for (auto& e : events)
            if (e["kind"] == "sound" && e.value("id", "") == id) ++n;
        return n;
    }
    void Drain() {
        for (auto& e : engine::automation::TakeEvents()) events.push_back(e);
    }

    std::unique_ptr<testing_support::Harness> harness = std::make_unique<testing_support::Harness>();
    engine::automation::Json events = engine::automation::Json::array();
};

}  // namespace Velloran::testing
