#pragma once
// The interpreter of one command turn: recognises the lines answered without
// a target (help, a bare autoconfig, version), splits the others into target
// words and parameters, checks their syntax, resolves and locks the target
// and calls the handler of the command word. Every handler is a member; it
// works on the turn's StorageUTILS and prints through its printer.
#include "app/cli/engine/CImplicitTarget.h"
#include "app/cli/engine/CTarget.h"
#include "app/cli/engine/StorageUTILS.h"
#include "app/cli/facade/CMFacade.h"
#include "app/cli/show/CLIPrinter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VWDCML_PRIVATE {

class StorageCLI {
public:
    // Without utilities the interpreter makes and owns its own.
    StorageCLI(const CLIPrinter& printer, StorageUTILS* utilities);
    virtual ~StorageCLI();
    StorageCLI(const StorageCLI&) = delete;
    StorageCLI& operator=(const StorageCLI&) = delete;

    // Runs one normalised line; `reportWritten` tells whether a report
    // command ran.
    void ProcessCommandLine(const std::string& line, bool* reportWritten);
    // Runs the line held in the utilities.
    void Dispatch(bool* reportWritten);

    std::string GetImplicitTargetText() const { return implicitTarget_.GetTarget(); }
    void SetImplicitTargetText(const std::string& text) { implicitTarget_.SetTargetText(text); }
    bool IsPhysicalView() const { return physicalView_; }
    void SetPhysicalView(bool physical) { physicalView_ = physical; }
    bool IsExitOnError() const { return exitOnError_; }
    void SetExitOnError(bool enabled) { exitOnError_ = enabled; }
    StorageUTILS& Utilities() { return *utilities_; }
    const std::string& ArraySelector() const { return arraySelector_; }

