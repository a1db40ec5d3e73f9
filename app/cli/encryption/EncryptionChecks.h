#pragma once
// The steps every encryption command repeats, each with its one message:
// the device checks, the text checks against an operation's limits, the
// lockout wait, and running an encryption operation with its arguments.
// Every check prints its refusal as an error and answers false; it answers
// true when the command may go on.
#include "app/cli/engine/StorageUTILS.h"
#include "app/cli/facade/CMFacade.h"
#include "app/cli/show/CLIPrinter.h"
#include "devicemodel/core/Device.h"

#include <string>
#include <utility>
#include <vector>

namespace Core {
class Capability;
}

namespace VWDCML_PRIVATE {

extern const char kEncryptionNotSupported[];
extern const char kTargetMustBeController[];
// The texts several encryption commands print alike.
extern const char kOnOffOptions[];
extern const char kEulaRefusal[];
extern const char kAlreadyInitialized[];
extern const char kEnableEncryptionFirst[];
extern const char kRecordTheMasterKey[];

// Element 0 of the command's targets; the interpreter runs a command only
// with at least one.
Core::DevicePtr FirstTarget(const TargetDeviceList& devices);

bool IsEncryptionSupported(const Core::DevicePtr& device);
// A crypto officer or a user is logged in from this process.
bool IsEncryptionLoggedIn(const Core::DevicePtr& device);
bool IsExpressLocalEncryption(const Core::DevicePtr& device);

bool CheckEncryptionSupported(const CLIPrinter& printer, const Core::DevicePtr& device);
bool CheckIsController(const CLIPrinter& printer, const Core::DevicePtr& device);
// Refuses a controller in HBA mode or with HBA mode pending.
bool CheckNotHbaMode(const CLIPrinter& printer, const Core::DevicePtr& device);
// The device offers the operation now; else the not-supported error with
// the device's reason.
bool CheckOperationOffered(const CLIPrinter& printer, const Core::DevicePtr& device, const std::string& operation);
// `prefix` + " must only contain ASCII characters." for a byte above 127.
bool CheckAsciiOnly(const CLIPrinter& printer, const std::string& text, const std::string& prefix);

using CapabilityPtr = Common::shared_ptr<Core::Capability>;

// The direct sub-capability describing `attributeName`, or empty.
CapabilityPtr FindParameterCapability(const CapabilityPtr& scope, const std::string& attributeName);
// The text's length in bytes against the minimum and maximum the parameter
// publishes; the messages name `word` in quotes. Checks the maximum only
// when `checkMaximum`.
bool CheckTextLength(const CLIPrinter& printer, const CapabilityPtr& parameter, const std::string& word,
                     const std::string& text, bool checkMaximum = true);

// The master key's length against every limit `scope` gives under its
// key-management choice for `keyManagement` ("on" local, "off" remote);
// stops at the first refusal.
bool CheckMasterKeyLimits(const CLIPrinter& printer, const CapabilityPtr& scope, const std::string& keyManagement,
                          const std::string& masterKey);

// "Please wait N minute(s) to try again." for a lockout of that many
// seconds, N rounded up; empty for an empty text.
std::string LockoutWaitText(const std::string& secondsText);

// Argument names with the texts they take; the texts are the command's own,
// not copied.
using OperationArguments = std::vector<std::pair<const char*, const std::string*>>;

// Runs the device's operation with the arguments (action "set", text
// values). The arguments are cleared before and after, so none rides along
// to a later run and no secret stays in the operation.
Core::OperationReturn RunEncryptionOperation(const Core::DevicePtr& device, const Core::DeviceOperationPtr& operation,
                                             const OperationArguments& arguments);
// Reads the device again (its cached answers first emptied), so the
// attributes read next are current.
void RefreshDevice(const Core::DevicePtr& device);
// Runs the operation, reports a failure with the facade's general error
// and reads the device again, whatever the outcome.
Core::OperationReturn RunReportAndRefresh(const CMFacade& facade, const Core::DevicePtr& device,
                                          const Core::DeviceOperationPtr& operation,
                                          const OperationArguments& arguments);

} // namespace VWDCML_PRIVATE
