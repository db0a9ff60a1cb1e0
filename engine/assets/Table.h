#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Bytes.h"

namespace engine {

/// The type of a table column; the number is stored in the binary form.
enum class ColumnType : std::uint8_t { Int32 = 1, Int64 = 2, Float = 3, Double = 4, Bool = 5, String = 6 };

struct TableColumn {
    std::string name;
    ColumnType type = ColumnType::String;
};

/// One cell: whole numbers of both widths as int64, both real types as double.
using TableValue = std::variant<std::int64_t, double, bool, std::string>;

/// A configuration table: rows of typed columns, read whole from its binary form or from JSON
/// ({"columns": [{"name": "Id", "type": "int32"}, ...], "rows": [[1, "a"], ...]}). Counts and lengths in the binary
/// form are checked against the bytes present before anything is allocated.
class Table {
public:
    static constexpr std::uint32_t kMaxColumns = 1024;

    Table() = default;
    explicit Table(std::vector<TableColumn> columns) : m_Columns(std::move(columns)) {}

    /// The binary form or JSON, told apart by the first bytes. None for a malformed table; the error names `name`, is
    /// logged and is also stored in `error` when given.
    static std::optional<Table> Parse(ByteSpan bytes, std::string_view name, std::string* error = nullptr);

    const std::vector<TableColumn>& Columns() const { return m_Columns; }
    /// -1 when there is no such column.
    int ColumnIndex(std::string_view name) const;
    std::size_t RowCount() const { return m_Rows.size(); }
    const std::vector<TableValue>& Row(std::size_t row) const { return m_Rows.at(row); }

    /// Typed reads. A cell of another type gives 0, false or an empty text; an index out of range throws
    /// `std::out_of_range`.
    std::int64_t Int(std::size_t row, std::size_t column) const;
    double Number(std::size_t row, std::size_t column) const;
    bool Bool(std::size_t row, std::size_t column) const;
    const std::string& Text(std::size_t row, std::size_t column) const;

    /// Appends a row; false when its length or a cell's type does not match the columns.
    bool AddRow(std::vector<TableValue> row);

    /// The binary form that `Parse` reads.
    Bytes ToBinary() const;

private:
    static std::optional<Table> ParseBinary(ByteSpan bytes, std::string& reason);
    static std::optional<Table> ParseJsonForm(std::string_view text, std::string& reason);

    std::vector<TableColumn> m_Columns;
    std::vector<std::vector<TableValue>> m_Rows;
};

} // namespace engine
