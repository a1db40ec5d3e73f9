#pragma once
// Wide texts of the plug-in as UTF-8 for the tests' comparisons.
#include "platform/Utf16.h"
#include "platform/WinTypes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace CompInstTest {

// "(none)" for a missing text.
inline std::string Narrow(const win::WCHAR* text)
{
    return text == nullptr ? "(none)" : win::Utf16ToUtf8(text);
}

inline std::u16string Wide(const std::string& text)
{
    return win::Utf8ToUtf16(text);
}

// A golden file of the tests' data folder, beside this file also when the
// binary runs outside ctest.
inline std::string Golden(const std::string& name)
{
    const char* source = std::getenv("VW_SOURCE_DIR");
    const std::filesystem::path folder = source != nullptr
                                             ? std::filesystem::path(source) / "plugins/compinst/Source/tests/data"
                                             : std::filesystem::path(__FILE__).parent_path() / "data";
    std::ifstream file(folder / name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// An environment variable set by a test and put back as it was.
class ScopedVariable {
public:
    explicit ScopedVariable(const char* name) : name_(name)
    {
        if (const char* value = std::getenv(name)) {
            saved_ = value;
        }
    }
    ~ScopedVariable() { Restore(); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

    void Set(const std::string& value) { ::setenv(name_, value.c_str(), 1); }
    void Restore()
    {
        if (saved_) {
            ::setenv(name_, saved_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

} // namespace CompInstTest
