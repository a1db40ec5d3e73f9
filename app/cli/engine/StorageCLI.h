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
    void Remove(bool spareOnly, bool quiet);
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
    // What a command word still without its handler prints.
    void ReportUnavailable(const std::string& commandWord);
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
