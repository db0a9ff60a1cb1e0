/*
 * Checks that a Table comes back unchanged from its binary form, can be read from JSON, and is
 * refused when data and columns disagree. The binary tests encode the table from EveryType, and
 * the corruption test works out byte positions from its column names and cell types, so changing
 * that table moves those positions.
 */
#include "engine/assets/Table.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

class TableTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsole(false); }
    void TearDown() override { Log::SetConsole(true); }
};

Table EveryType() {
    Table table({{"Id", ColumnType::Int32},
                 {"Big", ColumnType::Int64},
                 {"Scale", ColumnType::Float},
                 {"Exact", ColumnType::Double},
                 {"On", ColumnType::Bool},
                 {"Text", ColumnType::String}});
    // 1 << 40 doesn't fit in 32 bits, so it would expose a narrowed Int64 column. 0.5 and -1.25
    // are exact as floats but 0.1 is not, so 0.1 shows that the Double column keeps full
    // precision.
    EXPECT_TRUE(table.AddRow({std::int64_t{-7}, std::int64_t{1} << 40, 0.5, 0.1, true, std::string("Grüße")}));
    EXPECT_TRUE(table.AddRow({std::int64_t{2}, std::int64_t{0}, -1.25, 3.0, false, std::string()}));
    return table;
}

TEST_F(TableTest, BinaryFormKeepsEveryType) {
    auto table = Table::Parse(EveryType().ToBinary(), "every");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->RowCount(), 2u);
    EXPECT_EQ(table->ColumnIndex("Text"), 5);
    EXPECT_EQ(table->ColumnIndex("Missing"), -1);
    EXPECT_EQ(table->Int(0, 0), -7);
    EXPECT_EQ(table->Int(0, 1), std::int64_t{1} << 40);
    EXPECT_EQ(table->Number(1, 2), -1.25);
    EXPECT_EQ(table->Number(0, 3), 0.1);
    EXPECT_TRUE(table->Bool(0, 4));
    EXPECT_EQ(table->Text(0, 5), "Grüße");
    EXPECT_EQ(table->Text(0, 0), "") << "a cell of another type reads empty";
    // Reading a cell as the wrong type gives an empty value, but a row past the end throws; with
    // two rows the last valid index is 1.
    EXPECT_THROW(table->Int(2, 0), std::out_of_range);
}

TEST_F(TableTest, JsonFormReadsAndChecksTypes) {
    constexpr std::string_view quotes =
        R"({"columns": [{"name": "Id", "type": "int32"}, {"name": "Author", "type": "string"},
        {"name": "Day", "type": "int"}], "rows": [[1, "quote_author_1", 0], [2, "quote_author_2", 3]]})";
    auto table = Table::Parse(AsBytes(quotes), "quotelist");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->RowCount(), 2u);
    EXPECT_EQ(table->Text(1, 1), "quote_author_2");
    EXPECT_EQ(table->Int(1, 2), 3);

    // In order: a string in an integer column, more cells than columns, an unknown type, a column
    // without a type, a top-level array and an empty document.
    const std::string_view broken[] = {
        R"({"columns": [{"name": "Id", "type": "int32"}], "rows": [["one"]]})",
        R"({"columns": [{"name": "Id", "type": "int32"}], "rows": [[1, 2]]})",
        R"({"columns": [{"name": "Id", "type": "decimal"}], "rows": []})",
        R"({"columns": [{"name": "int"}], "rows": [[1]]})",
        R"([1, 2])",
        "",
    };
    for (std::string_view text : broken) {
        std::string error;
        EXPECT_FALSE(Table::Parse(AsBytes(text), "language", &error)) << text;
        EXPECT_NE(error.find("language"), std::string::npos) << error;
    }
}

TEST_F(TableTest, CorruptBinaryTablesAreRefused) {
    const Bytes good = EveryType().ToBinary();
    // Magic 0-7, column count 8-11, then the columns; the row count sits after the last column.
    const std::size_t rowCountAt =
        8 + 4 + (2 + 2 + 1) + (2 + 3 + 1) + (2 + 5 + 1) + (2 + 5 + 1) + (2 + 2 + 1) + (2 + 4 + 1);
    auto patched = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        Bytes copy = good;
        std::copy(bytes.begin(), bytes.end(), copy.begin() + static_cast<std::ptrdiff_t>(at));
        return copy;
    };
    Bytes trailing = good;
    trailing.push_back(0);
    // The fourth case hits the length of the first row's text: from 51, skip 4 bytes of row count
    // and 4 + 8 + 4 + 8 + 1 for the five cells before it, giving 80. The last two are one byte
    // short and one byte long, so the input has to be used up exactly.
    const Bytes cases[] = {
        patched(8, {0xff, 0xff, 0xff, 0xff}),
        patched(8, {0, 0, 0, 0}),
        patched(rowCountAt, {0xff, 0xff, 0xff, 0x0f}),
        patched(rowCountAt + 4 + 4 + 8 + 4 + 8 + 1, {0xff, 0xff, 0xff, 0x7f}),
        Bytes(good.begin(), good.end() - 1),
        trailing,
    };
    for (const Bytes& bytes : cases) {
        std::string error;
        EXPECT_FALSE(Table::Parse(bytes, "tables/quotelist", &error));
        EXPECT_NE(error.find("tables/quotelist"), std::string::npos) << error;
    }
}

TEST_F(TableTest, RowsMustMatchTheColumns) {
    Table table({{"Id", ColumnType::String}, {"Day", ColumnType::Int32}});
    EXPECT_FALSE(table.AddRow({std::string("a")}));
    EXPECT_FALSE(table.AddRow({std::string("a"), 1.5}));
    EXPECT_TRUE(table.AddRow({std::string("a"), std::int64_t{1}}));
    // Neither refused row may be stored, even in part.
    EXPECT_EQ(table.RowCount(), 1u);
}

} // namespace
} // namespace engine
