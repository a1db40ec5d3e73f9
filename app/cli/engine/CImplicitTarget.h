#pragma once
// The target kept between turns and the setting commands of a line. A
// stand-in until the console settings are built: it keeps the text and
// hands every line on unchanged.
#include "app/cli/show/CLIPrinter.h"

#include <string>

namespace VWDCML_PRIVATE {

class CImplicitTarget {
public:
    explicit CImplicitTarget(const CLIPrinter& printer) : printer_(printer) {}
    virtual ~CImplicitTarget() = default;

    void SetTarget(const std::string& text) { target_ = text; }
    const std::string& GetTarget() const { return target_; }
    // The line left to run after the target and setting commands it holds.
    std::string ApplyToCommandLine(const std::string& commandLine, bool* physicalView, bool* exitOnError);

private:
    CLIPrinter printer_;
    std::string target_;
};

} // namespace VWDCML_PRIVATE
