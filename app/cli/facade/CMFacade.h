#pragma once
// The command line's facade onto the device model: a small value object
// made from the printer of whatever uses it. Its stateful part is the one
// report of a failed device operation.
#include "app/cli/engine/CommandUtilities.h"
#include "app/cli/show/CLIPrinter.h"
#include "devicemodel/core/Device.h"

#include <string>
#include <vector>

namespace Core {
class Capability;
class DeviceOperation;
class OperationReturn;
} // namespace Core

namespace VWDCML_PRIVATE {

class CMFacade {
public:
    explicit CMFacade(const CLIPrinter& printer) : printer_(printer) {}
    virtual ~CMFacade() = default;
    CMFacade(const CMFacade&) = default;
    CMFacade& operator=(const CMFacade&) = default;

    // Prints the general failure error when the result is no success, and
    // the reason the machine gave for refusing the change when it gave one;
    // the result's own reason and status stay unprinted. Callers that must
    // know the outcome test IsSuccess themselves.
    void CheckOperationReturn(const Core::OperationReturn& result) const;

    const CLIPrinter& Printer() const { return printer_; }

    using CapabilityPtr = Common::shared_ptr<Core::Capability>;
    using OperationPtr = Common::shared_ptr<Core::DeviceOperation>;

    // Device questions (FacadeDeviceQueries.cpp).
    // The device's type is exactly `type`; false for a device without one.
    static bool IsDeviceOfType(Core::DevicePtr device, const std::string& type);
    // The first regular physical drive at or below the device has a port.
    static bool FindDriveWithPort(Core::DevicePtr device);
    // Both have an interface, and the same one.
    static bool HaveSameInterface(Core::DevicePtr device, Core::DevicePtr other);
    // The operation's parameter for `name` on the device offers `value`.
    static bool OperationAllowsValue(Core::DevicePtr device, OperationPtr operation, const std::string& name,
                                     const std::string& value);

    // The two vocabularies (FacadeValueMaps.cpp); an unknown input comes
    // back unchanged.
    static std::string AttributeNameToCLIParameter(const std::string& identifier);
    static std::string CLIValueToAttributeValue(const std::string& attributeName, const std::string& typed);

    // Option lists and value selection (FacadeOptionLists.cpp).
    // "\nAvailable options are:", the option lines of the parameter's
    // layout, "\n"; the no-options line without a capability. `raidText` and
    // `parityGroupText` are the values already chosen in the command (strip
    // sizes show full stripes with them).
    static std::string FormatParameterOption(CapabilityPtr capability, const std::string& attributeName,
                                             Core::DevicePtr device, const std::string& raidText,
                                             const std::string& parityGroupText, bool driveNames);
    // The instance the value selects ("default", "current", "max", "min",
    // "maxmbr", a size in MiB, a read/write ratio, an attribute value), or
    // empty.
    static void GetParameterRange(CapabilityPtr& result, CapabilityPtr capability, const std::string& attributeName,
                                  const std::string& value);
    // A count typed as a plain number between the parameter's minimum and
    // maximum (a caching pair's command limits); the number itself is the
    // argument.
    static bool IsCountParameter(const CapabilityPtr& capability);

    // Parameter resolution (FacadeParameterQuery.cpp).
    // Rewrites every value of the list into the attribute value the
    // operation takes on the device, answers one "?" query, and prints the
    // refusals. False when the command must stop; a "?" stays in the list.
    // `typedTexts` holds, by attribute name, what the user typed where the
    // caller shortened a value before resolution: a refusal names that.
    bool AnswerParameterQuery(Core::DevicePtr device, const std::string& operationName, ParameterList& parameters,
                              const ParameterList& typedTexts = ParameterList()) const;
    // The direct sub-capability of `scope` that describes the parameter
    // `attributeName`; empty when there is none.
    static CapabilityPtr FindParameterClass(const CapabilityPtr& scope, const std::string& attributeName);
    static std::string GetAvailableOptionsText(Core::DevicePtr device, OperationPtr operation,
                                               const std::string& attributeName);
    static bool CapabilityHasInstanceWith(CapabilityPtr capability, const std::string& attributeName,
                                          const std::string& value);

