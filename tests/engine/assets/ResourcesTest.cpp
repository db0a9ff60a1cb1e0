/*
 * Checks that Resources finds files under one folder by relative path and refuses paths that lead
 * out of it. SetUp builds a small tree with one file beside the packed folder, so that the paths
 * leading outside have something real to point at.
 */
#include "engine/assets/Resources.h"

#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        std::string pattern = (fs::temp_directory_path() / "pv-res-XXXXXX").string();
        base = mkdtemp(pattern.data());
        fs::create_directories(base / "packed" / "Sound");
        Put("packed/Sound/UI_Click_Button.ogg", "click");
        Put("packed/Sound/AMB_Forest.ogg", "forest");
        Put("packed/buildin_pic.json", "[]");
        Put("secret.txt", "outside");
    }
    void TearDown() override {
        fs::remove_all(base);
        Log::SetConsole(true);
    }
    void Put(const std::string& relative, std::string_view text) {
        ASSERT_TRUE(WriteFileAtomic(base / relative, AsBytes(text), false));
    }

    fs::path base;
};

TEST_F(ResourcesTest, PathsFindFilesWithOrWithoutExtension) {
    Resources resources(base / "packed");
    EXPECT_EQ(resources.LoadText("Sound/UI_Click_Button"), "click");
    EXPECT_EQ(resources.LoadText("Sound/UI_Click_Button.ogg"), "click");
    EXPECT_EQ(resources.LoadText("buildin_pic"), "[]");
    // Listings are sorted, keep the folder prefix, drop the extension and don't descend: the root
    // shows buildin_pic but nothing from Sound.
    EXPECT_EQ(resources.List("Sound"), (std::vector<std::string>{"Sound/AMB_Forest", "Sound/UI_Click_Button"}));
    EXPECT_EQ(resources.List(""), (std::vector<std::string>{"buildin_pic"}));
}

TEST_F(ResourcesTest, PathsCannotLeaveTheFolder) {
    Resources resources(base / "packed");
    // "../secret.txt" names a file that exists, so it is refused for its path and not for being
    // absent. The doubled slash would normally open the same file as a single one, so the spelling
    // itself is held to a strict form.
    for (std::string_view path :
         {"../secret", "../secret.txt", "/etc/hostname", "Sound//UI_Click_Button", "", "Sound/", "Sound/missing"}) {
        EXPECT_FALSE(resources.Locate(path)) << path;
        EXPECT_FALSE(resources.Load(path)) << path;
    }
    EXPECT_TRUE(resources.List("..").empty());
}

} // namespace
} // namespace engine
