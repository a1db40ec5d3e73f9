// The "add" command: spares (handed whole to the spare assignment), or
// unassigned drives that grow an array. The drive form checks every drive
// before anything is sent and stops at the first error; the controller
// decides the layout, the command only checks the count it allows.
#include "app/cli/config/ArrayDriveItems.h"
#include "app/cli/config/CreateCommands.h"
#include "app/cli/config/DriveTypeWords.h"
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/engine/ValueWordAnswer.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/grammar/DriveList.h"
#include "app/cli/show/CLIStringMapper.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/show/DisplayTexts.h"
#include "app/cli/targets/TargetWords.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace VWDCML_PRIVATE {

namespace {

// Run looks this name up on the array three times: to test for it, to fetch it, and to name it in
// the unsupported-operation message.
const char kExpandArray[] = "OPERATION_WRITE_EXPAND_ARRAY";
const char kExpandType[] = "ATTR_NAME_EXPAND_TYPE";

const char kSizeQuestion[] = "To avoid wasting drive capacity, select physical drives that are the same size for the "
                             "new array. Continue (y/n)?";
// Asked when the array holds both kinds of mirror and the number of added drives is not divisible
// by 6, the smallest number that is both even and a multiple of 3.
const char kMixedLevelsQuestion[] =
    "The number of physical drives must be a multiple of 3 and an even number because this array contains both RAID "
    "1(+0) and RAID 1(+0) (KTW) logical drives. However, you can migrate all RAID 1(+0) (KTW) logical drives on this "
    "array to the highest available fault tolerance. Would you like to migrate all RAID 1(+0) (KTW) logical drives "
    "to the highest available fault tolerance? (y/n) ";
// Asked when pairs are the sole mirror kind on the array and an odd number of drives is being
// added.
const char kEvenQuestion[] =
    "An even number of physical drives is required for this array because it has one or more logical drives with a "
    "fault tolerance of RAID 1(+0). However, you can migrate all RAID 1(+0) logical drives on this array to the "
    "highest available fault tolerance. Would you like to migrate all RAID 1(+0) logical drives to the highest "
    "available fault tolerance? (y/n) ";
const char kTripleQuestion[] =
    "The number of physical drives must be a multiple of 3 for this array because it has one or more logical drives "
    "with a fault tolerance of RAID 1(+0) (KTW). However, you can migrate all RAID 1(+0) (KTW) logical drives on "
    "this array to the highest available fault tolerance. Would you like to migrate all RAID 1(+0) (KTW) logical "
    "drives to the highest available fault tolerance? (y/n) ";

// The expand type a modifyparitygroups word asks for; empty for a word that
// names none ("?" included).
std::string ExpandTypeOf(const std::string& word)
{
    // The result is sent to the controller as the argument value, so an empty string has to be
    // caught before that; ChooseExpandType does so.
    if (word == "yes")
        return "ATTR_VALUE_EXPAND_TYPE_ADD_PARITY_GROUPS";
    // Leaving the word out and typing "no" come to the same thing, because Run fills in "default"
    // for a missing word.
    if (word == "no" || word == "default")
        return "ATTR_VALUE_EXPAND_TYPE_ORIGINAL";
    return "";
}

// One run of the drive form: the array, its operation and what the checks
// have gathered so far.
class ArrayExpansion {
public:
    // The utilities are held by reference and must outlive the run; Add creates the object as a
    // temporary, so each command starts with zeroed counts.
    ArrayExpansion(StorageUTILS& utilities, bool forced) : utilities_(utilities), printer_(utilities.printer)
    {
        // ConfirmUnlessForced reads the flag from the branch, so it has to be set before the first
        // question can come up.
        branch_.forced = forced;
    }

