/*
 * Reads and changes a store of named values kept in one sorted map. Look-ups go through FindConst
 * and hand out copies, so a result stays usable after the map changes; an absent name gives an
 * empty value, an empty text or false. Storing goes through the virtual SetAttribute, also when
 * merging another store, so an override sees those calls too.
 */
#include "devicemodel/core/AttributeSource.h"

namespace Core {

// Emptiness is judged by text: a map, or a list of at most one element, also reads as empty and is
// skipped unless `always` is set.
void AttributeSubscriber::SetAttributeUnlessEmpty(const NamedAttribute& attribute, bool always)
{
    if (always || !attribute.second.HasText({}))
        SetAttribute(attribute);
}

void AttributeSubscriber::SetOrRemove(const NamedAttribute& attribute, bool flag)
{
    if (flag)
        SetAttribute(attribute);
    else
        RemoveAttribute(attribute.first);
}

bool AttributeSource::SetAttribute(const NamedAttribute& attribute)
{
    attributes_.Replace(attribute);
    return true;
}

bool AttributeSource::RemoveAttribute(const std::string& name)
{
    return attributes_.Erase(name) != 0;
}

AttributeValue AttributeSource::GetAttribute(const std::string& name) const
{
    auto found = attributes_.FindConst(name);
    return found != attributes_.End() ? found->second : AttributeValue();
}

std::string AttributeSource::GetValueFor(const std::string& name) const
{
    auto found = attributes_.FindConst(name);
    return found != attributes_.End() ? found->second.ToString() : std::string();
}

bool AttributeSource::HasAttribute(const std::string& name) const
{
    return attributes_.FindConst(name) != attributes_.End();
}

bool AttributeSource::HasAttributeWithValue(const std::string& name, const std::string& text) const
{
    auto found = attributes_.FindConst(name);
    return found != attributes_.End() && found->second.HasText(text);
}

// The value is the name with ATTR_VALUE_ for ATTR_NAME_ (one character
// longer) and a suffix: what follows that stem must be exactly the suffix.
bool AttributeSource::HasStateSuffix(const std::string& name, const char* suffix) const
{
    auto found = attributes_.FindConst(name);
    if (found == attributes_.End())
        return false;
    std::string text = found->second.ToString();
    // For "ATTR_NAME_X" (11 characters) the stem is 12, the length of "ATTR_VALUE_X";
    // "ATTR_VALUE_X_TRUE" then leaves "_TRUE".
    std::size_t stem = name.size() + 1;
    // The size is tested first because compare throws when the start lies past the end.
    return text.size() >= stem && text.compare(stem, std::string::npos, suffix) == 0;
}

bool AttributeSource::IsAttributeTrue(const std::string& name) const
{
    return HasStateSuffix(name, "_TRUE");
}

bool AttributeSource::IsAttributeFalse(const std::string& name) const
{
    return HasStateSuffix(name, "_FALSE");
}

void AttributeSource::CopyAttributesFrom(const AttributeSource& other)
{
    if (&other == this)
        return;
    for (auto it = other.AttributesBegin(); it != other.AttributesEnd(); ++it)
        SetAttribute(*it);
}

void AttributeSource::ClearAttributes()
{
    attributes_.Clear();
}

} // namespace Core
