#include "devicemodel/sysmod/StringSet.h"

namespace Interface::SysMod {

StringSet::StringSet(bool allowDuplicates) : allowDuplicates_(allowDuplicates) {}

StringSet::StringSet(const std::string& text, bool allowDuplicates)
    : allowDuplicates_(allowDuplicates) {
    AddFromText(text);
}

StringSet::~StringSet() = default;

void StringSet::Add(const std::string& text) {
    if (!allowDuplicates_ && Contains(text))
        return;
    elements_.PushBack(text);
}

void StringSet::AddFromText(const std::string& text) {
    if (text.empty())
        return;
    // Split at each separator; a text ending with one ends with an empty
    // element. Splitting the text itself (rather than a copy with a
    // separator appended) keeps a tail like "a*-" whole.
    const std::string separator = kSeparator;
    std::string::size_type position = 0;
    for (;;) {
        const std::string::size_type found = text.find(separator, position);
        if (found == std::string::npos)
            break;
        Add(text.substr(position, found - position));
        position = found + separator.size();
    }
    Add(text.substr(position));
}

bool StringSet::Contains(const std::string& text) const {
    for (const std::string& element : elements_)
        if (element == text)
            return true;
    return false;
}

} // namespace Interface::SysMod
