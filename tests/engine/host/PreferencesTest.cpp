/*
 * Checks that preferences set in memory reach a JSON file and come back with their types. Open
 * loads a file, the setters change memory, and Save writes it out; opening the same path again is
 * how the tests read back from disk. The store is static, so the fixture closes it before removing
 * its folder.
 */
#include "engine/host/Preferences.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Folder = std::filesystem::temp_directory_path() /
                   fmt::format("prefs-{}-{}", ::getpid(), ::testing::UnitTest::GetInstance()->random_seed());
        std::filesystem::create_directories(m_Folder);
        m_Path = (m_Folder / "prefs.json").string();
    }
    void TearDown() override {
        Preferences::Close();
        std::filesystem::remove_all(m_Folder);
    }
    std::string FileText() const {
        std::ifstream file(m_Path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::filesystem::path m_Folder;
    std::string m_Path;
};

TEST_F(PreferencesTest, ValuesSurviveASaveAndKeepTheirTypes) {
    Preferences::Open(m_Path);
    Preferences::SetInt("PlaySoundStatus", 1);
    Preferences::SetFloat("volume", 0.25f);
    Preferences::SetString("splash_quote_author", "Zoë «Ю» 文");
    EXPECT_TRUE(Preferences::Save());
    EXPECT_FALSE(Preferences::IsDirty());
    // No .tmp file is left beside the real one after a save.
    EXPECT_FALSE(std::filesystem::exists(m_Path + ".tmp"));

    Preferences::Open(m_Path);
    EXPECT_EQ(Preferences::GetInt("PlaySoundStatus"), 1);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Preferences::GetString("splash_quote_author"), "Zoë «Ю» 文");
    // A value of another type, or none, gives the fallback.
    EXPECT_EQ(Preferences::GetInt("splash_quote_author", 7), 7);
    EXPECT_EQ(Preferences::GetInt("volume", -1), -1);
    EXPECT_EQ(Preferences::GetString("missing", "none"), "none");

    Preferences::DeleteKey("volume");
    EXPECT_FALSE(Preferences::HasKey("volume"));
    Preferences::Save();
    EXPECT_EQ(FileText().find("volume"), std::string::npos);
    Preferences::DeleteAll();
    Preferences::Save();
    // Opened again, so the check sees what was saved, not what DeleteAll left in memory.
    Preferences::Open(m_Path);
    EXPECT_FALSE(Preferences::HasKey("PlaySoundStatus"));
}

TEST_F(PreferencesTest, ABrokenFileStartsEmptyAndIsReplacedWhole) {
    // The unnamed stream closes at the end of the statement, so the text is written out before
    // Open reads it.
    std::ofstream(m_Path) << "{\"a\": 1, \"nested\": {\"b\": 2}, \"list\": [1]}";
    Preferences::Open(m_Path);
    EXPECT_EQ(Preferences::GetInt("a"), 1);
    // Objects and lists are skipped; the plain value beside them is still read.
    EXPECT_FALSE(Preferences::HasKey("nested"));
    EXPECT_FALSE(Preferences::HasKey("list"));

    std::ofstream(m_Path) << "{\"a\": 1,";
    std::vector<std::string> errors;
    {
        // The capture lives only in this block, so the errors are copied out before it ends.
        pv::test::LogCapture log;
        Preferences::Open(m_Path);
        errors = log.errors;
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(m_Path), std::string::npos);
    EXPECT_FALSE(Preferences::HasKey("a"));
    // Nothing changed, so nothing is written over the broken file until something is set.
    Preferences::Save();
    EXPECT_EQ(FileText(), "{\"a\": 1,");
    Preferences::SetInt("b", 2);
    Preferences::Save();
    // Only the new key is there: nothing of the broken text is kept.
    EXPECT_EQ(FileText(), "{\n\t\"b\": 2\n}");
}

} // namespace
} // namespace engine
