#pragma once
// The create command's work on its target: choose or build the array (from
// the named drives, or every unassigned drive), create the logical drive on
// it, then apply what only an existing drive can take: the SSD I/O path of
// the array, the array accelerator and volatile encryption keys. Risky
// choices are confirmed unless forced; what this command built is taken
// back when the logical drive cannot be made or a late question is declined.
#include "app/cli/engine/CPerformOp.h"
#include "app/cli/facade/CMFacade.h"

#include <optional>
#include <string>
#include <vector>

namespace VWDCML_PRIVATE {

// The create command's parameters as typed ("default" or empty where the
// user gave none). `drives` is the expanded drive list.
struct CreateParameterTexts {
    std::string raidLevel = "default";
    std::string parityGroupCount = "default";
    std::string stripSize = "default";
    std::string sectors = "default";
    std::string size = "default";
    // The size as typed, fraction included, for the refusal that names it;
    // `size` holds its whole megabytes. Empty: `size` is as typed.
    std::string sizeAsTyped;
    std::string arrayAccelerator = "default";
    std::string drives;
    std::string driveType;
    std::string parityInitializationMethod = "default";
    std::string ssdIoPath = "default";
    std::string plainTextVolume;
    std::string encryptionUser;
    std::string encryptionPassword;
    std::string overprovisioning;
    std::string volatileKeys;
    std::string logicalDriveLabel;
};

class CCreateOp : public CPerformOp {
public:
    CCreateOp(const CreateParameterTexts& texts, const CLIPrinter& printer);
    // The password is wiped here, whatever path the command took.
    ~CCreateOp() override;
    CCreateOp(const CCreateOp&) = delete;
    CCreateOp& operator=(const CCreateOp&) = delete;

    void SetForced(bool forced) { forced_ = forced; }

    // Does the whole create; never hands an operation back.
    bool Perform(Common::shared_ptr<Core::Device> device,
                 Common::shared_ptr<Core::DeviceOperation>& operation) override;

    // On a controller: replaces the target by the array the drives make up
    // or a new one built from them. False after printing why not.
    bool SelectTargetArray(Common::shared_ptr<Core::Device>& target);
    // Builds a new array of the unassigned drives of the list; empty when
    // none was made (the reason is printed).
    Common::shared_ptr<Core::Device> CreateArrayFromDrives(Common::shared_ptr<Core::Device> target,
                                                           const Core::DeviceList& drives);
    // Creates the logical drive on the array; `number` receives its drive
    // number. True when it was made and nothing failed in the command.
    bool CreateLogicalDrive(Common::shared_ptr<Core::Device> array, std::string& number);

private:
    void AnswerDrivesQuery(const Core::DevicePtr& controller) const;
    void ReportHbaMode(const Core::DevicePtr& controller) const;
    void ReportCreateArrayUnavailable(const Core::DevicePtr& controller) const;

    // Steps of CreateLogicalDrive (CreateLogicalDriveStep.cpp).
    bool CheckPlainTextVolume(const Core::DevicePtr& controller, ParameterList& parameters) const;
    bool CheckSsdIoPathText(const Core::DevicePtr& array) const;
    bool CheckArrayAcceleratorText() const;
    bool AddOverprovisioning(const Core::DevicePtr& array, const Core::DevicePtr& controller,
                             const Core::DeviceOperationPtr& operation, bool stopped) const;
    void WarnOnTruncatedLabel(const Core::DevicePtr& array, const Core::DeviceOperationPtr& operation) const;
    // `bound` as ArrayLetterShiftBound gave it before the creation.
    void WarnOnRenamedArrays(std::optional<unsigned long> bound, const std::string& newNumber) const;
    void ReportCreationFailure(const Core::DevicePtr& controller, const Core::OperationReturn& result) const;

    // Steps after the creation (CreateFollowUp.cpp).
    bool ApplySsdIoPath(const Core::DevicePtr& controller, const Core::DevicePtr& array);
    bool KeepDespiteFullStripe(const Core::DevicePtr& controller, const Core::DevicePtr& array,
                               const Core::DevicePtr& drive);
    void ApplyArrayAccelerator(const Core::DevicePtr& controller, const Core::DevicePtr& array,
                               const Core::DevicePtr& drive, bool pathChanged);
    void ApplyVolatileKeys(const Core::DevicePtr& controller, const Core::DevicePtr& given,
                           const Core::DevicePtr& drive);
    void SetVolatileKeys(const Core::DevicePtr& given, const Core::DevicePtr& drive);
    bool LogIn(const Core::DevicePtr& controller);
    // A logical drive kept although settings did not follow it: the command
    // failed in part, and says which drive it made and what it could not
    // store, so that a script does not create it again.
    void ReportSettingsNotStored(const Core::DevicePtr& drive);

    CreateParameterTexts texts_;
    CLIPrinter printer2_;
    CMFacade facade_;
    bool forced_ = false;
    // Whether this command built the array it works on: only such an array
    // is taken back.
    bool createdArray_ = false;
    // The creation warned that settings of its own did not follow the drive.
    bool settingsWarned_ = false;
    // A setting a step after the creation could not store, as typed
    // ("caching=disable"), with the attribute value that shows the drive
    // (or its array) holds it all the same: a failed save may come after
    // the change was taken. No attribute: only the step's failure counts.
    struct SettingNotStored {
        std::string typed;
        std::string attribute;
        std::string value;
        bool ofArray = false;
    };
    void AddVolatileKeysNotStored();
    std::vector<SettingNotStored> notStored_;
};

} // namespace VWDCML_PRIVATE
