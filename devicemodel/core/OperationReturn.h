#pragma once
// The result of an operation: an attribute set whose "ATTR_NAME_STATUS" says
// success or what went wrong, plus the detail attributes the operation adds.
#include "common/Convertible.h"
#include "devicemodel/core/AttributeSource.h"
#include "devicemodel/core/Publishers.h"

#include <string>

namespace Core {

class OperationReturn : public AttributePublisher, public AttributeSource, public Common::Convertible {
public:
    // Success.
    OperationReturn();
    // Any status text, the empty one included.
    explicit OperationReturn(const std::string& status);
    OperationReturn(const OperationReturn& other) = default;
    OperationReturn& operator=(const OperationReturn& other) = default;
    ~OperationReturn() override = default;

    // The status is exactly "ATTR_VALUE_STATUS_SUCCESS".
    bool IsSuccess() const;

    // Convertible gives results no text of their own.
    std::string ToString() const override { return std::string(); }
};

} // namespace Core
