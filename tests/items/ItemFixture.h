#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/Cat.h"
#include "core/ScreenShape.h"
#include "engine/automation/Commands.h"
#include "engine/core/GameObject.h"
#include "items/ItemMgr.h"
#include "items/ItemTemplates.h"
#include "tests/support/BoardScene.h"
#include "tests/support/Harness.h"

namespace Velloran::testing {

// The item objects of the game scene (item manager and pools, clear effect, countdown numbers)
// and loose cats to hang items on, at 1/60 s.
class ItemTest : public ::testing::Test, public testing_support::EventLog {
protected:
    void SetUp() override {
        testing_support::OpenTestWorld(99);
        ScreenShape::SetAspect(9.0f / 16.0f);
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

    std::unique_ptr<testing_support::Harness> harness = std::make_unique<testing_support::Harness>();
};

}  // namespace Velloran::testing
