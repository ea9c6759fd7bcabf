/*
 * Puts the engine's global state (world, screen size, content root, sprite cache, log listener)
 * into a known condition before each test and resets it afterwards, so a derived fixture that
 * overrides SetUp or TearDown must call the base version too.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"

namespace render_test {

// A fresh world on a 540 x 960 screen, sprites from tests/data/render, error lines recorded.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Reset();
        engine::Screen::SetSize(540, 960);
        _oldContent = engine::Resources::ContentRoot();
        engine::Resources::SetContentRoot(VELLORAN_TEST_DATA_DIR "/render");
        // Cleared after the root changes, so no sprite cached under another root is reused.
        engine::Sprite::ClearCache();
        engine::Log::SetListener([this](engine::Log::Level level, std::string_view line) {
            if (level == engine::Log::Level::Error) Errors.emplace_back(line);
        });
    }
    void TearDown() override {
        // The listener holds this, so it is detached before the fixture is destroyed.
        engine::Log::SetListener({});
        engine::World::Reset();
        engine::Sprite::ClearCache();
        engine::Resources::SetContentRoot(_oldContent);
        engine::Screen::SetSize(engine::Screen::DEFAULT_WIDTH, engine::Screen::DEFAULT_HEIGHT);
    }

    std::vector<std::string> Errors;

private:
    std::filesystem::path _oldContent;
};

}  // namespace render_test
