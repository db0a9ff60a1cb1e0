// Opens arbitrary bytes as a bundle and, when that works, as a table too, and loads every asset: any input must give
// a result or an error, never a crash or an allocation beyond the input's size.
#include <cstddef>
#include <cstdint>

#include "engine/assets/Bundle.h"
#include "engine/assets/Table.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetConsole(false);
    engine::Bytes bytes(data, data + size);
    if (auto bundle = engine::Bundle::OpenMemory(bytes, "fuzz")) {
        for (const auto& entry : bundle->Entries()) {
            if (entry.offset + entry.size > size) __builtin_trap();
            bundle->LoadBytes(entry.name);
            engine::Json json;
            bundle->LoadJson(entry.name, json);
        }
    }
    if (auto table = engine::Table::Parse(bytes, "fuzz"))
        for (std::size_t row = 0; row < table->RowCount(); ++row)
            if (table->Row(row).size() != table->Columns().size()) __builtin_trap();
    return 0;
}
