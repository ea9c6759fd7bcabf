#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/platform/Backend.h"
#include "engine/render/Screen.h"

namespace meta_test {

// A phone's screen in pixels, named for the test's name.
struct Shape {
    const char* name;
    int width, height;
};

// A game scene fixture drawn by the offscreen backend on the phone shape of the test's parameter;
// skipped where no offscreen backend can be made.
template <class Base>
class PhoneLook : public Base, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        engine::BackendOptions options;
        options.Width = this->GetParam().width;
        options.Height = this->GetParam().height;
        auto made = engine::CreateBackend(engine::BackendKind::Offscreen, options);
        if (!made) GTEST_SKIP() << "offscreen backend unavailable here: " << made.Error();
        backend = std::move(made.Value());
        Base::SetUp();
    }
    void BeforeScene() override {
        Base::BeforeScene();
        engine::Screen::SetSize(this->GetParam().width, this->GetParam().height);
    }
    void TearDown() override {
        Base::TearDown();
        backend.reset();
    }
    std::unique_ptr<engine::Backend> backend;
};

}  // namespace meta_test