    void Run();

private:
    // A false result means the command is over without an error; a declined question or a failed
    // check is told through branch_.stop instead, so the caller tests both.
    bool SelectDrives(const std::string& list, const CMFacade::CapabilityPtr& typeEntry);
    void SelectAllUnassigned();
    void SelectListed(const std::string& list);
    // The questions every selected drive raises; false when one was declined.
    bool ConfirmExposure(const Core::DevicePtr& drive);
    void Accept(const Core::DevicePtr& drive);
    void AskFaultToleranceQuestion();
    CMFacade::CapabilityPtr ChooseExpandType(const std::string& parity, const std::string& typed);
    void CheckCountAndRun(const CMFacade::CapabilityPtr& drives);
    // Prints and marks the run as stopped, but does not leave the calling method. Each caller has
    // to return or test branch_.stop itself before it goes on.
    void Error(const std::string& message)
    {
        printer_.PrintError(message);
        branch_.stop = true;
    }

    StorageUTILS& utilities_;
    const CLIPrinter& printer_;
    // Carries the forced flag and the stop flag through all the steps. Nothing in this class
    // clears stop once it is set.
    ModifyBranch branch_;
    // Stays empty when the target is neither an array nor a logical drive; Run must not go past
    // its stop test in that case.
    Core::DevicePtr array_;
    // Set only together with array_, so it is empty whenever array_ is.
    Core::DevicePtr controller_;
    // Collects the arguments over several methods: one per drive from Accept, then the expand
    // type. CheckCountAndRun sends it once.
    Core::DeviceOperationPtr operation_;
    // In MiB. It stays 0 for an array without data drives, and then no drive counts as too small.
    double smallestData_ = 0;
    // The first drive of the smallest size, since a later drive of equal size does not replace it.
    std::string smallestAddress_;
    // Drives the array holds before the expansion; added to count_ this gives the size the
    // controller's minimum and step are tested against.
    long dataDrives_ = 0;
    // Drives accepted in this run. It must grow in step with the drive arguments of operation_, as
    // the count checks stand for what is sent.
    long count_ = 0;
    // Set by any selected drive the operating system can see, so that one general question covers
    // them together after the selection.
    bool exposed_ = false;
    // Unique identifiers, not addresses, so a drive is recognised again however the list named it.
    std::set<std::string> accepted_;
    // Empty means no filter on the listed drives; "?" means the query is to be answered, which
    // also happens for a word that was not understood.
    std::string driveType_;
};

void ArrayExpansion::Run()
{
    // The known words are taken out first, because RejectUnusedParameters below objects to what is
    // left in the list.
    std::string parity = TakeParameterValue(utilities_.parameters, "modifyparitygroups", "default");
    // Kept as typed for the error text, since parity itself may be rewritten from "?" to "default"
    // further down.
    const std::string typedParity = parity;
    const std::string drives = TakeParameterValue(utilities_.parameters, "drives", "");
    driveType_ = TakeParameterValue(utilities_.parameters, "drivetype", "");
    // Lets AnswerQueryOrRefuse tell a real "?" from a bad word that was turned into one: the first
    // is answered, the second refused.
    const std::string typedDriveType = driveType_;
    // A word drivetype= does not take is refused with the query's options.
    if (!driveType_.empty() && driveType_ != "?" && !IsAcceptedDriveTypeWord(driveType_))
        driveType_ = "?";
    utilities_.RejectUnusedParameters();
    // The parser reports a malformed list itself, so the test after it has nothing to print.
    const std::string list = ParseDriveList(printer_, drives, true);
    if (!IsCommandErrorFree())
        return;

    const Core::DevicePtr first = FirstTargetDevice(utilities_.devices);
    // Accepts an array or one of its logical drives; either way the whole array is what grows.
    array_ = ArrayOfTarget(first);
    if (!array_)
        Error("The specified target must be either an array or logical drive.");
    else
        controller_ = FindNamedControllerAncestor(array_);
    // Skipped after a bad target, so that the user gets one error and not two.
    if (!branch_.stop) {
        // A typed modifyparitygroups=default looks the same as a missing one here, so without
        // drives= it is refused as an empty command.
        if (utilities_.devices.Size() > 1)
            Error("You cannot add drives to more than one logicaldrive or array.");
        else if (drives.empty() && parity == "default")
            Error("Expecting \"<target> add [param[=value]]\"");
    }
    // Answered even when a check above has failed, which is why the array may still be empty when
    // its interface is read.
    if (driveType_ == "?") {
        // The array's own interface is the single option, because SelectListed refuses drives of
        // another interface.
        const std::string options = "\nAvailable options are:\n   " +
                                    DriveTypeWordOf(array_ ? array_->GetValueFor("ATTR_NAME_INTERFACE") : std::string());
        AnswerQueryOrRefuse(printer_, typedDriveType, "Invalid drive type specified.", options);
        return;
    }
    // With both queries on one line the drive query wins. The default expand type then gives it an
    // entry to take the drives from.
    if (drives == "?" && parity == "?")
        parity = "default";
    if (branch_.stop)
        return;
    if (!array_->HasOperation(kExpandArray)) {
        printer_.PrintUnsupportedOperation(array_, kExpandArray);
        return;
    }

    operation_ = array_->GetOperation(kExpandArray);
    // Lives until Run returns, so it spans the adding of the arguments and the sending of the
    // operation.
    OperationArgumentGuard guard(operation_);
    CMFacade::CapabilityPtr typeEntry;
    // This entry serves the drives=? answer. A word that names no expand type leaves it empty;
    // ChooseExpandType looks the type up again and reports that.
    CMFacade::GetParameterRange(typeEntry, CMFacade::FindParameterClass(operation_->GetCapability(array_), kExpandType),
                                kExpandType, CMFacade::CLIValueToAttributeValue(kExpandType, parity));

    // With drives of 900, 600 and 600 units the loop ends with a count of 3, a smallest size of
    // 600 and the address of the second drive. The first drive is taken unconditionally, as the
    // starting 0 would otherwise stay the smallest.
    const Core::DeviceList data = DrivesOf(array_, "ASSOCIATION_DATA_DRIVE");
    for (const Core::DevicePtr& drive : data) {
        ++dataDrives_;
        const double size = DriveSizeInMiB(drive);
        if (dataDrives_ == 1 || size < smallestData_) {
            smallestData_ = size;
            smallestAddress_ =
                CMFacade::GetPhysicalDriveNameById(controller_, drive->GetValueFor("ATTR_NAME_UNIQUE_ID"));
        }
    }

    // The selection must come first: the questions and the count checks below all work from
    // count_.
    if (!SelectDrives(list, typeEntry) || branch_.stop)
        return;
    // The array's smallest drive is put in front of the list, so the new drives are compared with
    // the array as well as with each other.
    if (!branch_.forced && DrivesDifferInSize(utilities_, controller_, smallestAddress_ + "," + list, driveType_))
        ConfirmUnlessForced(branch_, kSizeQuestion);
    AskFaultToleranceQuestion();
    if (branch_.stop)
        return;
    // The expand type is settled before the count is checked, because the limits sit in the drive
    // entry below that type.
    if (const CMFacade::CapabilityPtr entry = ChooseExpandType(parity, typedParity))
        CheckCountAndRun(CMFacade::FindParameterClass(entry, "ATTR_NAME_UNIQUE_ID"));
}

// False once the command has ended (a query answered).
bool ArrayExpansion::SelectDrives(const std::string& list, const CMFacade::CapabilityPtr& typeEntry)
{
    // No drives were named, which is allowed here so that modifyparitygroups=? can still be
    // answered by ChooseExpandType.
    if (list.empty())
        return true;
    // Without an entry for the expand type there are no drives to list; going on lets
    // ChooseExpandType report the type.
    if (list == "?") {
        if (!typeEntry)
            return true;
        // The drives are the first entry below the expand type. An empty range must not be
        // dereferenced, so it becomes an empty pointer.
        const CMFacade::CapabilityPtr drives = typeEntry->SubCapabilitiesBegin() == typeEntry->SubCapabilitiesEnd()
                                                   ? CMFacade::CapabilityPtr()
                                                   : *typeEntry->SubCapabilitiesBegin();
        printer_.PrintLine(CMFacade::FormatParameterOption(drives, "ATTR_NAME_UNIQUE_ID", array_, "", "", true));
        return false;
    }
    if (list == "all" || list == "allunassigned")
        SelectAllUnassigned();
    else
        SelectListed(list);
    // Asked once, after the whole selection. A refusal sets the stop flag and still returns true,
    // and Run ends on the flag.
    if (!branch_.stop && exposed_)
        ConfirmUnlessForced(branch_, kExposedDrivesQuestion);
    return true;
}

void ArrayExpansion::SelectAllUnassigned()
{
    // The search itself limits the drives to unassigned ones with the array's interface, so those
    // two checks of SelectListed are not needed here.
    for (const Core::DevicePtr& drive :
         FindDevicesOfType(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                           {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"},
                            {"ATTR_NAME_INTERFACE", array_->GetValueFor("ATTR_NAME_INTERFACE")}})) {
        // A declined boot question for one drive ends the selection; later drives are not asked
        // about.
        if (branch_.stop)
            return;
        // Smaller drives would only shrink what the array can offer.
        if (DriveSizeInMiB(drive) < smallestData_)
            continue;
        // Drives of exactly the smallest size get this far. If the smallest is 600, a drive of 600
        // is accepted and one of 559 is passed over without an error.
        if (ConfirmExposure(drive))
            Accept(drive);
    }
}

void ArrayExpansion::SelectListed(const std::string& list)
{
    // Used only when driveType_ is not empty; the value for an empty word does not matter.
    const std::string wantedInterface = CMFacade::CLIValueToAttributeValue("ATTR_NAME_INTERFACE", driveType_);
    // Both must hold: the controller supports predictive spare rebuild and has it switched on.
    // Otherwise a drive in predictive failure is not refused here.
    const bool predictiveSpares =
        controller_->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED",
                                           "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE") &&
        controller_->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                           "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
    // An error on one drive does not break out at once in every case; the stop test at the top of
    // the next round ends the loop.
    for (const DriveListItem& item : ResolveDriveListItems(controller_, list)) {
        if (branch_.stop)
            return;
        const Core::DevicePtr& drive = item.drive;
        // A gap inside a range is normal and is skipped, while a missing drive named on its own is
        // an error. A range over four bays with one empty selects three drives.
        if (!drive) {
            if (!item.fromRange)
                Error("Invalid drive specified: " + item.text);
            continue;
        }
        // drivetype= works as a filter on the list: drives of another type are left out silently
        // and do not count.
        if (!driveType_.empty() && drive->GetValueFor("ATTR_NAME_INTERFACE") != wantedInterface)
            continue;
        // There is no return here, so that the predictive failure check below still runs for this
        // drive.
        if (!CMFacade::HaveSameInterface(drive, array_))
            Error("Could not add drive " + item.address +
                  " due to drive mixing. To move an array to a different drive type, the number of drives specified "
                  "for the new array must be the same as the existing array.");
        // Held back after a mixing error, since the size of a drive that cannot join anyway adds
        // nothing.
        if (!branch_.stop && DriveSizeInMiB(drive) < smallestData_)
            Error("Drive " + item.address +
                  " can not be added to the array. Make sure that the size of each drive specified is greater than "
                  "or equal to the smallest physical drive on the array.");
        // Told even after another error about the same drive: it is the
        // reason a replacement would not help.
        if (predictiveSpares && HasStatus(drive, "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"))
            Error("Drive " + item.address + " can not be added to the array because it is in predictive failure.");
        // Ends on an error from the checks above or on a declined boot question.
        if (branch_.stop || !ConfirmExposure(drive))
            return;
        if (!drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED")) {
            Error("Drive " + item.address +
                  "  could not be added to the array because it is not an existing "
                  "unassigned drive.");
            return;
        }
        // Each drive may be sent once. A second argument for it would also raise count_ and make
        // the count checks pass with too few drives.
        if (accepted_.count(drive->GetValueFor("ATTR_NAME_UNIQUE_ID")) != 0) {
            Error("Duplicate PD specified: " + GetPhysicalDriveName(drive, 0, false));
            return;
        }
        // The last word is the controller's: the drive has to be among those the operation offers
        // for this array.
        if (!CMFacade::CapabilityOffersDeviceId(array_, operation_, drive->GetValueFor("ATTR_NAME_UNIQUE_ID"))) {
            accepted_.insert(drive->GetValueFor("ATTR_NAME_UNIQUE_ID"));
            Error("Invalid drive specified: " + item.address);
            return;
        }
        Accept(drive);
    }
}

