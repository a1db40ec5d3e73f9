#pragma once
// The target of a command: the words before the command word resolved into
// devices of the live tree, the controllers admitted for the command and,
// for a changing command, the controllers whose configuration lock it took.
#include "app/cli/engine/StorageUTILS.h"
#include "app/cli/show/CLIPrinter.h"
#include "common/List.h"

#include <string>
#include <vector>

namespace VWDCML_PRIVATE {

using ControllerList = Common::list<Common::shared_ptr<Core::Device>>;

class CTarget {
public:
    explicit CTarget(const CLIPrinter& printer) : printer_(printer) {}
    virtual ~CTarget();
    CTarget(const CTarget&) = delete;
    CTarget& operator=(const CTarget&) = delete;

    // Resolves the target words of the line, starting from the seed entries;
    // answers whether devices were found. Quiet prints nothing (errors
    // still mark the command as failed); `lock` marks a changing command.
    bool ParseCommandLine(const std::string& commandLine, const TargetDeviceList& seed, bool quiet, bool lock,
                          const std::string& commandWord);
    // The steps ParseCommandLine runs after setting the line up.
    void Parse(const std::string& commandWord);
    // The line, the lock flag and an empty device list, as a parse begins.
    void Prepare(const std::string& commandLine, bool lock);

    void AppendDevices(TargetDeviceList& devices) const;
    const std::string& GetArraySelector() const { return arraySelector_; }
    void SetArraySelector(const std::string& selector) { arraySelector_ = selector; }
    TargetDeviceList& Devices() { return devices_; }
    CLIPrinter& Printer() { return printer_; }
    bool ControllerChecksPassed() const { return !firmwareUpgrade_ && !applicationUpgrade_ && !cacheProblem_; }
    // The controller selector ("slot=9") that named no controller of the
    // machine in the last parse; empty when it named one or was not the
    // reason nothing was found.
    const std::string& UndetectedSelector() const { return undetectedSelector_; }

    bool CheckWildcards(const std::vector<std::string>& words) const;
    bool CheckControllerSyntax(const std::vector<std::string>& words) const;

    // Controller selection and admission.
    bool ResolveControllers(const std::string& selector, const std::string& commandWord);
    void AdmitControllers(const Core::DeviceList& candidates, bool reread);
    bool CheckFirmwareNeedsUpgrade(const Core::DevicePtr& controller);
    bool CheckApplicationNeedsUpgrade(const Core::DevicePtr& controller);
    bool CheckCacheStatus(const Core::DevicePtr& controller);
    void WarnSurfaceAnalysisFirmware(const Core::DevicePtr& controller) const;
    void WarnRaid5WithoutCache(const Core::DevicePtr& controller) const;

    // The configuration locks of the admitted controllers.
    void AcquireControllerLocks();
    bool IsControllerLockedElsewhere(const Core::DevicePtr& device) const;
    void ReleaseControllerLocks();

private:
    void SplitTargetWords();
    void ParseArrayTarget();
    void ParseDeviceKind();
    void ReportSyntaxAt(const std::string& word);
    void PrintControllerSummaryAndRefusal(const Core::DevicePtr& controller, const std::string& text, bool wrap,
                                          const std::string& prefix);

    std::string arraySelector_;
    std::string controllerSelector_;
    std::string undetectedSelector_;
    std::vector<std::string> words_;
    TargetDeviceList devices_;
    ControllerList accepted_;
    // Only the holds this target took: one the process already had (the
    // browser's pages share it) is left alone.
    ControllerList locked_;
    std::string commandLine_;
    CLIPrinter printer_;
    bool lock_ = false;
    bool firmwareUpgrade_ = false;
    bool applicationUpgrade_ = false;
    bool cacheProblem_ = false;
};

} // namespace VWDCML_PRIVATE
