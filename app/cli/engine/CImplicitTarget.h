#pragma once
// The target kept between turns and the setting displays of a line: "set
// target ", "clear target", "show target", "show view", "show exitonerror".
// Any other line that names no controller gets the kept target in front.
#include "app/cli/engine/CTarget.h"
#include "app/cli/show/CLIPrinter.h"

#include <string>

namespace VWDCML_PRIVATE {

class CImplicitTarget {
public:
    explicit CImplicitTarget(const CLIPrinter& printer) : target_(printer), printer_(printer) {}
    // A target set in this turn was resolved with its locks checked; taking
    // and giving them back reports one another process took meanwhile.
    virtual ~CImplicitTarget();
    CImplicitTarget(const CImplicitTarget&) = delete;
    CImplicitTarget& operator=(const CImplicitTarget&) = delete;

    void SetTargetText(const std::string& text) { text_ = text; }
    const std::string& GetTarget() const { return text_; }
    // The line left to run after the target commands and setting displays
    // it holds; empty when nothing is left.
    std::string ApplyToCommandLine(const std::string& commandLine, bool* physicalView, bool* exitOnError);

    bool SetTarget(const std::string& line);
    bool ClearTarget(const std::string& line);
    bool ShowTarget(const std::string& line) const;
    bool ShowView(const std::string& line, bool physicalView) const;
    bool ShowExitOnError(const std::string& line, bool exitOnError) const;

private:
    CTarget target_;
    CLIPrinter printer_;
    std::string text_;
};

// Whether the kept target goes in front of the line: it names no controller.
bool NeedsImplicitTarget(const std::string& line);

} // namespace VWDCML_PRIVATE