    // Array, capacity and option helpers (FacadeArrayHelpers.cpp,
    // FacadeParameterChecks.cpp).
    // Marks the controller's present ratio in a "cacheratio" option list.
    static void MarkCurrentCacheRatio(std::string& text, Core::DevicePtr controller);
    // Data drives of an array; -1 for anything else.
    static long long CountArrayDataDrives(Core::DevicePtr device);
    static std::string GetArrayDriveInterface(Core::DevicePtr device);
    static bool AllArrayLogicalDrivesOk(Core::DevicePtr device);
    static int CountArrayLogicalDrives(Core::DevicePtr device);
    // "   physicaldrive ...\n" for each drive the capability lists by id.
    static std::string GetDriveListText(Core::DevicePtr device, CapabilityPtr capability);
    static bool CapabilityOffersDeviceId(Core::DevicePtr device, OperationPtr operation, const std::string& uniqueId);
    // Rapid parity initialisation needs a parity RAID level in the list.
    static bool RapidParityInitAllowed(const std::string& method, const ParameterList& parameters);
    // Checks a typed number against the range of a parameter that exists
    // only under `selectorName` = `selectorValue`; an empty value becomes the
    // minimum. False when a message was printed.
    bool CheckNumericParameterRange(Core::DevicePtr device, const std::string& operationName,
                                    const std::string& attributeName, std::string& value,
                                    const std::string& parameterWord, const std::string& selectorName,
                                    const std::string& selectorValue) const;
    // The full stripe in KiB; `fullStripe` (blocks) is set for the levels
    // the rule knows and kept for the others.
    static std::string ComputeFullStripeSize(const std::string& raidLevel, unsigned long long& fullStripe,
                                             unsigned long long strip, unsigned long long driveCount, int parityGroups);
    // "1I:1:3" of the controller's drive with that id; empty when none.
    static std::string GetPhysicalDriveNameById(Core::DevicePtr device, const std::string& uniqueId);
    static bool HasNonAsciiCharacter(const std::string& text);
    static std::string OneBasedNumberText(const std::string& text);
    static std::string OneLessNumberText(const std::string& text);
    // "\"param=value\" is not a valid option for <device name>"
    static std::string GetInvalidOptionText(Core::DevicePtr device, const std::string& attributeName,
                                            const std::string& value);
    // The "drivetype" parameter: answers "?" or checks the typed type
    // against the drives below the controller. False when it printed.
    bool AnswerDriveTypeQuery(Core::DevicePtr controller, const std::string& typed, bool unassignedOnly) const;
    static bool IsHbaModeActive(Core::DevicePtr controller);
    static void RunDeleteArray(Core::DevicePtr array);
    static std::string GetArrayUnusedSpacePercent(Core::DevicePtr array);
    static std::string GetArrayUsedSpacePercent(Core::DevicePtr array);
    static std::string GetArrayUsedSpaceText(Core::DevicePtr array);

    // Drive addresses (FacadeDriveAddresses.cpp).
    // The drive that "port:box:bay" (or "box:bay" where drives have no
    // port) names at or below the root; through an array only its data
    // drives. Empty when the address names none.
    static Core::DevicePtr FindPhysicalDriveById(Core::DevicePtr root, const std::vector<std::string>& parts,
                                                 bool unassignedOnly);
    // The drives of a drives= list ("all", "allunassigned" or empty: every
    // unassigned drive). `error` is set for a missing written-out drive or a
    // duplicate; the flags tell whether the list describes a new array.
    static Core::DeviceList ResolveDriveDevices(Core::DevicePtr controller, std::string& error,
                                                const std::string& driveList, const std::string& interfaceFilter,
                                                bool& namedAllUnassigned, bool& rangeHitUnassigned);
    // The array whose data drives the list names exactly; else empty with
    // `error` set (or, under HBA mode, the HBA error printed).
    Core::DevicePtr ValidateDrivesForArray(const Core::DeviceList& drives, std::string& error) const;
    // The refusal of RAID work while the controller is (or is about to be)
    // in HBA mode; it names encryption too where that is on.
    void ReportHbaModeError(Core::DevicePtr controller) const;

private:
    CLIPrinter printer_;
};

} // namespace VWDCML_PRIVATE
