#pragma once
// A component installed from its installer package ("*.MSI" in the current
// directory): an older installation made without the installer is removed
// first, the package learns the component number and the situation through
// its properties, and its own verdict in "report.file" decides whether the
// installation stands or is removed again.
#include "plugins/compinst/Source/BaseComponent.h"

#include <memory>

// The package's verdict, read from "report.file".
struct InstallResult {
    int success = 0;
    int reboot = 0;
    win::WCHAR failureText[16384] = {};
};

class CBaseMSIComponent : public CBaseComponent {
public:
    static constexpr unsigned kNoPackage = 9999;

    CBaseMSIComponent() = default;
    ~CBaseMSIComponent() override;

    // 1 when a package was found.
    int Init() override;
    void Term() override;
    // 0 failed, 1 installed, 2 installed and a reboot is needed; a failure
    // text goes into `message`.
    int Install(int silent, void* reserved, win::WCHAR* message, int reservedFlags,
                const win::WCHAR* language) override;

    // The installer's result code; kNoPackage without a package.
    virtual unsigned InstallMsi(const win::WCHAR* commandLine, int force);
    // Always 1.
    virtual int SetMsiUiLevel(int silent);
    // The installer's result code of the removal.
    virtual unsigned RollbackMsi();
    // The first "CP0*.XML" of the current directory; empty when none.
    virtual CStr FindCpXml();
    // 0 failed, 1 succeeded, 2 succeeded and asks for a reboot.
    virtual int ReadInstallStatus(win::WCHAR* message);
    // Reads and deletes "report.file": 1 read (or no file), 0 format error.
    virtual int ReadReportFile();
    virtual int FileExists(const win::WCHAR* path);
    virtual int IsTrue(const win::WCHAR* text);
    // 1 when the package's Property table has it; the value (260
    // characters) goes to `value` when one is given.
    virtual int GetMsiProperty(const win::WCHAR* name, win::WCHAR* value);
    virtual int SetMsiProperty(const win::WCHAR* name, const win::WCHAR* value);
    virtual void SetMsiPath(const win::WCHAR* path);
    virtual void SetExtraProperties(const win::WCHAR* text) { extraProperties_ = text; }
    virtual void SetSkipInstall(int flag) { skip_ = flag; }
    // 0 no previous version, 1 same, 2 installed newer, 3 installed older.
    virtual int CheckPreviousVersion(int& legacyFound);
    // The legacy uninstaller's exit code; 0 when it cannot be started.
    virtual int RunLegacyUninstall();

    const win::WCHAR* GetMsiPath() const { return packagePath_; }
    const win::WCHAR* GetLegacyUninstaller() const { return legacyUninstaller_; }
    const InstallResult* GetInstallResult() const { return installResult_.get(); }

private:
    std::unique_ptr<InstallResult> installResult_;
    win::WCHAR packagePath_[520] = {};
    win::WCHAR legacyUninstaller_[CompInst::kMaxPath] = {};
    CStr extraProperties_;
    int skip_ = 0;
};
