// Every template the game ships is packed by the build and builds without an error, with the game's classes.

#include "tests/support/PackedTemplates.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/support/SourceTree.h"

namespace pv::test {
namespace {

namespace fs = std::filesystem;

class PackedTemplatesTest : public engine::test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        UsePackedTemplates();
    }
    void TearDown() override {
        // The template source is shared by the whole process, so the packed one is taken out
        // before another test can see it.
        engine::Templates::SetSource({});
        CoreTest::TearDown();
    }
};

TEST_F(PackedTemplatesTest, EverySourceIsPackedAndBuilds) {
    const fs::path sources = SourceDir() / "assets/templates";
    int built = 0;
    for (const auto& entry : fs::recursive_directory_iterator(sources)) {
        if (entry.path().extension() != ".yaml") continue;
        // A source at a/B.yaml below the folder gives the name a/B, which locates the packed
        // a/B.json and is also what Instantiate takes.
        const std::string name = fs::relative(entry.path(), sources).replace_extension().generic_string();
        EXPECT_TRUE(fs::is_regular_file(PackedTemplateFolder() / (name + ".json"))) << name;
        // Emptied for each template, so that a message is reported against the one that caused it.
        errors.clear();
        engine::Object* object = engine::Templates::Instantiate(name);
        EXPECT_NE(object, nullptr) << name << ": " << ::testing::PrintToString(errors);
        EXPECT_TRUE(errors.empty()) << name << ": " << ::testing::PrintToString(errors);
        if (object) engine::DestroyImmediate(object);
        ++built;
    }
    // A missing folder already throws in the iterator above; this catches one without templates,
    // where the loop would pass having checked nothing.
    EXPECT_GT(built, 0) << "no template under " << sources;
}

} // namespace
} // namespace pv::test
