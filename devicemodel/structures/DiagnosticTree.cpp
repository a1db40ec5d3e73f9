#include "devicemodel/structures/DiagnosticTree.h"

#include "devicemodel/core/Device.h"
#include "devicemodel/structures/StructureCursor.h"
#include "devicemodel/structures/StructureDictionary.h"

#include <deque>
#include <string_view>
#include <utility>
#include <vector>

// Named rather than unnamed: unity builds join this file with others.
namespace DiagnosticTreeWalk {

constexpr std::string_view kArraySuffix = " []";

Core::SharedAttributeComposite NewEntry(std::string_view kind, Core::AttributeMap&& map)
{
    return Common::MakeShared<Core::AttributeComposite>(kind, Core::AttributeValue(std::move(map)));
}

bool IsReservedType(std::string_view type)
{
    return type == "RESERVED" || type == "RESERVED []";
}

// A member's map is made by copying one made once with the member's five
// names: a dump has thousands of members, and a copy costs one block where
// adding the names one by one costs lookups, a second block and moves.
struct MemberMapShape {
    Core::AttributeMap map;
    std::size_t name = 0;
    std::size_t type = 0;
    std::size_t offset = 0;
    std::size_t size = 0;
    std::size_t value = 0;
};

const MemberMapShape& MemberShape()
{
    static const MemberMapShape shape = [] {
        MemberMapShape made;
        for (const char* name : {"ATTR_NAME_NAME", "ATTR_NAME_TYPE", "ATTR_NAME_OFFSET", "ATTR_NAME_SIZE",
                                 "ATTR_NAME_VALUE"})
            made.map[name];
        const auto at = [&made](const char* name) {
            return static_cast<std::size_t>(made.map.FindConst(name) - made.map.Begin());
        };
        made.name = at("ATTR_NAME_NAME");
        made.type = at("ATTR_NAME_TYPE");
        made.offset = at("ATTR_NAME_OFFSET");
        made.size = at("ATTR_NAME_SIZE");
        made.value = at("ATTR_NAME_VALUE");
        return made;
    }();
    return shape;
}

// One member a structure's dump shows: its name, the field that describes
// it (a name the structure has twice is described by its first field, as a
// lookup by name finds it; null when none does) and that field's type.
struct MemberPlan {
    const char* name;
    const StructureDictionary::FieldRow* row;
    const StructureCursor::TypeFacts* facts;
};

// What a walk looks up once: the facts of each type it meets (an array of
// structures repeats the same few types in every element, and each lookup
// scans the proxy registry under its lock) and the members of each
// structure (an error log repeats one structure dozens of times).
class WalkMemo {
public:
    const StructureCursor::TypeFacts& Of(const char* typeName)
    {
        const std::string_view type(typeName);
        for (const Known& known : known_) {
            if (known.type == type)
                return known.facts;
        }
        known_.push_back(Known{type, StructureCursor::DescribeType(typeName)});
        return known_.back().facts;
    }

