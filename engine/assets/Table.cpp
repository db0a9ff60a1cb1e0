/*
 * Reads typed tables from either a binary or a JSON form and writes the binary one. `Parse`
 * chooses the form by the leading magic bytes, and both parsers fill the same columns and rows, or
 * give a reason that `Parse` logs. Cells are held in wider types than some columns name: both
 * integer types as `int64_t`, both floating types as `double`. Parsing and `AddRow` keep each row
 * as long as the column list and each cell of its column's type, and `ToBinary` relies on that.
 */
#include "engine/assets/Table.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/assets/BinaryReader.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr char kMagic[8] = {'P', 'V', 'T', 'A', 'B', 'L', 'E', '1'};

struct TypeName {
    ColumnType type;
    std::string_view name;
};
// The order matters: `ParseJsonForm` finds a type's name at its number less one, so the first
// entry must be the type numbered 1.
constexpr TypeName kTypeNames[] = {
    {ColumnType::Int32, "int32"},   {ColumnType::Int64, "int64"}, {ColumnType::Float, "float"},
    {ColumnType::Double, "double"}, {ColumnType::Bool, "bool"},   {ColumnType::String, "string"},
};

std::optional<ColumnType> TypeFromName(std::string_view name) {
    for (const auto& entry : kTypeNames)
        if (entry.name == name) return entry.type;
    // A second spelling accepted on reading; error messages use "int32".
    if (name == "int") return ColumnType::Int32;
    return std::nullopt;
}

// Checked before a byte from the file is cast to `ColumnType`. Zero is refused, which is also what
// a read past the end yields.
bool ValidType(std::uint8_t type) {
    return type >= 1 && type <= static_cast<std::uint8_t>(ColumnType::String);
}

// The fewest bytes a cell of this type takes in the binary form (a string: its length).
std::size_t MinCellSize(ColumnType type) {
    // These widths must agree with what `ParseBinary` reads for each type, as they bound the row
    // count there. Columns of int32, bool and string need at least 4 + 1 + 4 = 9 bytes a row.
    switch (type) {
    case ColumnType::Int32:
    case ColumnType::Float:
    case ColumnType::String:
        return 4;
    case ColumnType::Int64:
    case ColumnType::Double:
        return 8;
    case ColumnType::Bool:
        return 1;
    }
    return 1;
}

// The match is on the held type without conversion, so a float column refuses an `int64_t` value
// and needs a `double`.
bool Matches(ColumnType type, const TableValue& value) {
    switch (type) {
    case ColumnType::Int32:
    case ColumnType::Int64:
        return std::holds_alternative<std::int64_t>(value);
    case ColumnType::Float:
    case ColumnType::Double:
        return std::holds_alternative<double>(value);
    case ColumnType::Bool:
        return std::holds_alternative<bool>(value);
    case ColumnType::String:
        return std::holds_alternative<std::string>(value);
    }
    return false;
}

} // namespace

std::optional<Table> Table::Parse(ByteSpan bytes, std::string_view name, std::string* error) {
    std::string reason;
    std::optional<Table> table;
    // The length is tested first so that `memcmp` stays inside the bytes. Anything without the
    // magic, an empty file included, is tried as JSON.
    if (bytes.size() >= sizeof(kMagic) && std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) == 0)
        table = ParseBinary(bytes.subspan(sizeof(kMagic)), reason);
    else
        table = ParseJsonForm(AsText(bytes), reason);
    if (!table) {
        std::string text = fmt::format("table {}: {}", name, reason);
        Log::Error("{}", text);
        if (error) *error = std::move(text);
    }
    return table;
}

