#include "devicemodel/structures/ConfigurationData.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/structures/ValueText.h"

#include <cstring>
#include <limits>

namespace {

// The size of PHYSICAL_DRIVE_STATUS, the answer that locates the area.
constexpr std::uint64_t kPhysicalDriveStatusSize = 2560;

// The area: where the creation identifier lies, and how much of the start
// holds the layout signature.
constexpr std::uint64_t kCreationIdOffset = 4192;
constexpr std::uint64_t kCreationIdSize = 16;
constexpr std::uint64_t kSignatureAreaSize = 20;

// A group whose map holds "ATTR_NAME_NAME" = the structure name, held as a
// char* as the report writer expects of structure names.
Core::SharedAttributeComposite NewStructure(const char* name)
{
    Core::AttributeMap map;
    map["ATTR_NAME_NAME"] = const_cast<char*>(name);
    return Core::SharedAttributeComposite(new Core::AttributeComposite("ATTR_NAME_STRUCTURE", map));
}

void AddMember(const Core::SharedAttributeComposite& structure, const Core::AttributeValue& name, const char* type,
               std::uint64_t size, const std::string& value)
{
    Core::AttributeMap map;
    map["ATTR_NAME_NAME"] = name;
    map["ATTR_NAME_TYPE"] = type;
    map["ATTR_NAME_SIZE"] = static_cast<unsigned long long>(size);
    map["ATTR_NAME_VALUE"] = value;
    structure->AddChild(Core::SharedAttributeComposite(new Core::AttributeComposite("ATTR_NAME_MEMBER", map)));
}

// "wDeviceNumber": the drive numbers, and below the member one index group
// per drive that links to the drive by its number.
void AddDriveNumbers(const Core::SharedAttributeComposite& structure, const std::vector<std::uint16_t>& drives)
{
    Core::AttributeValue name;
    name = "wDeviceNumber";
    AddMember(structure, name, "WORD []", drives.size() * 2, FormatWordValues(drives.data(), drives.size() * 2));
    const Core::SharedAttributeComposite member = FindChildByName(structure, "wDeviceNumber");
    for (std::uint16_t drive : drives) {
        Core::AttributeMap index;
        index["ATTR_NAME_VALUE"] = static_cast<unsigned short>(drive);
        index["ATTR_NAME_ASSOCIATION"] = MakeDeviceNumberAttribute(drive);
        member->AddChild(Core::SharedAttributeComposite(new Core::AttributeComposite("ATTR_NAME_INDEX", index)));
    }
}

// Reads one drive's area, or records why there is none. A drive whose reads
// fail, or whose first block shows no known layout, is left out entirely.
void CollectDrive(std::uint16_t drive, ConfigurationDataSource& drives, ConfigurationDataCollector& collector)
{
    if (!drives.HasDrive(drive)) {
        collector.AddDriveWithoutArea(drive);
        return;
    }
    auto status = Common::copy_ptr<unsigned char>::MakeBytes(kPhysicalDriveStatusSize);
    if (!drives.IdentifyDrive(drive, status.Bytes(), status.Size())) {
        collector.AddDriveWithoutArea(drive);
        return;
    }
    const auto statusField = [&status](const char* name) {
        return Structures::ReadField("PHYSICAL_DRIVE_STATUS", name, status.ByteSpan()).value_or(0);
    };
    const auto risSize = static_cast<std::uint32_t>(statusField("dwRISSize"));
    const RisReadPlan plan = PlanRisRead(statusField("qwRISStartingLBA"), risSize);
    if (plan.IsTooLarge()) {
        collector.AddOversizedArea(drive, risSize);
        return;
    }
    if (plan.reads == 0) {
        collector.AddDriveWithoutArea(drive);
        return;
    }
    std::string image(plan.ImageSize(), '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(image.data());
    const std::uint64_t chunkBytes = std::uint64_t(plan.chunkBlocks) * RisReadPlan::kBlockSize;
    for (std::uint32_t k = 0; k < plan.reads; ++k) {
        if (!drives.ReadBlocks(drive, plan.startBlock + std::uint64_t(k) * plan.chunkBlocks, plan.chunkBlocks,
                               plan.read16, bytes + k * chunkBytes))
            return;
        // The first read shows whether this is a configuration area at all.
        if (k == 0 && image[8] != 'Q' && image[1] != 'P' && image[1] != 'C')
            return;
    }
    collector.AddArea(drive, std::move(image));
}

} // namespace

RisReadPlan PlanRisRead(std::uint64_t risStartingLba, std::uint32_t risSize)
{
    RisReadPlan plan;
    plan.blockCount = risSize;
    plan.startBlock = risSize > 0 ? risStartingLba : 0;
    plan.chunkBlocks = risSize % 8 == 0 ? 8 : 1;
    plan.reads = risSize / plan.chunkBlocks;
    // READ(10) carries 32 bits of block address: an area that reaches beyond
    // them is read with READ(16) throughout, also when it starts below.
    const std::uint64_t last = risSize > 0 ? plan.startBlock + (risSize - 1) : plan.startBlock;
    plan.read16 = last > 0xFFFFFFFFu || last < plan.startBlock;
    return plan;
}

bool RisReadPlan::IsTooLarge() const
{
    // An area that runs past the last block address is no less implausible.
    return blockCount > kMaxBlocks ||
           (blockCount > 0 && startBlock > std::numeric_limits<std::uint64_t>::max() - (blockCount - 1));
}

std::string FindRisSignature(const std::string& image)
{
    const std::string head = image.substr(0, kSignatureAreaSize);
    for (auto [offset, signature] : {std::pair<std::size_t, const char*>{8, "QSOA_RIS"}, {1, "PRUVAN"}, {1, "CALDRIN"}}) {
        const std::size_t length = std::strlen(signature);
        if (head.size() >= offset + length && head.compare(offset, length, signature) == 0)
            return signature;
    }
    return std::string();
}

Core::SharedAttributeComposite FindChildByName(const Core::SharedAttributeComposite& group, const std::string& name)
{
    if (group) {
        for (auto child = group->ChildrenBegin(); child != group->ChildrenEnd(); ++child) {
            const Core::AttributeMap map = (*child)->second.ToMap();
            const auto found = map.FindConst("ATTR_NAME_NAME");
            const std::string text = found != map.End() ? found->second.ToString() : std::string();
            if (text == name)
                return *child;
        }
    }
    return Core::SharedAttributeComposite(new Core::AttributeComposite());
}

void ConfigurationDataCollector::AddDriveWithoutArea(std::uint16_t drive)
{
    drivesByImage_[std::string()].push_back(drive);
}

void ConfigurationDataCollector::AddArea(std::uint16_t drive, std::string image)
{
    if (!image.empty())
        image.front() = '\0';
    if (image.size() >= 2)
        image[image.size() - 2] = image[image.size() - 1] = '\0';
    // An area too short to hold the identifier is published without one.
    if (image.size() >= kCreationIdOffset + kCreationIdSize)
        creationIds_[drive] = image.substr(kCreationIdOffset, kCreationIdSize);
    drivesByImage_[std::move(image)].push_back(drive);
}

void ConfigurationDataCollector::AddOversizedArea(std::uint16_t drive, std::uint32_t risSize)
{
    oversized_[drive] = risSize;
}

Core::SharedAttributeComposite ConfigurationDataCollector::BuildTree() const
{
    const Core::SharedAttributeComposite root(
        new Core::AttributeComposite("ATTR_NAME_DIAGNOSTIC_DATA", Core::AttributeMap()));

    const Core::SharedAttributeComposite created = NewStructure("CREATED_BY_DATA");
    root->AddChild(created);
    for (const auto& [drive, id] : creationIds_) {
        char name[50];
        FormatInto50(name, "DeviceNumber %d controller creation ID", drive);
        AddMember(created, std::string(name), "char []", id.size(), id);
    }

    for (const auto& [image, drives] : drivesByImage_) {
        const Core::SharedAttributeComposite structure = NewStructure("CONFIGURATION_DATA");
        root->AddChild(structure);
        AddDriveNumbers(structure, drives);
        if (image.size() > kSignatureAreaSize) {
            const std::string signature = FindRisSignature(image);
            if (!signature.empty()) {
                Core::AttributeValue name;
                name = "sRISSignature";
                AddMember(structure, name, "char []", signature.size(), signature);
            }
        }
        Core::AttributeValue name;
        name = "bBuffer";
        AddMember(structure, name, "BYTE []", image.size(),
                  FormatByteValues(reinterpret_cast<const unsigned char*>(image.data()), image.size()));
    }

    for (const auto& [drive, risSize] : oversized_) {
        const Core::SharedAttributeComposite structure = NewStructure("CONFIGURATION_DATA");
        root->AddChild(structure);
        AddDriveNumbers(structure, {drive});
        Core::AttributeMap error;
        error["ATTR_NAME_TYPE"] = const_cast<char*>("DWORD");
        error["ATTR_NAME_NAME"] = const_cast<char*>("dwRISSize");
        error["ATTR_NAME_VALUE"] = FormatDWordValues(&risSize, sizeof risSize);
        structure->AddChild(Core::SharedAttributeComposite(new Core::AttributeComposite("ATTR_NAME_ERROR", error)));
    }
    return root;
}

void ReadConfigurationDataOfDrives(Interface::SysMod::BMICDevice& controller, const unsigned char* identify,
                                   std::uint64_t identifySize, ConfigurationDataSource& drives,
                                   Core::OperationReturn& result)
{
    const DriveMaps::DrivePresentMap present(controller, identify, identifySize);
    ConfigurationDataCollector collector;
    for (std::uint64_t drive = 0; drive < present.GetEntryCount(); ++drive) {
        if (present.IsSet(drive))
            CollectDrive(static_cast<std::uint16_t>(drive), drives, collector);
    }
    result.SetAttributeUnlessEmpty(
        Core::NamedAttribute("ATTR_NAME_DIAGNOSTIC_DATA", Core::AttributeValue(collector.BuildTree())));
}

Core::FilterReturn ReadConfigurationDataFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    if (!device) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    } else if (device->HasAttributeWithValue("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY",
                                             "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TVX_KESTLE")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    } else if (!device->HasAttribute("ATTR_NAME_PHYSICAL_DRIVE_COUNT")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    } else {
        short count = 0;
        Common::ParseInt16(device->GetValueFor("ATTR_NAME_PHYSICAL_DRIVE_COUNT"), count);
        if (count == 0)
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_COUNT_ZERO");
    }
    return answer;
}
