#include "app/webui/DriveSelectionOperations.h"

#include "app/webui/OPLState.h"
#include "app/webui/OperationExecution.h"
#include "app/webui/OperationLists.h"
#include "common/CapacityText.h"
#include "common/List.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"

#include <cstdio>

namespace VWDOPL {

namespace {

using VWDOPL_PRIVATE::GetOPLState;

constexpr const char* kCreateArray = "OPERATION_WRITE_CREATE_ARRAY";
constexpr const char* kEraseDrives = "OPERATION_WRITE_ERASE_DRIVES";
constexpr const char* kBlink = "OPERATION_WRITE_DEVICE_BLINK";
constexpr const char* kUniqueId = "ATTR_NAME_UNIQUE_ID";

// The message key of each refusal, by reason.
constexpr const char* kRefusalKeys[] = {
    "STR_CANNOT_CREATE_ARRAY_INCOMPATIBLE_DRIVES",
    "STR_CANNOT_CREATE_ARRAY_CANNOT_USE_DRIVE",
    "STR_CANNOT_CREATE_ARRAY_OPERATION_NOT_AVAILABLE",
    "STR_CANNOT_CREATE_ARRAY_EXCEED_MAX_NUM_DRIVES",
};

// The largest number of drives the branch of the interface may take; -1 for
// no limit.
int MaximumDrivesOfInterface(const Common::shared_ptr<Core::Capability>& tree, const std::string& interface)
{
    Core::CapabilityFinder finder(tree);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_INTERFACE", interface));
    Core::CapabilityList matches;
    finder.FindAllTwoLevels(matches);
    if (matches.IsEmpty())
        return -1;
    const Common::shared_ptr<Core::Capability>& match = *matches.Begin();
    if (match->SubCapabilitiesBegin() == match->SubCapabilitiesEnd())
        return -1;
    const Common::shared_ptr<Core::Capability>& choice = *match->SubCapabilitiesBegin();
    if (!choice->HasAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM"))
        return -1;
    return Common::DecimalTextToInt(choice->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM"));
}

// Every selected id is found below the master device offering the operation.
bool EverySelectedOffers(const char* operation)
{
    const std::vector<std::string>& selection = GetOPLState().selection;
    const Core::DevicePtr master = GetOPLState().deviceManager.GetMasterDevice();
    if (selection.empty() || !master)
        return false;
    for (const std::string& id : selection) {
        Core::DeviceFinder finder(master);
        finder.AddCriterion(Core::NamedAttribute(kUniqueId, id));
        finder.AddOperationCriterion(operation);
        if (!finder.FindFirst(Core::DeviceFinder::Subtree))
            return false;
    }
    return true;
}

// The drive's size in bytes; false when it lacks its block count or size.
bool DriveBytes(const Core::DevicePtr& drive, std::uint64_t& bytes)
{
    if (!drive || !drive->HasAttribute("ATTR_NAME_TOTAL_BLOCKS") || !drive->HasAttribute("ATTR_NAME_BLOCK_SIZE"))
        return false;
    long long blocks = 0;
    long long blockSize = 0;
    Common::ParseInt64(drive->GetValueFor("ATTR_NAME_TOTAL_BLOCKS"), blocks);
    Common::ParseInt64(drive->GetValueFor("ATTR_NAME_BLOCK_SIZE"), blockSize);
    bytes = static_cast<std::uint64_t>(blocks) * static_cast<std::uint64_t>(blockSize);
    return true;
}

// An array is as large on each drive as its smallest drive; 0 when the first
// drive's size is unknown.
std::uint64_t SmallestDriveBytes(const std::vector<std::string>& ids)
{
    std::uint64_t smallest = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        std::uint64_t bytes = 0;
        const bool known = DriveBytes(GetOPLState().deviceManager.GetDevice(ids[i]), bytes);
        if (i == 0)
            smallest = known ? bytes : 0;
        else if (known && bytes < smallest)
            smallest = bytes;
    }
    return smallest;
}

} // namespace

std::string FindCapabilityPath(Common::shared_ptr<Core::Capability> root, const std::string& name,
                               const std::string& value)
{
    if (!root)
        return std::string();
    Core::CapabilityFinder finder(root);
    finder.AddCriterion(Core::NamedAttribute(name, value));
    Core::CapabilityList found;
    Common::list<std::string> paths;
    finder.DescribeTree(found, paths);
    return paths.IsEmpty() ? std::string() : *paths.Begin();
}

bool CheckCreateArraySelection(int& reason)
{
    VWDOPL_PRIVATE::OPLState& state = GetOPLState();
    const Core::DevicePtr master = state.deviceManager.GetMasterDevice();
    const Core::DeviceOperationPtr operation = master ? master->GetOperation(kCreateArray) : Core::DeviceOperationPtr();
    if (!master || !master->HasOperation(kCreateArray) || !operation) {
        reason = kCreateArrayNotOffered;
        return false;
    }
    const Common::shared_ptr<Core::Capability> tree = operation->GetCapability(master);

    // Drives that may share an array lie under one parent node: the path
    // without the drive's own id names that branch.
    std::string firstBranch;
    bool differs = false;
    for (std::size_t i = 0; i < state.selection.size(); ++i) {
        const std::string& id = state.selection[i];
        const std::string path = FindCapabilityPath(tree, kUniqueId, id);
        if (path.empty() || path.size() < id.size()) {
            reason = kDriveNotOffered;
            return false;
        }
        const std::string branch = path.substr(0, path.size() - id.size());
        if (i == 0)
            firstBranch = branch;
        else if (branch != firstBranch)
            differs = true;
    }
    if (differs) {
        reason = kIncompatibleDrives;
        return false;
    }

    const Core::DevicePtr first =
        state.selection.empty() ? Core::DevicePtr() : state.deviceManager.GetDevice(state.selection.front());
    const std::string interface = first ? first->GetValueFor("ATTR_NAME_INTERFACE") : std::string();
    const int maximum = MaximumDrivesOfInterface(tree, interface);
    if (maximum >= 1 && state.selection.size() > static_cast<std::size_t>(maximum)) {
        reason = kTooManyDrives;
        return false;
    }
    return true;
}

bool SelectionOffersBlink()
{
    return EverySelectedOffers(kBlink);
}

bool SelectionOffersErase()
{
    return GetOPLState().selection.size() >= 2 && EverySelectedOffers("OPERATION_WRITE_ERASE_DRIVE");
}

void EnumerateDriveSelectionOperations(Operations& operations)
{
    if (SelectionOffersErase())
        operations.push_back(MakeOperation(kEraseDrives));
    int reason = 0;
    if (CheckCreateArraySelection(reason))
        operations.push_back(MakeOperation(kCreateArray));
    if (SelectionOffersBlink())
        operations.push_back(MakeOperation(kBlink));
}

OperationPage GetDriveSelectionOperationDetails(const std::string& id)
{
    OperationPage page = MakeOperationPage(id);
    VWDOPL_PRIVATE::OPLState& state = GetOPLState();
    int reason = 0;
    if ((id == kCreateArray && CheckCreateArraySelection(reason)) || (id == kEraseDrives && SelectionOffersErase())) {
        std::string joined;
        for (const std::string& drive : state.selection)
            joined += (joined.empty() ? "" : "|") + drive;
        TextPairs pairs{{"STR_MSG_SEL_PDRIVES_FOR_ARRAY", joined}};
        // The page opens on the controller, with the drives as its choice.
        state.currentPage = page;
        VWDOPL_PRIVATE::SetOperationDevices({state.deviceManager.GetMasterDeviceId()});
        return ExecutePageOperation(id, pairs, std::string());
    }
    if (id == kBlink && SelectionOffersBlink())
        return GetOperationDetails(id);
    return page;
}

void AddDriveSelectionSummary(VWDOPL_PRIVATE::DetailSections& sections)
{
    const VWDOPL_PRIVATE::OPLState& state = GetOPLState();
    const std::size_t count = state.selection.size();
    VWDOPL_PRIVATE::DetailSection section{"STR_LESS_INFO", {}};
    section.rows.emplace_back("STR_SELECTED", ULongToString(static_cast<std::uint32_t>(count)));
    int reason = 0;
    if (CheckCreateArraySelection(reason)) {
        const std::uint64_t smallest = SmallestDriveBytes(state.selection);
        if (smallest != 0)
            section.rows.emplace_back("STR_SIZE", BytesToCapacityText(smallest * count));
        sections.push_back(section);
        return;
    }
    // The reason matters only while no other operation's page is open.
    const OperationPage& page = state.currentPage;
    if (page && page->GetName() != kCreateArray && page->GetName() != "OPERATION_WRITE_MOVE_LOGICAL_DRIVE")
        return;
    section.rows.emplace_back("STR_INFORMATION", kRefusalKeys[reason]);
    sections.push_back(section);
}

std::string ULongToString(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(value));
    return text;
}

} // namespace VWDOPL