bool ArrayExpansion::ConfirmExposure(const Core::DevicePtr& drive)
{
    // With "forced" no question is asked, and exposed_ stays false, so the general question is
    // skipped too.
    if (branch_.forced || !IsDriveExposedToOs(drive))
        return true;
    // Set before the boot question, so a boot drive the user accepts still leads to the general
    // question at the end.
    exposed_ = true;
    // Asked for each boot drive by name, as losing it is worse than losing an ordinary exposed
    // drive.
    if (IsDriveBootTarget(drive))
        ConfirmUnlessForced(branch_, GetCLIDeviceName(drive, 0) + kBootTargetDriveQuestion);
    return !branch_.stop;
}

void ArrayExpansion::Accept(const Core::DevicePtr& drive)
{
    // The one place that adds a drive. The identifier set, the argument and the count change
    // together here and must stay that way.
    const std::string id = drive->GetValueFor("ATTR_NAME_UNIQUE_ID");
    accepted_.insert(id);
    operation_->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID", Core::AttributeValue(id));
    ++count_;
}

// Mirrored levels need the drives in pairs (triples with three copies); the
// controller can migrate such drives to another level instead, which the
// user is asked to accept.
void ArrayExpansion::AskFaultToleranceQuestion()
{
    // Tests the stop flag itself, so that Run can call it straight after another question.
    if (branch_.stop || branch_.forced)
        return;
    bool mirrored = false;
    bool tripleMirrored = false;
    // A single logical drive is enough to set a flag, because all logical drives of the array
    // share the added drives.
    for (const Core::DevicePtr& drive : FindDevicesOfType(array_, "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
        mirrored = mirrored || drive->HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_1") ||
                   drive->HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_10");
        tripleMirrored = tripleMirrored || drive->HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_1KTW") ||
                         drive->HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_10KTW");
    }
    // The number of added drives is tested, not the new total. With both kinds present, 4 added
    // drives raise the question and 6 do not; none added gives remainder 0 and no question.
    // Accepting only lets the command continue: no argument for the migration is added here.
    if (mirrored && tripleMirrored && count_ % 6 != 0)
        ConfirmUnlessForced(branch_, kMixedLevelsQuestion);
    else if (mirrored && !tripleMirrored && count_ % 2 != 0)
        ConfirmUnlessForced(branch_, kEvenQuestion);
    else if (tripleMirrored && !mirrored && count_ % 3 != 0)
        ConfirmUnlessForced(branch_, kTripleQuestion);
}

// The expand type's entry, its argument added; empty when the command ended.
CMFacade::CapabilityPtr ArrayExpansion::ChooseExpandType(const std::string& parity, const std::string& typed)
{
    // Empty for "?" as well as for a bad word, so the query has to be handled before the test for
    // an empty value.
    const std::string mapped = ExpandTypeOf(parity);
    const CMFacade::CapabilityPtr types = CMFacade::FindParameterClass(operation_->GetCapability(array_), kExpandType);
    // Built before the checks because both the query and the error print it.
    const std::string options =
        CMFacade::FormatParameterOption(types, "ATTR_NAME_EXPAND_TYPE", Core::DevicePtr(), "", "", false);
    CMFacade::CapabilityPtr entry;
    CMFacade::GetParameterRange(entry, types, kExpandType, mapped);
    // Without any expand types there is nothing to list, and the query falls through to the error.
    if (parity == "?" && types) {
        printer_.PrintLine(options);
        return CMFacade::CapabilityPtr();
    }
    // Also catches a valid word whose expand type this array does not offer.
    if (mapped.empty() || !entry) {
        Error(CMFacade::GetInvalidOptionText(array_, kExpandType, typed));
        printer_.PrintLine(options);
        return CMFacade::CapabilityPtr();
    }
    // Added only now, once the controller is known to offer the value.
    operation_->AddArgument(Core::DeviceOperation::ActionSet, kExpandType, Core::AttributeValue(mapped));
    return entry;
}

// The minimum and the step apply to the whole array after the expansion,
// the maximum to the drives added.
void ArrayExpansion::CheckCountAndRun(const CMFacade::CapabilityPtr& drives)
{
    if (!drives)
        return;
    const long minimum = CapabilityNumber(drives, "ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM");
    const long maximum = CapabilityNumber(drives, "ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM");
    // A missing or zero step becomes 1, which any total satisfies; a zero would make the remainder
    // below a division by zero.
    const long increment = std::max(1L, CapabilityNumber(drives, "ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT"));
    const long total = dataDrives_ + count_;
    // With 3 drives in the array, 2 added, a minimum of 4 and a step of 2, the total of 5 leaves
    // remainder 1 and is refused; adding 1 or 3 would fit.
    if (total < minimum || total % increment != 0) {
        CLIStringMapper mapper;
        if (maximum == minimum)
            Error(mapper.FormatString("You have selected <0numSelected> physical drive(s). In order to expand this "
                                      "array, you must select exactly <1minDrives> physical drives.",
                                      std::to_string(total), std::to_string(minimum)));
        else
            Error(mapper.FormatString("You have selected <0numSelected> physical drive(s). In order to expand this "
                                      "array, you must select at least <1minDrives> and at most <2maxDrives> "
                                      "physical drives in multiples of <3minIncrement>.",
                                      std::to_string(total), std::to_string(minimum), std::to_string(maximum),
                                      std::to_string(increment)));
        return;
    }
    // Needed after the total check, because the present drives alone may already meet the minimum
    // and the step, for instance when "all" found nothing.
    if (count_ == 0) {
        Error("There are no unassigned physical drives of the desired size currently available for array expansion.");
        return;
    }
    // With a maximum of 4, adding 5 drives fails here whatever the array already holds.
    if (count_ > maximum) {
        Error("The maximum allowed number of physical drives for this array is " + std::to_string(maximum) +
              " due to a controller hardware limitation.");
        return;
    }
    // The first and only point where something is sent; a return before this leaves the array as
    // it was.
    const Core::OperationReturn result = array_->PerformOperation(operation_);
    if (result.IsSuccess())
        return;
    // This reason gets its own text from the string table; any other failure goes through the
    // general result check.
    const char kStripLimit[] = "ATTR_VALUE_OPERATION_FAILURE_REASON_MAX_STRIP_SIZE_EXCEEDED";
    if (result.HasAttributeWithValue("ATTR_NAME_OPERATION_FAILURE_REASON", kStripLimit))
        printer_.PrintError(LookupCLIString(kStripLimit));
    else
        utilities_.facade.CheckOperationReturn(result);
}

} // namespace

// Reached from the command line and also from ModifyDrives, which puts drives, modifyparitygroups
// and, if set, forced back into the parameter list for it.
void StorageCLI::Add()
{
    // Taken before the two forms part, because both need it and the drive form rejects parameters
    // left over.
    const bool forced = TakeFlagParameter(utilities_->parameters, "forced");
    // The size is tested first, as the command may be a single word. The second word only has to
    // contain "spares".
    if (commandWords_.size() >= 2 && commandWords_[1].find("spares") != std::string::npos) {
        Spares(false, forced);
        return;
    }
    ArrayExpansion(*utilities_, forced).Run();
}

} // namespace VWDCML_PRIVATE
