#pragma once
// The availability test of an operation on a device and its answer.
#include "common/SharedPtr.h"
#include "devicemodel/core/AttributeSource.h"
#include "devicemodel/core/Publishers.h"

namespace Core {

class Device;

// Available, or not with a reason ("ATTR_NAME_UNAVAILABLE_REASON"), an
// explanation ("ATTR_NAME_UNAVAILABLE_REASON_COMMENT") and advice
// ("ATTR_NAME_FIX_ADVICE") for the user.
class FilterReturn : public AttributePublisher, public AttributeSource {
public:
    // Available, no attributes.
    FilterReturn() = default;
    // Unavailable for the given reason.
    explicit FilterReturn(const char* reason);
    // Unavailable with the explanation and, when not null, the advice.
    FilterReturn(const char* reason, const char* comment, const char* advice = nullptr);
    FilterReturn(const FilterReturn& other) = default;
    FilterReturn& operator=(const FilterReturn& other) = default;
    ~FilterReturn() override = default;

    bool IsAvailable() const { return available_; }
    // True drops the reason (comment and advice stay); false sets the reason
    // to "ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN".
    void SetAvailable(bool available);
    void SetUnavailable(const char* reason);
    void SetUnavailableComment(const char* comment);
    void SetFixAdvice(const char* advice);

private:
    bool available_ = true;
};

class Filter {
public:
    virtual ~Filter() = default;
    // Callers go through Apply.
    FilterReturn Apply(const Common::shared_ptr<Device>& device) { return ApplyImpl(device); }
    virtual FilterReturn ApplyImpl(const Common::shared_ptr<Device>& device) = 0;
};

// Available everywhere.
class NullFilter : public Filter {
public:
    FilterReturn ApplyImpl(const Common::shared_ptr<Device>& device) override;
};

// A step of an availability test: while `answer` is still available, the
// filter's whole answer for `device` replaces it.
inline void ApplyWhileAvailable(FilterReturn& answer, Filter&& filter, const Common::shared_ptr<Device>& device)
{
    if (answer.IsAvailable())
        answer = filter.Apply(device);
}

} // namespace Core