    // The command handlers.
    void Create();
    void Modify();
    void Heal();
    void Delete();
    void Add();
    void Remove(bool fromModify, bool forced);
    void AutoConfig();
    void SetCache();
    void ReenableCache();
    // The login command (`inlineMode` false), and the login other commands
    // run first so that user= and password= on their line log in.
    // `messageShown` is set when it printed an error or answered a query.
    // True when logged in, when nothing had to be done, or after a query.
    bool Login(bool inlineMode, bool& messageShown);
    // The encryption commands answer whether they reached their end without
    // a failure; what the turn reports comes from the printed errors.
    bool Logout();
    bool RecoverPassword();
    bool SetMasterKey();
    bool SetPassword();
    bool SetControllerPassword();
    bool RemoveControllerPassword();
    bool SetRecoveryParams();
    bool ClearEncryptionConfig();
    bool EnableEncryption();
    void Rekey();
    void Encode();
    // One target of encode: answers whether the device took it.
    bool EncodeTarget(const Core::DevicePtr& target, const std::string& operationName, const std::string& preserve);
    void RescanKeys();
    void SetMasterKeyCache();
    bool Import();
    void SplitMirror();
    void ShowMbr();
    void FixMbr();
    void ExpressLocalEncryption();
    void Flash();
    void Show();
    // The forms of show that have their own output (ShowCommand.cpp,
    // ShowConfig.cpp, ShowControllerReports.cpp).
    void ShowConfig(bool detail);
    void ShowSsdInfo();
    void ShowPdCtrlInfo();
    void ShowErasePattern(bool detail);
    // "show eula": the encryption licence agreement of the first target.
    void ShowEula();
    // The block shown after a master key was set: host, controller (the
    // device's own, or the one above it) and the key, masked.
    void PrintMasterKeyInfo(const Core::DevicePtr& device, const std::string& masterKey);
    void Diag();
    void Set();
    void Help();
    // The groups of the modify command, one per first parameter (the rows of
    // ModifyRoutingTable.cpp); each gets the name it was routed by and
    // whether "forced" was given.
    void ModifyDriveList(const std::string& firstName, bool forced);
    void ModifyControllerParameters(const std::string& firstName, bool forced);
    void ModifyControllerSwitches(const std::string& firstName, bool forced);
    void ModifySepZoning(const std::string& firstName, bool forced);
    void ModifySurfaceScan(const std::string& firstName, bool forced);
    void ModifyFailDrive(const std::string& firstName, bool forced);
    void ModifyCacheRatio(const std::string& firstName, bool forced);
    void ModifySpares(const std::string& firstName, bool forced);
    void ModifyLed(const std::string& firstName, bool forced);
    void ModifyLogicalDriveLabel(const std::string& firstName, bool forced);
    void ModifyDriveWriteCache(const std::string& firstName, bool forced);
    void ModifyLogicalDriveNumber(const std::string& firstName, bool forced);
    void ModifyRaidLevel(const std::string& firstName, bool forced);
    void ModifyLogicalDriveSize(const std::string& firstName, bool forced);
    void ModifyCaching(const std::string& firstName, bool forced);
    void ModifyStopErase(const std::string& firstName, bool forced);
    void ModifyEnableErasedDrive(const std::string& firstName, bool forced);
    void ModifyErase(const std::string& firstName, bool forced);
    void ModifyReenable(const std::string& firstName, bool forced);
    void ModifyNoBatteryWriteCache(const std::string& firstName, bool forced);
    // The no-battery write cache setting ("enable", "disable", "?") of one
    // controller, its accelerated logical drives kept as they are; answers
    // whether the controller took a change.
    bool ModifyNoBatteryWriteCache(const Core::DevicePtr& device, const std::string& value);
    void ModifyBootController(const std::string& firstName, bool forced);
    void ModifyBootVolume(const std::string& firstName, bool forced);
    void ModifyReadCache(const std::string& firstName, bool forced);
    void ModifyNewArray(const std::string& firstName, bool forced);
    void ModifyDriveRescan(const std::string& firstName, bool forced);
    void ModifyLogicalDriveRefresh(const std::string& firstName, bool forced);
    void ModifyConsolidateSpace(const std::string& firstName, bool forced);
    void ModifyCacheLunParameters(const std::string& firstName, bool forced);
    void ModifyEncryption(const std::string& firstName, bool forced);
    void ModifyInstantSecureErase(const std::string& firstName, bool forced);
    void ModifyUnlockVolumes(const std::string& firstName, bool forced);
    void ModifyControllerPasswordState(const std::string& firstName, bool forced);
    void ModifyFirmwareLock(const std::string& firstName, bool forced);
    void ModifySpareType(const std::string& firstName, bool forced);
    void ModifyLockup(const std::string& firstName, bool forced);
    void ModifyHbaMode(const std::string& firstName, bool forced);
    void ModifyRaidMode(const std::string& firstName, bool forced);
    void ModifyPortMode(const std::string& firstName, bool forced);
    void ModifyPowerMode(const std::string& firstName, bool forced);
    void ModifyClearConfigData(const std::string& firstName, bool forced);
    void ModifyVolatileEncryptionKeys(const std::string& firstName, bool forced);
    void ModifyVolatileKeyAction(const std::string& firstName, bool forced);
    void ModifyKeyManagerAuthentication(const std::string& firstName, bool forced);
    void ModifyReadPdCtrlInfo(const std::string& firstName, bool forced);
    void ModifyRebuildMode(const std::string& firstName, bool forced);
    void ModifyStartRebuild(const std::string& firstName, bool forced);
    void ModifyTail(const std::string& firstName, bool forced);
    // The boot changes behind two of the groups: make the controller the
    // boot controller unless it already is; set or clear a boot slot of the
    // target's controller ("primary", "secondary", "none").
    void ModifyBootController(const Core::DevicePtr& controller);
    void ModifyBootVolume(const Core::DevicePtr& target, const std::string& word);
    // Handlers that other handlers call after putting the values they need
    // into the parameter list. Spares: `fromModify` replaces the array's
    // spares, otherwise they are added to.
    void Spares(bool fromModify, bool forced);
    void ShrinkArray(bool forced);
    // A move retried as a replacement sets `replace`; `confirmed` skips the
    // exposure question already answered.
    void ModifyDrives(bool replace, bool forced, bool confirmed);
    void MigrateLogicalDrive(const Core::DevicePtr& logicalDrive, const std::string& newArray,
                             const std::string& drives, const std::string& driveType, bool forced);

    // A firmware image read whole into memory for the flash command
    // (app/cli/firmware/FileImage.h); it must outlive the operation that
    // sends it.
    class FileImage;

private:
    void SplitIntoWords();
    void WipeTurnTexts();
    bool CollectParameters();
    void PrintVersion();
    bool RunTargetedHandler(const std::string& commandWord);
    void ShowStatus();
    void ShowDevices();
    // Refreshes each controller entry not yet refreshed in this command.
    void RefreshControllerTargets();

    std::string arraySelector_;
    std::vector<std::string> words_;
    std::vector<std::string> targetWords_;
    std::vector<std::string> commandWords_;
    CMFacade facade_;
    CLIPrinter printer_;
    CTarget target_;
    CImplicitTarget implicitTarget_;
    StorageUTILS* utilities_;
    bool physicalView_ = false;
    bool exitOnError_ = false;
    bool ownsUtilities_ = false;
};

} // namespace VWDCML_PRIVATE
