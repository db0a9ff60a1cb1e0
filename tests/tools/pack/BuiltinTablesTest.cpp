// The quote and language tables that ship with the game, read as the game reads them: every quote names an author
// and a text that the language table translates into each language the game speaks.

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Table.h"
#include "engine/core/Files.h"
#include "tests/support/SourceTree.h"

namespace {

const char* const kLanguages[] = {"English", "ChineseSimplified", "ChineseTraditional",
                                  "German",  "Spanish",           "Portuguese",
                                  "French",  "Japanese",          "Korean",
                                  "Russian"};

// The source and its binary form, which must read the same.
engine::Table LoadTable(const std::string& name) {
    const auto path = pv::test::SourceDir() / "assets" / "tables" / (name + ".json");
    const auto bytes = engine::ReadFile(path);
    if (!bytes) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    auto table = engine::Table::Parse(*bytes, name);
    if (!table) {
        ADD_FAILURE() << name << " does not parse";
        return {};
    }
    auto binary = engine::Table::Parse(table->ToBinary(), name);
    EXPECT_TRUE(binary);
    if (binary) {
        EXPECT_EQ(binary->RowCount(), table->RowCount());
        for (std::size_t row = 0; row < table->RowCount(); ++row)
            EXPECT_EQ(binary->Row(row), table->Row(row));
    }
    return *table;
}

void ExpectColumn(const engine::Table& table, const std::string& name, engine::ColumnType type, int index) {
    ASSERT_EQ(table.ColumnIndex(name), index) << name;
    EXPECT_EQ(table.Columns()[std::size_t(index)].type, type) << name;
}

TEST(BuiltinTables, QuotesAreTranslatedIntoEveryLanguage) {
    const engine::Table quotes = LoadTable("quotelist");
    const engine::Table language = LoadTable("language");
    ASSERT_EQ(quotes.Columns().size(), 4u);
    ExpectColumn(quotes, "Id", engine::ColumnType::Int32, 0);
    ExpectColumn(quotes, "Author", engine::ColumnType::String, 1);
    ExpectColumn(quotes, "Content", engine::ColumnType::String, 2);
    ExpectColumn(quotes, "Day", engine::ColumnType::Int32, 3);
    ASSERT_EQ(language.Columns().size(), 11u);
    ExpectColumn(language, "Id", engine::ColumnType::String, 0);
    for (int i = 0; i < 10; ++i)
        ExpectColumn(language, kLanguages[i], engine::ColumnType::String, i + 1);

    std::set<std::string> keys;
    for (std::size_t row = 0; row < language.RowCount(); ++row) {
        EXPECT_TRUE(keys.insert(language.Text(row, 0)).second) << "twice: " << language.Text(row, 0);
        for (std::size_t column = 1; column <= 10; ++column)
            EXPECT_FALSE(language.Text(row, column).empty())
                << language.Text(row, 0) << " has no " << kLanguages[column - 1];
    }

    EXPECT_GE(quotes.RowCount(), 30u);
    std::set<std::int64_t> ids;
    std::size_t anyDay = 0;
    for (std::size_t row = 0; row < quotes.RowCount(); ++row) {
        EXPECT_GT(quotes.Int(row, 0), 0) << "an id of 0 means no quote";
        EXPECT_TRUE(ids.insert(quotes.Int(row, 0)).second) << "twice: " << quotes.Int(row, 0);
        EXPECT_TRUE(keys.count(quotes.Text(row, 1))) << quotes.Text(row, 1);
        EXPECT_TRUE(keys.count(quotes.Text(row, 2))) << quotes.Text(row, 2);
        if (quotes.Int(row, 3) <= 0) ++anyDay;
    }
    // The daily pick draws from the quotes of any day, never the one shown: it needs two at least.
    EXPECT_GE(anyDay, 2u);
}

} // namespace
