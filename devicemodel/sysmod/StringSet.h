#pragma once
// A small ordered collection of texts, optionally without repeats, that can
// also be carried as one text with the elements joined by "*-*".
#include <string>

#include "common/List.h"

namespace Interface::SysMod {

class StringSet {
public:
    static constexpr const char* kSeparator = "*-*";

    explicit StringSet(bool allowDuplicates);
    StringSet(const std::string& text, bool allowDuplicates);
    ~StringSet();

    void Add(const std::string& text);
    void AddFromText(const std::string& text);
    bool Contains(const std::string& text) const;

    const Common::list<std::string>& Elements() const { return elements_; }

private:
    Common::list<std::string> elements_;
    bool allowDuplicates_;
};

} // namespace Interface::SysMod
