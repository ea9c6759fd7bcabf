#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/Backend.h"
#include "engine/render/Screen.h"

namespace testing_support {

// A phone's screen: a name for the test and its size in pixels.
struct PhoneShape {
    const char* name;
    int width, height;
};

// A game-scene fixture drawn on the offscreen backend at the parameter's shape: the backend is made
// before the scene (skipped where there is none) and dropped after it.
template <class Fixture>
class PhoneLook : public Fixture, public ::testing::WithParamInterface<PhoneShape> {
protected:
    void SetUp() override {
        engine::BackendOptions options;
        options.Width = this->GetParam().width;
        options.Height = this->GetParam().height;
        auto made = engine::CreateBackend(engine::BackendKind::Offscreen, options);
        if (!made) GTEST_SKIP() << "offscreen backend unavailable here: " << made.Error();
        backend = std::move(made.Value());
        Fixture::SetUp();
    }
    void BeforeScene() override {
        Fixture::BeforeScene();
        engine::Screen::SetSize(this->GetParam().width, this->GetParam().height);
    }
    void TearDown() override {
        Fixture::TearDown();
        backend.reset();
    }
    std::unique_ptr<engine::Backend> backend;
};

}  // namespace testing_support
