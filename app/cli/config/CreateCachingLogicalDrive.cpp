// "create type=ldcache": a cache volume that accelerates a data logical
// drive with solid-state drives. It lives on the controller's cache array,
// which the user targets, or which is built first from the named drives. The
// values are checked against the operations' parameter descriptions; a
// cache array left without a volume by a refused value is taken back.
#include "app/cli/config/CreateCommands.h"
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/engine/StorageUTILS.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/grammar/DriveList.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/show/DisplayTexts.h"
#include "app/cli/targets/ControllerWarnings.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <map>
#include <set>

namespace VWDCML_PRIVATE {

namespace {

// Creates a cache volume for an existing data logical drive in one pass of a CachingDriveRun
// object. Run reads the parameters and checks the target, obtains the cache array (the targeted
// one, the one the drives already form, or a new one), finds the data drive, and then creates the
// volume through an operation on that data drive. The steps hand devices and choices to each other
// through the object's fields, so their order is fixed. Most values are matched against the
// capabilities an operation describes, and the same walk collects the option lists printed for "?"
// or a wrong value.
const char kCreateCachingArray[] = "OPERATION_WRITE_CREATE_CACHING_ARRAY";
const char kCreateCachingDrive[] = "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE";
const char kCacheArrayExists[] =
    "A Cache Array already exists. A new Cache LUN may be created on the existing Cache Array.";
const char kCacheNoValidDrives[] = "No valid drives specified.";
const char kRaid0WriteBackQuestion[] =
    "Specifying the writeback cache write policy when using a RAID 0 cache volume could result in data loss in the "
    "event of failure of the cache volume. Continue? (y/n)";
const char kCacheEnabledNote[] =
    "QSN OrrinCache is currently enabled on this controller and certain operations are not available until QSN "
    "OrrinCache is disabled. These operations include, but are not limited to expansion, migration, and heal array. "
    "To disable QSN OrrinCache, delete the QSN OrrinCache array on the controller.";

// Descriptions give sizes in 512-byte blocks; the command speaks MB.
constexpr std::uint64_t kBlocksPerMegabyte = 2048;

// Keeps signs, decimal points and unit letters out, which MegabytesToBlocks relies on when it
// turns each character into a digit.
bool IsCacheNumber(const std::string& text)
{
    return AllCharsMatch(isdigit, text);
}

// Whole-number division rounds down, so 4095 blocks show as 1 MB.
std::string BlocksInMegabytes(const std::string& blocks)
{
    return Common::UInt64ToString(Common::StringToUInt64(blocks) / kBlocksPerMegabyte);
}

// The typed MB as blocks; false when the number does not fit.
bool MegabytesToBlocks(const std::string& megabytes, std::uint64_t& blocks)
{
    // The test comes before the multiplication because unsigned arithmetic would wrap without
    // notice. With 1844674407370955161 read so far, a next digit of 5 still fits in 64 bits and a
    // 6 is refused. The characters must all be digits.
    std::uint64_t value = 0;
    for (const char digit : megabytes) {
        const unsigned next = static_cast<unsigned>(digit - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - next) / 10)
            return false;
        value = value * 10 + next;
    }
    // A second limit for the conversion: 9007199254740991 MB is the largest value whose block
    // count still fits. On failure the output is left untouched.
    if (value > std::numeric_limits<std::uint64_t>::max() / kBlocksPerMegabyte)
        return false;
    blocks = value * kBlocksPerMegabyte;
    return true;
}

// Finds the description of one parameter beneath a capability. A null node is handed back as it
// is, so callers can pass on a missing description and test only the final result.
CMFacade::CapabilityPtr FindCacheParameter(const CMFacade::CapabilityPtr& node, const std::string& attributeName)
{
    if (!node)
        return node;
    Core::CapabilityFinder finder(node);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ATTRIBUTE_NAME", attributeName));
    return finder.FindFirst();
}

// Gives the first array of the cache type anywhere below the controller, or null if there is none.
Core::DevicePtr FindControllerCacheArray(const Core::DevicePtr& controller)
{
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"));
    return finder.FindFirst(Core::DeviceFinder::Subtree);
}

bool HasChildDevices(const Core::DevicePtr& device)
{
    return device->ChildrenBegin() != device->ChildrenEnd();
}

// What the cache volume's description offers for one RAID level.
struct CacheLevelOffer {
    // Sizes stay as decimal text in blocks, as the description gives them, and are converted only
    // when shown or compared. The default policy stays empty if the description marks none.
    std::string minimumBlocks;
    std::string maximumBlocks;
    std::string defaultBlocks;
    std::string defaultPolicy;
    // In the order of their values, as the options list them.
    std::set<std::string> policies;
};

// Holds the state of one command from start to end. The steps return false to end the run, and the
// fields they fill are valid only for the steps after them, for example the data drive once
// ChooseDataDrive has succeeded.
class CachingDriveRun {
public:
    explicit CachingDriveRun(StorageUTILS& utilities) : utilities_(utilities), printer_(utilities.printer) {}

