#pragma once
#include <string>

namespace Common {

// Reading side of the streams (web files, templates, report resources).
class InputStream {
public:
    virtual ~InputStream() = default;
    virtual bool IsOpen() const = 0;
    virtual bool AtEnd() const = 0;
    virtual void ReadChar(std::string& text) = 0;
    virtual void ReadLine(std::string& text) = 0;
    virtual void ReadAll(std::string& text) = 0;

    void CallReadAll(std::string& text) { ReadAll(text); }
};

} // namespace Common