std::optional<Table> Table::ParseBinary(ByteSpan bytes, std::string& reason) {
    BinaryReader reader(bytes);
    const std::uint32_t columnCount = reader.U32();
    // A column takes at least 3 bytes, two for the name length and one for the type, so 30
    // remaining bytes allow 10 columns. Refusing zero columns also keeps `minRowSize` above zero
    // for the division below.
    if (!reader.Ok() || columnCount == 0 || columnCount > kMaxColumns || columnCount > reader.Remaining() / 3) {
        reason = "the column count does not fit the file";
        return std::nullopt;
    }
    Table table;
    std::size_t minRowSize = 0;
    for (std::uint32_t i = 0; i < columnCount; ++i) {
        TableColumn column;
        column.name = reader.String(reader.U16());
        const std::uint8_t type = reader.U8();
        if (!reader.Ok() || !ValidType(type)) {
            reason = fmt::format("column {} is malformed", i);
            return std::nullopt;
        }
        column.type = static_cast<ColumnType>(type);
        minRowSize += MinCellSize(column.type);
        table.m_Columns.push_back(std::move(column));
    }
    const std::uint32_t rowCount = reader.U32();
    // Bounds the `reserve` below by the bytes present: with 9 bytes a row at least, 90 remaining
    // bytes allow 10 rows.
    if (!reader.Ok() || rowCount > reader.Remaining() / minRowSize) {
        reason = "the row count does not fit the file";
        return std::nullopt;
    }
    table.m_Rows.reserve(rowCount);
    for (std::uint32_t r = 0; r < rowCount; ++r) {
        std::vector<TableValue> row;
        row.reserve(columnCount);
        for (const auto& column : table.m_Columns) {
            switch (column.type) {
            case ColumnType::Int32:
                // The step through `int32_t` keeps the sign: 0xFFFFFFFF becomes -1, where widening
                // directly would give 4294967295.
                row.emplace_back(static_cast<std::int64_t>(static_cast<std::int32_t>(reader.U32())));
                break;
            case ColumnType::Int64:
                row.emplace_back(static_cast<std::int64_t>(reader.U64()));
                break;
            case ColumnType::Float:
                // The four bytes are taken as a float's bit pattern, not converted as a number;
                // widening to double is exact.
                row.emplace_back(static_cast<double>(std::bit_cast<float>(reader.U32())));
                break;
            case ColumnType::Double:
                row.emplace_back(std::bit_cast<double>(reader.U64()));
                break;
            case ColumnType::Bool:
                row.emplace_back(reader.U8() != 0);
                break;
            case ColumnType::String:
                row.emplace_back(reader.String(reader.U32()));
                break;
            }
        }
        // One check per row is enough, because failed reads yield zeros and empty strings. It is
        // still needed after the row count check, which counted only the length of each string and
        // not its characters.
        if (!reader.Ok()) {
            reason = fmt::format("row {} is truncated", r);
            return std::nullopt;
        }
        table.m_Rows.push_back(std::move(row));
    }
    // The rows must end exactly at the end of the bytes, so a wrong count that leaves data over is
    // refused.
    if (reader.Remaining() != 0) {
        reason = "bytes follow the last row";
        return std::nullopt;
    }
    return table;
}

std::optional<Table> Table::ParseJsonForm(std::string_view text, std::string& reason) {
    auto json = ParseJson(text);
    // The object test has to come first, since only an object can be indexed by key. A missing key
    // then gives null, which is not an array, so it fails the same check.
    if (!json || !json->is_object() || !(*json)["columns"].is_array() || !(*json)["rows"].is_array()) {
        reason = "neither the binary form nor a JSON table";
        return std::nullopt;
    }
    Table table;
    for (const auto& column : (*json)["columns"]) {
        // A missing key becomes a null pointer, so the one test below covers missing and wrongly
        // typed values alike.
        const Json* name = column.is_object() && column.contains("name") ? &column.at("name") : nullptr;
        const Json* typeName = column.is_object() && column.contains("type") ? &column.at("type") : nullptr;
        if (!name || !typeName || !name->is_string() || !typeName->is_string()) {
            reason = "a column needs a name and a type";
            return std::nullopt;
        }
        auto type = TypeFromName(typeName->get<std::string>());
        if (!type) {
            reason = fmt::format("unknown column type {}", typeName->get<std::string>());
            return std::nullopt;
        }
        table.m_Columns.push_back({name->get<std::string>(), *type});
    }
    std::size_t index = 0;
    for (const auto& row : (*json)["rows"]) {
        // Rows must be arrays with one cell per column, in column order; the indexing by `c` below
        // depends on it.
        if (!row.is_array() || row.size() != table.m_Columns.size()) {
            reason = fmt::format("row {} does not have {} cells", index, table.m_Columns.size());
            return std::nullopt;
        }
        std::vector<TableValue> cells;
        for (std::size_t c = 0; c < row.size(); ++c) {
            const Json& cell = row[c];
            switch (table.m_Columns[c].type) {
            case ColumnType::Int32:
            case ColumnType::Int64:
                // A cell is added only when its JSON type fits. An integer column refuses 3.0,
                // while a float column accepts 3 and stores it as a double.
                if (cell.is_number_integer()) cells.emplace_back(cell.get<std::int64_t>());
                break;
            case ColumnType::Float:
            case ColumnType::Double:
                if (cell.is_number()) cells.emplace_back(cell.get<double>());
                break;
            case ColumnType::Bool:
                if (cell.is_boolean()) cells.emplace_back(cell.get<bool>());
                break;
            case ColumnType::String:
                if (cell.is_string()) cells.emplace_back(cell.get<std::string>());
                break;
            }
            // A refused cell adds nothing, so the count falls behind: after the cell at `c` = 2
            // there must be 3. This one check serves all the cases above, and a null cell fails it
            // for each type.
            if (cells.size() != c + 1) {
                reason = fmt::format("row {}, column {} is not of type {}", index, table.m_Columns[c].name,
                                     kTypeNames[static_cast<int>(table.m_Columns[c].type) - 1].name);
                return std::nullopt;
            }
        }
        table.m_Rows.push_back(std::move(cells));
        ++index;
    }
    return table;
}