    // The members to show, reserved fields left out, in the order of the
    // structure's fields.
    const std::vector<MemberPlan>& MembersOf(std::uint64_t structureIndex)
    {
        for (const Planned& planned : planned_) {
            if (planned.structureIndex == structureIndex)
                return planned.members;
        }
        Planned& made = planned_.emplace_back(Planned{structureIndex, {}});
        for (const std::uint64_t fieldRow : StructureDictionary::FieldRowsOf(structureIndex)) {
            const char* member = StructureDictionary::GetFieldRow(fieldRow).name;
            std::uint64_t first = 0;
            const StructureDictionary::FieldRow* row = StructureDictionary::FindFieldIndex(structureIndex, member, first)
                                                           ? &StructureDictionary::GetFieldRow(first)
                                                           : nullptr;
            if (row != nullptr && IsReservedType(row->typeName))
                continue;
            made.members.push_back(MemberPlan{member, row, row != nullptr ? &Of(row->typeName) : nullptr});
        }
        return made.members;
    }

private:
    struct Known {
        std::string_view type;
        StructureCursor::TypeFacts facts;
    };
    struct Planned {
        std::uint64_t structureIndex;
        std::vector<MemberPlan> members;
    };
    // Deques: the references handed out stay good as they grow.
    std::deque<Known> known_;
    std::deque<Planned> planned_;
};

void Dump(WalkMemo& memo, const char* structureName, const unsigned char* data, std::uint64_t size,
          const Core::SharedAttributeComposite& entry);

void DumpNested(WalkMemo& memo, const char* member, const std::string& type, std::uint64_t memberSize,
                std::uint64_t memberOffset, const unsigned char* data, std::uint64_t size,
                const Core::SharedAttributeComposite& parent)
{
    Core::AttributeMap map;
    map["ATTR_NAME_NAME"] = std::string(member);
    map["ATTR_NAME_TYPE"] = type;
    map["ATTR_NAME_OFFSET"] = static_cast<unsigned long long>(memberOffset);
    map["ATTR_NAME_SIZE"] = static_cast<unsigned long long>(memberSize);
    const Core::SharedAttributeComposite nested = NewEntry("ATTR_NAME_MEMBER_STRUCTURE", std::move(map));
    parent->AddChild(nested);

    std::string_view element = type;
    if (element.ends_with(kArraySuffix))
        element.remove_suffix(kArraySuffix.size());
    const std::string elementName(element);
    std::uint64_t elementIndex = 0;
    if (!StructureDictionary::FindStructureIndex(elementName.c_str(), elementIndex))
        return;
    const std::uint64_t elementSize = StructureDictionary::GetStructureRow(elementIndex).size;
    if (elementSize == 0) // no element can be counted in the member
        return;
    const std::uint64_t count = memberSize / elementSize;
    nested->ReserveChildren(count);
    for (std::uint64_t k = 0; k < count; ++k) {
        Core::AttributeMap instanceMap;
        instanceMap["ATTR_NAME_OFFSET"] = static_cast<unsigned long long>(k * elementSize);
        const Core::SharedAttributeComposite instance = NewEntry("ATTR_NAME_MEMBER_STRUCTURE_INSTANCE", std::move(instanceMap));
        nested->AddChild(instance);
        // An element that starts past the end of the data is walked over no
        // bytes; k times the element size stays within the member's size.
        const std::uint64_t inMember = k * elementSize;
        const bool starts = data != nullptr && memberOffset <= size && inMember <= size - memberOffset;
        Dump(memo, elementName.c_str(), starts ? data + memberOffset + inMember : nullptr,
             starts ? size - memberOffset - inMember : 0, instance);
    }
}

void Dump(WalkMemo& memo, const char* structureName, const unsigned char* data, std::uint64_t size,
          const Core::SharedAttributeComposite& entry)
{
    std::uint64_t index = 0;
    if (!entry || structureName == nullptr || !StructureDictionary::FindStructureIndex(structureName, index))
        return;
    const StructureCursor cursor(structureName, data, data != nullptr ? size : 0);

    Core::AttributeMap map = entry->second.ToMap();
    map["ATTR_NAME_SIZE"] = static_cast<unsigned long long>(cursor.GetSize());
    entry->second = Core::AttributeValue(std::move(map));

    const std::vector<MemberPlan>& members = memo.MembersOf(index);
    entry->ReserveChildren(members.size());
    for (const MemberPlan& plan : members) {
        const char* member = plan.name;
        const StructureDictionary::FieldRow* row = plan.row;
        const StructureCursor::TypeFacts* facts = plan.facts;
        if (facts != nullptr && facts->isStructure) {
            DumpNested(memo, member, row->typeName, row->size, row->offset, data, size, entry);
            continue;
        }
        const MemberMapShape& shape = MemberShape();
        Core::AttributeMap memberMap = shape.map;
        Core::AttributeEntry* entries = memberMap.Begin();
        entries[shape.name].second = std::string(member);
        entries[shape.type].second = std::string(facts != nullptr ? facts->typeText : "");
        entries[shape.offset].second = static_cast<unsigned long long>(row != nullptr ? row->offset : 0);
        entries[shape.size].second = static_cast<unsigned long long>(row != nullptr ? row->size : 0);
        entries[shape.value].second =
            row != nullptr ? cursor.FormatFieldValue(*row, facts->proxy.get()) : std::string();
        entry->AddChild(NewEntry("ATTR_NAME_MEMBER", std::move(memberMap)));
    }
}

} // namespace DiagnosticTreeWalk