    bool Run();

private:
    bool TakeParametersAndCheckTarget();
    // Part of the run on a controller target; false when the handler ends
    // (`completed_` tells how).
    bool BuildCacheArrayFromDrives();
    bool ResolveCacheArrayInUse(const Core::DeviceList& drives, const std::string& error, bool declined);
    bool RunCacheArrayOperation(const Core::DeviceList& drives);
    bool ChooseDataDrive();
    bool CreateCacheVolume();
    void ReadLevelOffers(const CMFacade::CapabilityPtr& raidParameter, std::string& raidOptions, bool& found);
    bool ChooseSizeInBlocks(const CacheLevelOffer& offer, std::string& blocks) const;
    void RemoveEmptyCacheArray() const;

    StorageUTILS& utilities_;
    const CLIPrinter& printer_;
    bool forced_ = false;
    std::string size_;
    // The drive text as typed; the next field holds what ParseDriveList made of it, and the later
    // steps use that one.
    std::string typedDrives_;
    std::string drives_;
    std::string driveType_;
    std::string dataDriveNumber_;
    std::string raid_;
    std::string writePolicy_;
    // Records a refusal or an answered query where the method goes on for a while, so that later
    // checks can skip their messages and questions.
    bool stopped_ = false;
    // What Run returns when no cache array could be obtained. It becomes true in one case only, in
    // ResolveCacheArrayInUse.
    bool completed_ = false;
    Core::DevicePtr target_;
    Core::DevicePtr controller_;
    Core::DevicePtr cacheArray_;
    // The cache array found before this run builds anything, so that ChooseDataDrive can tell
    // whether the array in use is a different one.
    Core::DevicePtr existingCacheArray_;
    Core::DevicePtr dataDrive_;
    // Starts as the requested level in attribute form; ReadLevelOffers replaces "default" with the
    // level the description marks.
    std::string raidValue_;
    std::map<std::string, CacheLevelOffer> offers_;
};

bool CachingDriveRun::Run()
{
    if (!TakeParametersAndCheckTarget())
        return false;
    // An array target has already filled the field, so building is skipped. For a controller
    // target, a false result ends the command with the recorded outcome.
    if (!cacheArray_ && !BuildCacheArrayFromDrives())
        return completed_;
    if (!ChooseDataDrive())
        return false;
    return CreateCacheVolume();
}

bool CachingDriveRun::TakeParametersAndCheckTarget()
{
    // All known parameters are taken out here, before RejectUnusedParameters looks for what is
    // left over.
    ParameterList& parameters = utilities_.parameters;
    forced_ = TakeFlagParameter(parameters, "forced");
    size_ = TakeParameterValue(parameters, "size", "default");
    typedDrives_ = TakeParameterValue(parameters, "drives", "");
    driveType_ = TakeParameterValue(parameters, "drivetype", "");
    dataDriveNumber_ = TakeParameterValue(parameters, "datald", "");
    raid_ = TakeParameterValue(parameters, "raid", "default");
    writePolicy_ = TakeParameterValue(parameters, "writepolicy", "default");

    // A "?" is let through because ChooseDataDrive answers it with the list of data drives.
    if (!dataDriveNumber_.empty() && !IsCacheNumber(dataDriveNumber_) && dataDriveNumber_ != "?") {
        printer_.PrintError("Invalid parameters. \"datald=" + dataDriveNumber_ + "\"");
        stopped_ = true;
    }
    drives_ = ParseDriveList(printer_, typedDrives_, true);
    if (!IsCommandErrorFree())
        return false;

    // Works on the first selected device only, so the device list must not be empty.
    target_ = utilities_.devices.begin()->second.first;
    controller_ = FindNamedControllerAncestor(target_);
    const bool arrayTarget = CMFacade::IsDeviceOfType(target_, "ATTR_VALUE_TYPE_ARRAY");
    // From here on each check runs only if nothing was refused before, which keeps one mistake
    // from producing several messages.
    if (!stopped_) {
        if (utilities_.RejectUnusedParameters()) {
            stopped_ = true;
        } else if (!arrayTarget && !CMFacade::IsDeviceOfType(target_, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) {
            printer_.PrintError("The specified target must either be a controller or an array.");
            stopped_ = true;
        }
    }
    if (!stopped_ && !drives_.empty() && arrayTarget) {
        printer_.PrintError("If you target an array when creating a logical drive, you cannot specify any physical "
                            "drive parameters. This is because the logical drive will be created using the physical "
                            "drives contained in the array.");
        stopped_ = true;
    }
    if (!stopped_) {
        if (!driveType_.empty() && arrayTarget) {
            printer_.PrintError("If you target an array when creating a logical drive, you cannot specify the drive "
                                "type parameters. This is because the logical drive will be created using the "
                                "physical drives contained in the array.");
            stopped_ = true;
        } else if (PrintControllerConfigurationWarnings(printer_, controller_, true) && !forced_ &&
                   !PromptUser(kExistingDataQuestion, true, nullptr)) {
            stopped_ = true;
        }
    }
    // The array is accepted here whatever its type. ChooseDataDrive later compares it with the
    // controller's cache array and checks that it offers the operation.
    if (arrayTarget) {
        cacheArray_ = target_;
    } else if (!stopped_ && drives_.empty()) {
        printer_.PrintError("If no drives are specified, you must specify the Cache Array as the target");
        stopped_ = true;
    }
    // Has to be looked up before BuildCacheArrayFromDrives runs, or a newly built array would pass
    // for one that was there already.
    existingCacheArray_ = FindControllerCacheArray(controller_);
    return !stopped_;
}

// Fills the cache array field from the named drives, with a new array if the controller offers
// that operation and otherwise with the existing one. The controller is read afresh first, because
// the attribute and the operation tested below depend on its current state.
bool CachingDriveRun::BuildCacheArrayFromDrives()
{
    Core::Device::ReenumeratePredicate predicate;
    controller_->Reenumerate(predicate);
    controller_->Refresh();
    bool declined = false;
    if (controller_->HasAttributeWithValue("ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING",
                                           "ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE") &&
        !forced_)
        declined = !PromptUser(LookupCLIString("ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE") + " Continue? (y/n) ",
                               true, nullptr);

    std::string error;
    bool namedAllUnassigned = false;
    bool rangeHitUnassigned = false;
    // The drive type is left empty on purpose of this call's result: drives of all types come
    // back, and RunCacheArrayOperation applies the filter itself.
    const Core::DeviceList drives =
        CMFacade::ResolveDriveDevices(controller_, error, drives_, "", namedAllUnassigned, rangeHitUnassigned);
    // A declined question does not return at once; it is passed along so that the outcome is
    // settled in one place.
    if (declined || !error.empty() || !controller_->HasOperation(kCreateCachingArray))
        return ResolveCacheArrayInUse(drives, error, declined);
    return RunCacheArrayOperation(drives);
}

// Where no new cache array can be built: the drives may name the one there
// is.
bool CachingDriveRun::ResolveCacheArrayInUse(const Core::DeviceList& drives, const std::string& error, bool declined)
{
    // An error from resolving the drives comes first, since the list cannot be relied on after it.
    if (!error.empty()) {
        printer_.PrintError(error);
        return false;
    }
    if (declined || !existingCacheArray_) {
        printer_.PrintUnsupportedOperation(controller_, kCreateCachingArray);
        // With no operation and no cache array, the message is the command's whole answer and Run
        // returns true. After a declined question Run returns false.
        completed_ = !declined;
        return false;
    }
    std::string validation;
    const Core::DevicePtr array = utilities_.facade.ValidateDrivesForArray(drives, validation);
    if (!validation.empty()) {
        printer_.PrintError(validation);
        return false;
    }
    // Without a text the HBA refusal may be printed already; one error is
    // enough.
    if (!array) {
        if (IsCommandErrorFree())
            printer_.PrintError("Invalid drive(s) specified.");
        return false;
    }
    // The drives must form the controller's cache array itself; drives of a data array are refused
    // here even though they passed the validation.
    if (array->GetValueFor("ATTR_NAME_ARRAY_NUMBER") != existingCacheArray_->GetValueFor("ATTR_NAME_ARRAY_NUMBER")) {
        printer_.PrintError(kCacheArrayExists);
        return false;
    }
    cacheArray_ = existingCacheArray_;
    return true;
}

bool CachingDriveRun::RunCacheArrayOperation(const Core::DeviceList& drives)
{
    const Core::DeviceOperationPtr operation = controller_->GetOperation(kCreateCachingArray);
    // The operation object is the controller's: no argument may outlive
    // this run, however it ends.
    OperationArgumentGuard guard(operation);
    // The requested type in attribute form, so that it can be compared with the interface values
    // of groups and drives.
    const std::string filter = CMFacade::CLIValueToAttributeValue("ATTR_NAME_INTERFACE", driveType_);
    std::string drivesText = "\n\"drives\" Available options are:\n";
    std::string driveTypeText = "\n\"drivetype\" Available options are:\n";
    if (const CMFacade::CapabilityPtr groups =
            Core::CapabilityFinder(operation->GetCapability(controller_)).FindFirst()) {
        for (auto group = groups->SubCapabilitiesBegin(); group != groups->SubCapabilitiesEnd(); ++group) {
            const std::string interface = (*group)->GetValueFor("ATTR_NAME_INTERFACE");
            // A "?" must not work as a filter, or the list of types it asks for would come out
            // empty.
            if (!driveType_.empty() && filter != "?" && interface != filter)
                continue;
            // Appended in parts: GCC 12 reports a false -Wrestrict on "text" + std::string.
            drivesText.append(1, '\n').append(GetAttributeValueText("ATTR_NAME_INTERFACE", interface, "")).append(1, '\n');
            for (auto member = (*group)->SubCapabilitiesBegin(); member != (*group)->SubCapabilitiesEnd(); ++member)
                drivesText += CMFacade::GetDriveListText(controller_, *member);
            driveTypeText += "   " + CMFacade::AttributeNameToCLIParameter(interface) + "\n";
        }
    }
    // Both queries are answered before leaving, so asking for drives and drive types together
    // prints both lists.
    if (drives_ == "?") {
        printer_.PrintLine(drivesText);
        stopped_ = true;
    }
    if (driveType_ == "?") {
        printer_.PrintLine(driveTypeText);
        stopped_ = true;
    }
    if (stopped_)
        return false;

    // The interface the drives have to share: the requested type or, without one, that of the
    // first drive. With no type given, a SAS drive followed by a SATA drive is refused for mixing;
    // with SAS requested, the SATA drive is passed over.
    std::string reference = driveType_.empty() ? std::string() : filter;
    int added = 0;
    if (drives.IsEmpty()) {
        printer_.PrintError(kCacheNoValidDrives);
        return false;
    }
    for (const Core::DevicePtr& drive : drives) {
        const std::string id = drive->GetValueFor("ATTR_NAME_UNIQUE_ID");
        const std::string interface = drive->GetValueFor("ATTR_NAME_INTERFACE");
        if (reference.empty())
            reference = interface;
        // A drive the operation does not offer is an error if the user gave no type. With a type
        // given the list is treated as a pool to pick from, so the drive is skipped.
        if (!CMFacade::CapabilityOffersDeviceId(controller_, operation, id)) {
            if (!driveType_.empty())
                continue;
            printer_.PrintError("Invalid drive specified: " + GetPhysicalDriveName(drive, 0, false));
            return false;
        }
        operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_INTERFACE", interface);
        if (interface == reference) {
            operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID", id);
            ++added;
        } else if (driveType_.empty()) {
            printer_.PrintError("Could not add drive " + GetPhysicalDriveName(drive, 0, false) +
                                " due to drive mixing.");
            return false;
        }
    }
    // Reached only with a drive type given, when each drive was skipped; without a type the first
    // drive is either added or ends the method.
    if (added == 0) {
        printer_.PrintError(kCacheNoValidDrives);
        return false;
    }
    const Core::OperationReturn result = controller_->PerformOperation(operation);
    if (!result.IsSuccess()) {
        // A refused cache array must not end the command in silence.
        utilities_.facade.CheckOperationReturn(result);
        return false;
    }
    std::string error;
    bool namedAllUnassigned = false;
    bool rangeHitUnassigned = false;
    // Called again for its error text alone; the returned list is not used.
    CMFacade::ResolveDriveDevices(controller_, error, drives_, "", namedAllUnassigned, rangeHitUnassigned);
    if (!error.empty()) {
        printer_.PrintError(error);
        return false;
    }
    // The new array is found by searching the controller, not taken from the operation's result.
    // If the search finds nothing, the run ends.
    cacheArray_ = FindControllerCacheArray(controller_);
    return static_cast<bool>(cacheArray_);
}

// Turns the typed number into the data drive device. The cache array names the drives it can
// serve, the match gives a unique ID, and the controller is searched for that ID.
bool CachingDriveRun::ChooseDataDrive()
{
    // A controller keeps to one cache array, so a targeted array that is not the existing one is
    // refused. Unique IDs are compared because the two may be separate objects for one device.
    if (existingCacheArray_ &&
        existingCacheArray_->GetValueFor("ATTR_NAME_UNIQUE_ID") != cacheArray_->GetValueFor("ATTR_NAME_UNIQUE_ID")) {
        printer_.PrintError(kCacheArrayExists);
        return false;
    }
    // The cache array may have been built a moment ago, so the devices are enumerated again before
    // it is asked for its operation.
    Core::Device::ReenumeratePredicate predicate;
    FindNamedControllerAncestor(cacheArray_)->Reenumerate(predicate);
    if (!cacheArray_->HasOperation(kCreateCachingDrive)) {
        printer_.PrintUnsupportedOperation(cacheArray_, kCreateCachingDrive);
        return false;
    }

    const Core::DeviceOperationPtr operation = cacheArray_->GetOperation(kCreateCachingDrive);
    std::string options = "\nAvailable options are:";
    std::string chosenId;
    bool chosen = false;
    if (const CMFacade::CapabilityPtr primaries =
            FindCacheParameter(operation->GetCapability(cacheArray_), "ATTR_NAME_PRIMARY_LUN_TO_CACHE")) {
        for (auto member = primaries->SubCapabilitiesBegin(); member != primaries->SubCapabilitiesEnd(); ++member) {
            const std::string id = GetAttributeValueText("ATTR_NAME_PRIMARY_LUN_TO_CACHE",
                                                         (*member)->GetValueFor("ATTR_NAME_PRIMARY_LUN_TO_CACHE"), "");
            const std::string number = GetLogicalDriveDisplayNumber(cacheArray_, id);
            options += "\n   " + number;
            // The first match is kept, but the loop goes on so that the option list is complete.
            // The comparison is on text: "01" does not match a drive shown as "1".
            if (!chosen && number == dataDriveNumber_) {
                chosen = true;
                chosenId = (*member)->GetValueFor("ATTR_NAME_PRIMARY_LUN_TO_CACHE");
            }
        }
    }
    // A missing number ends here as well, as an invalid one. A "?" gets the list without the
    // error, and in each case an array without a volume is removed.
    if (!chosen) {
        if (dataDriveNumber_ != "?")
            printer_.PrintError("Invalid parameters. \"datald\"");
        printer_.PrintLine(options);
        RemoveEmptyCacheArray();
        return false;
    }
    Core::DeviceFinder finder(FindNamedControllerAncestor(cacheArray_));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", chosenId));
    dataDrive_ = finder.FindFirst(Core::DeviceFinder::Subtree);
    if (!dataDrive_) {
        printer_.PrintError(kCacheNoValidDrives);
        return false;
    }
    // The same operation name is now looked up on the data drive, because CreateCacheVolume runs
    // it there and not on the cache array.
    if (!dataDrive_->HasOperation(kCreateCachingDrive)) {
        printer_.PrintUnsupportedOperation(dataDrive_, kCreateCachingDrive);
        return false;
    }
    return true;
}

// The RAID levels the data drive's description offers, and from the
// chosen one on, each level's sizes and write policies.
void CachingDriveRun::ReadLevelOffers(const CMFacade::CapabilityPtr& raidParameter, std::string& raidOptions,
                                      bool& found)
{
    if (!raidParameter)
        return;
    for (auto member = raidParameter->SubCapabilitiesBegin(); member != raidParameter->SubCapabilitiesEnd(); ++member) {
        const std::string level = (*member)->GetValueFor("ATTR_NAME_RAID");
        raidOptions += "\n\t" + GetAttributeValueText("ATTR_NAME_RAID", level, "");
        // The flag stays set once a level matches, so later levels are read too while earlier ones
        // only appear in the option text. With levels 0, 1 and 5 offered and 1 requested, offers
        // are stored for 1 and 5.
        if (level == raidValue_) {
            found = true;
        } else if (raidValue_ == "default" && (*member)->HasAttribute("ATTR_NAME_DEFAULT_VALUE")) {
            // Replacing "default" at the first marked level keeps a later mark from changing the
            // choice.
            raidValue_ = level;
            found = true;
        }
        if (!found)
            continue;
        CacheLevelOffer& offer = offers_[level];
        if (const CMFacade::CapabilityPtr sizes = FindCacheParameter(*member, "ATTR_NAME_USEABLE_BLOCKS")) {
            offer.maximumBlocks = sizes->GetValueFor("ATTR_NAME_MAXIMUM_VALUE");
            offer.minimumBlocks = sizes->GetValueFor("ATTR_NAME_MINIMUM_VALUE");
            // If several values are listed, the last one stays as the default.
            for (auto size = sizes->SubCapabilitiesBegin(); size != sizes->SubCapabilitiesEnd(); ++size)
                offer.defaultBlocks = (*size)->GetValueFor("ATTR_NAME_USEABLE_BLOCKS");
        }
        if (const CMFacade::CapabilityPtr policies = FindCacheParameter(*member, "ATTR_NAME_CACHE_WRITE_POLICY")) {
            for (auto policy = policies->SubCapabilitiesBegin(); policy != policies->SubCapabilitiesEnd(); ++policy) {
                const std::string value = (*policy)->GetValueFor("ATTR_NAME_CACHE_WRITE_POLICY");
                offer.policies.insert(value);
                if ((*policy)->HasAttributeWithValue("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"))
                    offer.defaultPolicy = value;
            }
        }
    }
}

// Turns the size parameter into blocks within the level's range; false after a "?" or a refused
// value. Keywords pass through MB like a typed number, so the result is a multiple of 2048.
bool CachingDriveRun::ChooseSizeInBlocks(const CacheLevelOffer& offer, std::string& blocks) const
{
    const std::string maximum = BlocksInMegabytes(offer.maximumBlocks);
    const std::string minimum = BlocksInMegabytes(offer.minimumBlocks);
    const std::string range = "\n   Max: " + maximum + " (Units in MB)\n   Min: " + minimum + " (Units in MB)";
    if (size_ == "?") {
        printer_.PrintLine("\n\"size\" Available options are:" + range);
        return false;
    }
    std::string megabytes = size_;
    if (size_ == "default")
        megabytes = BlocksInMegabytes(offer.defaultBlocks);
    else if (size_ == "max")
        megabytes = maximum;
    else if (size_ == "min")
        megabytes = minimum;
    else if (!IsCacheNumber(size_)) {
        printer_.PrintError("Invalid parameters. \"size=" + size_ + "\"\n\"size\" Available options are:" + range);
        return false;
    }
    // The range is checked in blocks. With a maximum of 204800 blocks, shown as 100 MB, a size of
    // 200 becomes 409600 blocks and is refused.
    std::uint64_t value = 0;
    const bool fits = MegabytesToBlocks(megabytes, value);
    if (!fits || value < Common::StringToUInt64(offer.minimumBlocks) ||
        value > Common::StringToUInt64(offer.maximumBlocks)) {
        printer_.PrintError("Invalid parameters. \"size\" Value must be between " + minimum + " and " + maximum);
        return false;
    }
    blocks = Common::UInt64ToString(value);
    return true;
}

// Checks level, size and write policy in that order, since the last two depend on the level
// chosen. The operation gets its arguments only after all three are settled and the risk is
// confirmed.
bool CachingDriveRun::CreateCacheVolume()
{
    const Core::DeviceOperationPtr operation = dataDrive_->GetOperation(kCreateCachingDrive);
    OperationArgumentGuard guard(operation);
    raidValue_ = CMFacade::CLIValueToAttributeValue("ATTR_NAME_RAID", raid_);
    std::string raidOptions = "\n\"raid\" Available options are:\n";
    std::string policyOptions = "\n\"writepolicy\" Available options are:\n";
    bool found = false;
    const CMFacade::CapabilityPtr description = operation->GetCapability(dataDrive_);
    ReadLevelOffers(FindCacheParameter(description, "ATTR_NAME_RAID"), raidOptions, found);

    if (raid_ == "?") {
        printer_.PrintLine(raidOptions);
        stopped_ = true;
    } else if (utilities_.CheckRaidOption(raid_, found, raidOptions)) {
        stopped_ = true;
    }
    // The lookup adds an empty offer if the level is unknown. That is harmless because the run is
    // already marked as stopped by then, so the size is not examined.
    const CacheLevelOffer offer = offers_[raidValue_];
    std::string blocks;
    if (!stopped_ && !ChooseSizeInBlocks(offer, blocks))
        stopped_ = true;

    std::string policy = CMFacade::CLIValueToAttributeValue("ATTR_NAME_CACHE_WRITE_POLICY", writePolicy_);
    bool offered = false;
    for (const std::string& value : offer.policies) {
        policyOptions +=
            CMFacade::AttributeNameToCLIParameter(value) + (value == offer.defaultPolicy ? " (default)" : "") + "\n";
        offered = offered || value == policy;
    }
    if (!stopped_ && writePolicy_ == "?") {
        printer_.PrintLine(offer.policies.empty() ? "There are no options currently available." : policyOptions);
        // Also reached when an earlier check has stopped the run; then the error is left out, so
        // the user sees only the first problem.
        stopped_ = true;
    } else if (policy != "default" && !offered) {
        if (!stopped_)
            printer_.PrintError("Invalid parameters." + policyOptions);
        // A default request takes the level's marked policy. If there is none, the word "default"
        // stays and no policy argument is sent further down.
        stopped_ = true;
    } else if (policy == "default" && !offer.defaultPolicy.empty()) {
        policy = offer.defaultPolicy;
    }

    // Asked after defaults are resolved, so a RAID 0 volume that gets writeback by default brings
    // up the question as well.
    if (!stopped_ && !forced_ && raidValue_ == "ATTR_VALUE_RAID_0" &&
        policy == "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK" && !PromptUser(kRaid0WriteBackQuestion, true, nullptr))
        stopped_ = true;
    // The shared exit for refused values, answered queries and the declined question; a cache
    // array with no volume is removed on the way out.
    if (stopped_) {
        RemoveEmptyCacheArray();
        return false;
    }

    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_RAID", raidValue_);
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_USEABLE_BLOCKS", blocks);
    // Leaving the argument out lets the operation run without a stated policy; the word "default"
    // is not an attribute value.
    if (policy != "default")
        operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_CACHE_WRITE_POLICY", policy);
    const Core::OperationReturn result = dataDrive_->PerformOperation(operation);
    if (!result.IsSuccess()) {
        utilities_.facade.CheckOperationReturn(result);
        return false;
    }
    printer_.Print("\n" + WordWrap(kCacheEnabledNote, "") + "\n\n");
    return true;
}

// Children decide, so an array that already holds a cache volume is kept. The check for null lets
// it be called whether or not an array was obtained.
void CachingDriveRun::RemoveEmptyCacheArray() const
{
    if (cacheArray_ && !HasChildDevices(cacheArray_))
        CMFacade::RunDeleteArray(cacheArray_);
}

} // namespace

// True means stop: the level was not found or the user asked for the list, and the options have
// been printed. CreateCacheVolume handles "?" itself first, so its list is printed once.
bool StorageUTILS::CheckRaidOption(const std::string& raid, bool found, const std::string& raidOptions)
{
    if (raid != "?" && found)
        return false;
    printer.PrintLine(raidOptions);
    return true;
}

// Each command gets a new run object, so no target, flag or offer carries over from an earlier
// one.
bool CreateCachingLogicalDriveCommand(StorageUTILS& utilities)
{
    CachingDriveRun run(utilities);
    return run.Run();
}

} // namespace VWDCML_PRIVATE