// The first column of that name, or -1. Test for -1 before passing the result on: as a `size_t` it
// becomes a huge index, for which the accessors' `at` throws.
int Table::ColumnIndex(std::string_view name) const {
    for (std::size_t i = 0; i < m_Columns.size(); ++i)
        if (m_Columns[i].name == name) return static_cast<int>(i);
    return -1;
}

// A row or column out of range throws `std::out_of_range`, here and in the accessors below, but a
// cell of another type quietly reads as 0.
std::int64_t Table::Int(std::size_t row, std::size_t column) const {
    const auto* value = std::get_if<std::int64_t>(&m_Rows.at(row).at(column));
    return value ? *value : 0;
}

// Accepts integer cells too. Those beyond 2^53 in magnitude may be rounded, as a double cannot
// hold each of them.
double Table::Number(std::size_t row, std::size_t column) const {
    const TableValue& cell = m_Rows.at(row).at(column);
    if (const auto* value = std::get_if<double>(&cell)) return *value;
    if (const auto* value = std::get_if<std::int64_t>(&cell)) return static_cast<double>(*value);
    return 0;
}

bool Table::Bool(std::size_t row, std::size_t column) const {
    const auto* value = std::get_if<bool>(&m_Rows.at(row).at(column));
    return value && *value;
}

const std::string& Table::Text(std::size_t row, std::size_t column) const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::string kEmpty;
    const auto* value = std::get_if<std::string>(&m_Rows.at(row).at(column));
    return value ? *value : kEmpty;
}

// Checks the whole row before adding it, so a refused row leaves the table as it was. `std::get`
// in `ToBinary` would throw on a cell of the wrong type.
bool Table::AddRow(std::vector<TableValue> row) {
    if (row.size() != m_Columns.size()) return false;
    for (std::size_t i = 0; i < row.size(); ++i)
        if (!Matches(m_Columns[i].type, row[i])) return false;
    m_Rows.push_back(std::move(row));
    return true;
}

// Writes the fields in the order `ParseBinary` reads them. One int32 column named "id" with one
// row takes 8 + 4 + 2 + 2 + 1 + 4 + 4 = 25 bytes.
Bytes Table::ToBinary() const {
    BinaryWriter writer;
    writer.Raw(AsBytes(std::string_view(kMagic, sizeof(kMagic))));
    writer.U32(static_cast<std::uint32_t>(m_Columns.size()));
    for (const auto& column : m_Columns) {
        writer.U16(static_cast<std::uint16_t>(column.name.size()));
        writer.Raw(AsBytes(column.name));
        writer.U8(static_cast<std::uint8_t>(column.type));
    }
    writer.U32(static_cast<std::uint32_t>(m_Rows.size()));
    for (const auto& row : m_Rows)
        for (std::size_t c = 0; c < row.size(); ++c) {
            const TableValue& cell = row[c];
            switch (m_Columns[c].type) {
            case ColumnType::Int32:
                // Keeps the low 32 bits, so -1 is written as 0xFFFFFFFF and reads back as -1.
                writer.U32(static_cast<std::uint32_t>(static_cast<std::int32_t>(std::get<std::int64_t>(cell))));
                break;
            case ColumnType::Int64:
                writer.U64(static_cast<std::uint64_t>(std::get<std::int64_t>(cell)));
                break;
            case ColumnType::Float:
                // Narrows to float before taking the bits. A number that was read from a float
                // column comes back unchanged, while one with more digits is rounded.
                writer.U32(std::bit_cast<std::uint32_t>(static_cast<float>(std::get<double>(cell))));
                break;
            case ColumnType::Double:
                writer.U64(std::bit_cast<std::uint64_t>(std::get<double>(cell)));
                break;
            case ColumnType::Bool:
                writer.U8(std::get<bool>(cell) ? 1 : 0);
                break;
            case ColumnType::String: {
                const auto& text = std::get<std::string>(cell);
                // The length goes first and counts bytes, not characters, because the reader takes
                // exactly that many.
                writer.U32(static_cast<std::uint32_t>(text.size()));
                writer.Raw(AsBytes(text));
                break;
            }
            }
        }
    return writer.Take();
}

} // namespace engine
