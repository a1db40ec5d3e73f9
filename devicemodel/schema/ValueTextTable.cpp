#include "devicemodel/schema/ValueTextTable.h"

namespace Schema {

const char* FindCodeText(std::span<const CodeText> table, unsigned code, const char* fallback)
{
    for (const CodeText& row : table) {
        if (row.code == code)
            return row.text;
    }
    return fallback;
}

} // namespace Schema
