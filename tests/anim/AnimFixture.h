/*
 * Gives each skeleton test its own asset roots, an empty skeleton cache and a record of the error
 * lines logged while it runs. SetUp saves the global roots before replacing them, and TearDown
 * puts them back, so tests that run later are not affected.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/SkeletonData.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/render/Sprite.h"
#include "tests/support/Harness.h"

// Skeletons come from tests/data/anim (the "rig" fixture) unless a test points the asset root at
// the game's own assets. Error lines are collected so tests can check what was reported.
class AnimFixture : public ::testing::Test {
protected:
    void SetUp() override {
        _oldAssets = engine::Resources::AssetRoot();
        _oldContent = engine::Resources::ContentRoot();
        engine::Resources::SetAssetRoot(VELLORAN_TEST_DATA_DIR);
        engine::Resources::SetContentRoot(VELLORAN_BINARY_DIR "/content");
        // Cached skeletons could come from the previous root, so the cache is emptied whenever the
        // root changes.
        engine::SkeletonData::ClearCache();
        engine::Log::SetListener([this](engine::Log::Level level, std::string_view line) {
            if (level == engine::Log::Level::Error) Errors.emplace_back(line);
        });
    }
    void TearDown() override {
        // The listener captures this fixture and must be removed before the fixture is destroyed.
        engine::Log::SetListener(nullptr);
        engine::SkeletonData::ClearCache();
        engine::Resources::SetAssetRoot(_oldAssets);
        engine::Resources::SetContentRoot(_oldContent);
    }

    void UseGameAssets() {
        engine::Resources::SetAssetRoot(VELLORAN_SOURCE_DIR "/assets");
        engine::SkeletonData::ClearCache();
    }

    // Counts lines, not occurrences: a line holding the word twice adds one. The match is
    // case-sensitive.
    int ErrorsMentioning(const std::string& word) const {
        int n = 0;
        for (const auto& e : Errors)
            if (e.find(word) != std::string::npos) ++n;
        return n;
    }

    testing_support::Harness Frames;
    std::vector<std::string> Errors;

private:
    std::filesystem::path _oldAssets, _oldContent;
};