void DumpStructure(Core::DeviceOperation&, const char* structureName, const unsigned char* data, std::uint64_t size,
                   Core::SharedAttributeComposite entry)
{
    DiagnosticTreeWalk::WalkMemo memo;
    DiagnosticTreeWalk::Dump(memo, structureName, data, size, entry);
}

Core::SharedAttributeComposite FindStructureMember(Core::DeviceOperation&, Core::SharedAttributeComposite structure,
                                                   const std::string& memberName)
{
    if (structure) {
        // Read in place: a dumper looks up dozens of members, each past the
        // ones before it, and a copy of every map passed was most of it.
        for (auto child = structure->ChildrenBegin(); child != structure->ChildrenEnd(); ++child) {
            const Core::AttributeMap* map = (*child)->second.Held<Core::AttributeMap>();
            if (map == nullptr)
                continue;
            const auto name = map->FindConst("ATTR_NAME_NAME");
            if (name != map->End() && name->second.HasText(memberName))
                return *child;
        }
    }
    return Core::SharedAttributeComposite();
}

Core::SharedAttributeComposite AddStructureEntry(const Core::SharedAttributeComposite& root, const char* name,
                                                 const char* variation)
{
    Core::AttributeMap map;
    map["ATTR_NAME_NAME"] = name;
    if (variation != nullptr)
        map["ATTR_NAME_VARIATION"] = variation;
    const Core::SharedAttributeComposite structure = DiagnosticTreeWalk::NewEntry("ATTR_NAME_STRUCTURE", std::move(map));
    if (root)
        root->AddChild(structure);
    return structure;
}

void AddTextMember(const Core::SharedAttributeComposite& structure, const char* name, const std::string& text)
{
    Core::AttributeMap map;
    map["ATTR_NAME_TYPE"] = "char []";
    map["ATTR_NAME_SIZE"] = static_cast<unsigned long long>(text.size());
    map["ATTR_NAME_NAME"] = name;
    map["ATTR_NAME_VALUE"] = text;
    structure->AddChild(DiagnosticTreeWalk::NewEntry("ATTR_NAME_MEMBER", std::move(map)));
}

Core::AttributeMap MakeDeviceNumberAttribute(std::uint16_t drive)
{
    Core::AttributeMap map;
    map["ATTR_NAME_DEVICE_NUMBER"] = static_cast<unsigned short>(drive);
    return map;
}

Core::AttributeMap MakeLogicalDriveNumberAttribute(std::uint16_t drive)
{
    Core::AttributeMap map;
    map["ATTR_NAME_TYPE"] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
    map["ATTR_NAME_DRIVE_NUMBER"] = static_cast<unsigned short>(drive);
    return map;
}

Core::AttributeMap MakeUniqueIdMap(Core::Device& device)
{
    Core::AttributeMap map;
    map["ATTR_NAME_UNIQUE_ID"] = device.GetValueFor("ATTR_NAME_UNIQUE_ID");
    return map;
}

const char* FanModuleStatusText(unsigned code)
{
    static const char* const kTexts[] = {
        "ATTR_VALUE_FAN_MODULE_STATUS_OK",
        "ATTR_VALUE_FAN_MODULE_STATUS_DEGRADED",
        "ATTR_VALUE_FAN_MODULE_STATUS_FAILED",
        "ATTR_VALUE_FAN_MODULE_STATUS_MISSING",
    };
    return kTexts[code & 3];
}

const char* PowerSupplyModuleStatusText(unsigned code)
{
    static const char* const kTexts[] = {
        "ATTR_VALUE_POWER_SUPPLY_MODULE_STATUS_OK",
        "ATTR_VALUE_POWER_SUPPLY_MODULE_STATUS_DEGRADED",
        "ATTR_VALUE_POWER_SUPPLY_MODULE_STATUS_FAILED",
        "ATTR_VALUE_POWER_SUPPLY_MODULE_STATUS_MISSING",
    };
    return kTexts[code & 3];
}
