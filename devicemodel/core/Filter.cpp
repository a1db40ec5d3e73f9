#include "devicemodel/core/Filter.h"

namespace Core {

FilterReturn::FilterReturn(const char* reason)
{
    SetUnavailable(reason);
}

FilterReturn::FilterReturn(const char* reason, const char* comment, const char* advice)
{
    SetUnavailable(reason);
    SetUnavailableComment(comment);
    if (advice != nullptr)
        SetFixAdvice(advice);
}

void FilterReturn::SetAvailable(bool available)
{
    available_ = available;
    if (available)
        RemoveAttribute("ATTR_NAME_UNAVAILABLE_REASON");
    else
        SetAttribute(NamedAttribute("ATTR_NAME_UNAVAILABLE_REASON", "ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN"));
}

void FilterReturn::SetUnavailable(const char* reason)
{
    available_ = false;
    SetAttribute(NamedAttribute("ATTR_NAME_UNAVAILABLE_REASON", reason));
}

void FilterReturn::SetUnavailableComment(const char* comment)
{
    SetAttribute(NamedAttribute("ATTR_NAME_UNAVAILABLE_REASON_COMMENT", comment));
}

void FilterReturn::SetFixAdvice(const char* advice)
{
    SetAttribute(NamedAttribute("ATTR_NAME_FIX_ADVICE", advice));
}

FilterReturn NullFilter::ApplyImpl(const Common::shared_ptr<Device>&)
{
    return FilterReturn();
}

} // namespace Core
