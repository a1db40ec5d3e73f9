#pragma once
// Root of the library's value classes: anything that may be asked for a text.
#include <string>

namespace Common {

class Convertible {
public:
    virtual ~Convertible() = default;
    // Most values have no text of their own; the few that do override this.
    virtual std::string ToString() const;
};

} // namespace Common
