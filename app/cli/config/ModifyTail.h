#pragma once
// The modify parameters that change one attribute of the target and need
// nothing beyond the shared single-attribute change: one row per parameter.
#include <cstddef>

namespace VWDCML_PRIVATE {

struct ModifyTailRow {
    const char* parameter;
    const char* targetType;
    const char* wrongTargetMessage;
    const char* operation;
    const char* attribute;
};

extern const ModifyTailRow kModifyTailRows[];
extern const std::size_t kModifyTailRowCount;

} // namespace VWDCML_PRIVATE
