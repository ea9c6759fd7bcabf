/*
 * Checks how asset names become paths under two separate roots, and how text is read from the
 * asset root, either directly or on a worker. The direct calls return a value or an error text,
 * while the asynchronous one hands its error handler an exception with the same text. The roots
 * are static, so the fixture sets them before each test and clears them after it.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "tests/support/Harness.h"

using engine::Resources;
using testing::HasSubstr;

namespace {

const std::filesystem::path FIXTURES = std::filesystem::path(VELLORAN_TEST_DATA_DIR) / "io";

class ResourcesTest : public testing::Test {
protected:
    void SetUp() override {
        Resources::SetAssetRoot(FIXTURES);
        // This folder need not exist, since the tests only build paths under it and read nothing
        // there.
        Resources::SetContentRoot("/content");
    }
    void TearDown() override {
        // Loads still running must end before the roots they were started with are cleared.
        engine::Tasks::WaitAll();
        Resources::SetAssetRoot({});
        Resources::SetContentRoot({});
    }
    testing_support::Harness harness;
};

}  // namespace

TEST_F(ResourcesTest, NamesMapToFilesUnderTheirRoot) {
    // ".json" is added only to a name without an extension. ContentPath differs in that the caller
    // passes the extension.
    EXPECT_EQ(Resources::TextPath("data/levels").Value(), FIXTURES / "data/levels.json");
    EXPECT_EQ(Resources::TextPath("anim/cat.json").Value(), FIXTURES / "anim/cat.json");
    EXPECT_EQ(Resources::TextPath("data/notes.txt").Value(), FIXTURES / "data/notes.txt");
    EXPECT_EQ(Resources::ContentPath("art/cat1", ".png").Value(),
              std::filesystem::path("/content/art/cat1.png"));
}

TEST_F(ResourcesTest, NamesThatLeaveTheRootAreRefused) {
    // The rule is stricter than staying inside the root: "data//levels", "./levels" and "data/.."
    // would all resolve within it and are still refused.
    for (const char* name : {"", "/etc/passwd", "../secret", "data/../../x", "data//levels", "./levels",
                             "data\\levels", "data/.."}) {
        auto path = Resources::TextPath(name);
        ASSERT_FALSE(path) << name;
        EXPECT_THAT(path.Error(), HasSubstr("Cannot load asset")) << name;
    }
}

TEST_F(ResourcesTest, LoadTextReadsOrNamesTheMissingAsset) {
    auto levels = Resources::LoadText("data/levels");
    ASSERT_TRUE(levels) << levels.Error();
    EXPECT_THAT(levels.Value(), HasSubstr("\"Levels\""));
    EXPECT_EQ(Resources::LoadText("data/notes.txt").Value(), "plain text\n");

    auto missing = Resources::LoadText("data/challenge_levels");
    ASSERT_FALSE(missing);
    EXPECT_THAT(missing.Error(), HasSubstr("\"data/challenge_levels\""));
    // The error has to give the file looked for as well as the name asked for, so a wrong
    // extension shows up.
    EXPECT_THAT(missing.Error(), HasSubstr("challenge_levels.json"));

    Resources::SetAssetRoot({});
    auto unset = Resources::LoadText("data/levels");
    ASSERT_FALSE(unset);
    EXPECT_THAT(unset.Error(), HasSubstr("no asset folder"));
}

TEST_F(ResourcesTest, LoadTextAsyncDeliversTextOrFailsWithTheSameMessage) {
    std::string text, error;
    Resources::LoadTextAsync("data/levels").Then([&](const std::string& t) { text = t; });
    Resources::LoadTextAsync("data/missing")
        .Then([](const std::string&) {},
              [&](std::exception_ptr e) {
                  try {
                      std::rethrow_exception(e);
                  } catch (const std::runtime_error& ex) {
                      error = ex.what();
                  }
              });
    // Both loads finish here, but their callbacks run only in the frame that follows.
    engine::Tasks::WaitAll();
    harness.Frames(1);
    EXPECT_EQ(text, Resources::LoadText("data/levels").Value());
    EXPECT_EQ(error, Resources::LoadText("data/missing").Error());
}
