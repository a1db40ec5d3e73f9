#pragma once
// A table of display texts keyed by string identifier, with numbered
// placeholders ("<0name>" ... "<9name>") filled on request.
#include "common/Map.h"

#include <string>

namespace VWDCOMMON {

class StringMapper {
public:
    using Entries = Common::map<std::string, std::string>;
    using const_iterator = Entries::const_iterator;

    virtual ~StringMapper() = default;

    // The text of the identifier, or the identifier itself when the table
    // has no row for it. An empty row gives the empty text.
    virtual std::string GetString(const std::string& identifier) const = 0;
    // GetString of the identifier with each placeholder replaced by its
    // argument; unused arguments are passed empty.
    virtual std::string FormatString(const std::string& identifier, const std::string& a0, const std::string& a1,
                                     const std::string& a2, const std::string& a3, const std::string& a4,
                                     const std::string& a5, const std::string& a6, const std::string& a7,
                                     const std::string& a8, const std::string& a9) const = 0;
    // The table's (identifier, text) entries in key order.
    virtual const_iterator begin() const = 0;
    virtual const_iterator end() const = 0;
};

} // namespace VWDCOMMON
