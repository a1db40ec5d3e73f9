/*
 * Converts a tree of attribute composites into report nodes by recursive descent. The dispatcher
 * picks a builder from a composite's kind, name and children; the generic builder makes a node,
 * sends its children back through the dispatcher with a few exceptions, and attaches the node to
 * the parent. Fields with flags or entries leave that path and become tables of rows. Texts are
 * read in place where possible, so a composite must outlive the views and references taken from
 * it. The device lookup for indexed entries depends on the report root in the shared report
 * globals.
 */
#include "app/reports/DiagnosticReportConversion.h"

#include "app/reports/ReportDeviceNames.h"
#include "app/reports/ReportFieldText.h"
#include "app/reports/ReportGlobals.h"
#include "app/reports/ReportTextTables.h"
#include "app/reports/ReportValueFormatting.h"
#include "devicemodel/core/DeviceFinder.h"

#include <string_view>

namespace VWDRPL_PRIVATE {

namespace {

// A composite is a pair: the kind name comes first, the value with the attribute map second. The
// reference is good only while the composite lives.
const std::string& Kind(const SharedComposite& composite)
{
    return composite->first;
}

// The composite's attribute map, read in place; empty when its value holds
// none. A dump has thousands of members: a copy per member read would cost
// more than the conversion itself.
const Core::AttributeMap& Attributes(const SharedComposite& composite)
{
    static const Core::AttributeMap kNone;
    const auto* map = composite->second.Held<Core::AttributeMap>();
    return map != nullptr ? *map : kNone;
}

std::string Text(const SharedComposite& composite, std::string_view name)
{
    const Core::AttributeMap& map = Attributes(composite);
    const auto found = map.FindConst(name);
    return found != map.End() ? found->second.ToString() : std::string();
}

// The attribute's text read in place when it is held as a text (most are);
// another kind's text is made into `spare`, which must outlive the view.
std::string_view TextView(const SharedComposite& composite, std::string_view name, std::string& spare)
{
    const Core::AttributeMap& map = Attributes(composite);
    const auto found = map.FindConst(name);
    if (found == map.End())
        return {};
    // This view points into the composite itself, so it stays good when `spare` is reused for
    // another read.
    if (const std::string* text = found->second.Held<std::string>())
        return *text;
    spare = found->second.ToString();
    return spare;
}

// Looks at direct children only; HasIndexedBitPositions calls it on a child to reach one level
// further down.
bool HasChildOfKind(const SharedComposite& composite, std::string_view kind)
{
    for (auto child = composite->ChildrenBegin(); child != composite->ChildrenEnd(); ++child)
        if (Kind(*child) == kind)
            return true;
    return false;
}

// Children of these two kinds are the entries and flags that the table builders show as rows, so
// the generic builder leaves them out.
bool IsMeaningChild(const SharedComposite& composite)
{
    return Kind(composite) == "ATTR_NAME_INDEX" || Kind(composite) == "ATTR_NAME_BIT_POSITION";
}

bool IsOneOf(std::string_view name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names)
        if (name == candidate)
            return true;
    return false;
}

// The node key of an attribute or kind name, without a copy: `name` must
// outlive the reference, as the members of a composite do.
const std::string& KeyOf(const std::string& name)
{
    // A name without a report key of its own serves as the key itself.
    const std::string* key = FindReportPropertyKey(name);
    return key != nullptr ? *key : name;
}

// The attribute's value as GetAttribute reads it, in place.
const std::string& HeldAttribute(const Property& node, const std::string& name)
{
    // Static, because the caller gets a reference that must outlast this call.
    static const std::string kEmpty;
    const std::string* value = node.Attributes().Find(name);
    return value != nullptr ? *value : kEmpty;
}

SharedNode NewNode(const std::string& name)
{
    return Common::MakeShared<PropertyComposite>(name);
}

// The size is passed in rather than counted, since the default Status cell carries a fixed one;
// AddCell is the variant that counts.
SharedNode Cell(const std::string& id, const std::string& value, const std::string& size)
{
    SharedNode cell = NewNode("MetaProperty");
    cell->SetAttribute("id", id);
    cell->SetAttribute("size", size);
    cell->SetAttribute("type", "char []");
    cell->SetAttribute("value", value);
    return cell;
}

void AddCell(const SharedNode& row, const std::string& id, const std::string& value)
{
    row->AddChild(Cell(id, value, std::to_string(value.size())));
}

SharedNode MeaningRow()
{
    return NewNode(ReportPropertyKey("ATTR_NAME_MEMBER_STRUCTURE_INSTANCE"));
}

void Dispatch(CReportGenerator& generator, const SharedComposite& composite, const SharedNode& parent)
{
    const std::string& kind = Kind(composite);
    std::string spare;
    // The view may point into `spare`, so both stay in scope until the last name comparison below.
    const std::string_view name = TextView(composite, "ATTR_NAME_NAME", spare);
    if (kind == "ATTR_NAME_STRUCTURE") {
        // The failure test comes before the names: a failed structure is shown generically, with
        // its error, even if its name would otherwise hide it or send it to the error log handler.
        // A structure named "CREATED_BY_DATA" that has not failed makes nothing.
        if (IsFailedStructure(composite))
            BuildGenericProperty(generator, composite, parent);
        else if (IsOneOf(name, {"PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG"}))
            BuildErrorLogProperty(generator, composite, parent);
        else if (name == "SURFACE_STATUS") {
            // The surface analysis is the controller's: shown in its section only.
            if (parent->GetAttribute("deviceType") == "ArrayController")
                BuildGenericProperty(generator, composite, parent);
        } else if (name != "CREATED_BY_DATA")
            BuildGenericProperty(generator, composite, parent);
        return;
    }
    if (kind == "ATTR_NAME_MEMBER") {
        // The named drive fields become tables only when they have children, and the dump fields
        // go to the hex handler only when they have none; the other cases fall through to the
        // generic node.
        const bool hasChildren = composite->ChildrenBegin() != composite->ChildrenEnd();
        // The indexed test must come first: a field with both indexed entries and flags directly
        // below it would pass the plain test too, and its index and device cells would be lost.
        if (HasIndexedBitPositions(composite))
            BuildIndexedBitFieldProperty(generator, composite, parent);
        else if (HasBitPositions(composite))
            BuildBitFieldProperty(generator, composite, parent);
        else if (hasChildren && IsOneOf(name, {"pwPairedDrive", "wExtendedPairedDrive", "wDeviceNumber",
                                               "wPhysicalDriveEraseState", "wLogicalDriveEraseState"}))
            BuildBitFieldProperty(generator, composite, parent);
        else if (!hasChildren && IsOneOf(name, {"bBuffer", "bNVRAMRawHexDump"}))
            BuildRawHexDumpProperty(composite, parent);
        else
            BuildGenericProperty(generator, composite, parent);
        return;
    }
    if (kind == "ATTR_NAME_MEMBER_STRUCTURE") {
        if (IsOneOf(name, {"boxInquiryData", "alarmData"}))
            FlattenMemberStructure(generator, composite, parent);
        else if (IsOneOf(name, {"internalPortInfo", "externalPortInfo", "additionalInternalPortInfo",
                                "additionalExternalPortInfo"}))
            BuildPortInfoProperty(generator, composite, parent);
        else
            BuildGenericProperty(generator, composite, parent);
        return;
    }
    // A kind other than the three above has no special cases.
    BuildGenericProperty(generator, composite, parent);
}

} // namespace

Core::NamedAttribute GetCompositeAttributePair(SharedComposite composite, const std::string& name)
{
    // Read in place: a lookup through ToMap's copy would do, but costs a copy
    // of the map per attribute read.
    if (const auto* map = composite->second.Held<Core::AttributeMap>()) {
        // The returned pair is a copy, so it stays usable after the composite is gone. Callers
        // tell a missing entry by the empty name, as FindAssociatedDevice does.
        const auto found = map->FindConst(name);
        if (found != map->End())
            return *found;
    }
    return Core::NamedAttribute(std::string(), Core::AttributeValue());
}

bool IsFailedStructure(SharedComposite composite)
{
    // Only the first child counts: an error node further down the list does not mark the structure
    // as failed. The emptiness test guards the dereference after it.
    return composite->ChildrenBegin() != composite->ChildrenEnd() &&
           Kind(*composite->ChildrenBegin()) == "ATTR_NAME_ERROR";
}

bool HasIndexedBitPositions(SharedComposite composite)
{
    for (auto child = composite->ChildrenBegin(); child != composite->ChildrenEnd(); ++child)
        if (Kind(*child) == "ATTR_NAME_INDEX" && HasChildOfKind(*child, "ATTR_NAME_BIT_POSITION"))
            return true;
    return false;
}

bool HasBitPositions(SharedComposite composite)
{
    return HasChildOfKind(composite, "ATTR_NAME_BIT_POSITION");
}

SharedNode MakeReportProperty(CReportGenerator& generator, SharedComposite composite, bool deviceMode)
{
    const std::string& kind = Kind(composite);
    SharedNode node = NewNode(KeyOf(kind));
    // Name and offset are collected during the loop and used after it, because the field's meaning
    // needs name, value and offset together, in whatever order the map yields them.
    std::string fieldName;
    std::string offset;
    for (const auto& [attributeName, value] : Attributes(composite)) {
        // Compared as a view: the lengths first, no strlen per comparison.
        const std::string_view name = attributeName;
        // Most values are held as texts: read in place, not copied.
        std::string spare;
        const std::string* held = value.Held<std::string>();
        // Both arms are existing strings, so the reference binds without a temporary. `spare` is
        // declared per attribute and outlives each use of `text`.
        const std::string& text = held != nullptr ? *held : (spare = value.ToString());
        if (name == "ATTR_NAME_STATUS")
            node->SetAttribute(KeyOf(attributeName), ReportAttributeText(attributeName, text, ""));
        else if (deviceMode && name == "ATTR_NAME_TYPE")
            node->SetAttribute("deviceType", ReportAttributeText(attributeName, text, ""));
        else if (name == "ATTR_NAME_META_VALUE")
            node->SetAttribute("metaValue", ReportAttributeValueText(value, generator.GetReportedDevice()));
        else if (name == "ATTR_NAME_OFFSET")
            offset = text;
        else if (name != "ATTR_NAME_ASSOCIATION") {
            // The raw name is remembered for the meaning lookup below; the node itself gets the
            // rendered text.
            if (name == "ATTR_NAME_NAME")
                fieldName = text;
            node->SetAttribute(KeyOf(attributeName), ReportAttributeText(attributeName, text, kind));
        }
    }
    // A meaning the dumper decoded wins over the field's generic text.
    if (!fieldName.empty() && HeldAttribute(*node, "metaValue").empty()) {
        // The value is read back from the node, so the lookup works on the text as rendered above.
        // An empty meaning adds no attribute.
        std::string meaning = ReportFieldText(fieldName, HeldAttribute(*node, "value"), offset);
        if (!meaning.empty())
            node->SetAttribute("metaValue", std::move(meaning));
    }
    // An error node gets the Critical status even when its composite carries no status attribute.
    if (kind == "ATTR_NAME_ERROR")
        node->SetAttribute(ReportPropertyKey("ATTR_NAME_STATUS"),
                           ReportAttributeText("ATTR_NAME_STATUS", "Critical", ""));
    return node;
}

void BuildDevicePropertyTree(CReportGenerator& generator, SharedComposite composite, SharedNode parent)
{
    // This is the place where null pointers are stopped; the builders behind Dispatch dereference
    // both without a check.
    if (composite && parent)
        Dispatch(generator, composite, parent);
}

SharedNode BuildGenericProperty(CReportGenerator& generator, SharedComposite composite, SharedNode parent)
{
    // The node is filled first and attached to the parent last, after the whole subtree below it
    // has been converted.
    SharedNode node = MakeReportProperty(generator, composite, false);
    for (auto child = composite->ChildrenBegin(); child != composite->ChildrenEnd(); ++child) {
        if (IsMeaningChild(*child))
            continue;
        // The qualifier belongs after the sense code it qualifies.
        const auto next = std::next(child);
        std::string spare;
        // The end test must precede the read of `next`, since the qualifier may be the last child.
        // Sharing `spare` works because the first comparison is finished before the second read
        // can overwrite it.
        if (TextView(*child, "ATTR_NAME_NAME", spare) == "bQualifier" && next != composite->ChildrenEnd() &&
            TextView(*next, "ATTR_NAME_NAME", spare) == "bSenseCode") {
            BuildGenericProperty(generator, *next, node);
            BuildGenericProperty(generator, *child, node);
            // Moving to `next` and letting the loop step once more passes both children, so
            // neither is shown twice: A, bQualifier, bSenseCode, B comes out as A, bSenseCode,
            // bQualifier, B.
            child = next;
            continue;
        }
        BuildDevicePropertyTree(generator, *child, node);
    }
    parent->AddChild(node);
    return node;
}

SharedNode MakeTextStructureProperty(SharedComposite composite)
{
    const std::string value = Text(composite, "ATTR_NAME_VALUE");
    SharedNode node = NewNode(ReportPropertyKey("ATTR_NAME_MEMBER_STRUCTURE"));
    node->SetAttribute("id", ReportAttributeText("ATTR_NAME_NAME", Text(composite, "ATTR_NAME_NAME"), ""));
    // Counts the raw text, not the rendered one set below: a raw value "0x0003" gives size "6"
    // however long its rendering is.
    node->SetAttribute("size", std::to_string(value.size()));
    node->SetAttribute("type", "char []");
    node->SetAttribute("value", ReportAttributeText("ATTR_NAME_VALUE", value, ""));
    return node;
}

void AddMeaningRows(CReportGenerator& generator, const Core::AttributeMap& attributes, SharedNode row)
{
    // The position is looked up before the loop because the association or meaning that needs it
    // may come ahead of the value in the map.
    const auto position = attributes.FindConst("ATTR_NAME_VALUE");
    const std::string positionText = position != attributes.End() ? position->second.ToString() : std::string();
    bool statusSeen = false;
    for (const auto& [name, value] : attributes) {
        // The position is written even when no device name is found, so such a row has a Position
        // cell without a Device cell.
        if (name == "ATTR_NAME_ASSOCIATION") {
            AddCell(row, "Position", positionText);
            const std::string device = AssociatedDeviceName(value.ToMap(), generator.GetReportedDevice());
            if (!device.empty())
                AddCell(row, "Device", device);
        } else if (name == "ATTR_NAME_META_VALUE") {
            // A meta value that is not a name and value pair leaves the meaning empty and so still
            // gets a Position cell. The two kinds excluded here get none from this branch.
            const auto* pair = value.Held<Core::NamedAttribute>();
            const std::string meaning = pair != nullptr ? pair->first : std::string();
            if (meaning != "ATTR_NAME_ASSOCIATION" && meaning != "ATTR_NAME_PARITY_GROUP")
                AddCell(row, "Position", positionText);
            AddCell(row, ReportAttributeNameText(value),
                    ReportAttributeValueText(value, generator.GetReportedDevice()));
        } else if (name == "ATTR_NAME_STATUS") {
            AddCell(row, "Status", ReportAttributeText("ATTR_NAME_STATUS", value.ToString(), ""));
            // Keeps the informational default below from adding a second Status cell.
            statusSeen = true;
        }
    }
    // The size is fixed, not counted: that of the informational text.
    if (!statusSeen)
        row->AddChild(
            Cell("Status", ReportAttributeText("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_INFORMATIONAL", ""), "13"));
}

void BuildBitFieldProperty(CReportGenerator& generator, SharedComposite composite, SharedNode parent)
{
    SharedNode node = MakeTextStructureProperty(composite);
    // Every child gives a row, whatever its kind; one without an association, meaning or status
    // still gets the default Status cell.
    for (auto child = composite->ChildrenBegin(); child != composite->ChildrenEnd(); ++child) {
        SharedNode row = MeaningRow();
        AddMeaningRows(generator, Attributes(*child), row);
        node->AddChild(row);
    }
    parent->AddChild(node);
}

void BuildIndexedBitFieldProperty(CReportGenerator& generator, SharedComposite composite, SharedNode parent)
{
    SharedNode node = MakeTextStructureProperty(composite);
    for (auto entry = composite->ChildrenBegin(); entry != composite->ChildrenEnd(); ++entry) {
        // Index and device belong to the entry, so they are found once and repeated on each of its
        // flag rows. An entry without flags gives no row: entries with 3 and 0 flags make 3 rows.
        const std::string index = Text(*entry, "ATTR_NAME_VALUE");
        std::string deviceName;
        std::string deviceType;
        if (const Core::DevicePtr device = FindAssociatedDevice(*entry)) {
            deviceName = ReportDeviceName(device);
            deviceType = device->GetValueFor("ATTR_NAME_TYPE");
        }
        for (auto flag = (*entry)->ChildrenBegin(); flag != (*entry)->ChildrenEnd(); ++flag) {
            SharedNode row = MeaningRow();
            // Index and Device go in before the meaning cells, since cells keep the order in which
            // they are added.
            AddCell(row, "Index", index);
            // The type, not the name, decides here: a device that has a type but an empty name
            // still gets its own cell instead of "None".
            if (!deviceType.empty())
                AddCell(row, "Device", deviceName);
            else
                row->AddChild(Cell("Device", "None", "4"));
            AddMeaningRows(generator, Attributes(*flag), row);
            node->AddChild(row);
        }
    }
    parent->AddChild(node);
}

Core::DevicePtr FindAssociatedDevice(SharedComposite composite)
{
    const Core::NamedAttribute association = GetCompositeAttributePair(composite, "ATTR_NAME_ASSOCIATION");
    const Core::DevicePtr& root = ReportGlobals().reportRoot;
    // Without an association or a report root there is nothing to search, and the finder is not
    // built.
    if (association.first.empty() || !root)
        return Core::DevicePtr();
    Core::DeviceFinder finder(root);
    // Each entry of the association map becomes one search criterion.
    for (const auto& [name, value] : association.second.ToMap())
        finder.AddCriterion(Core::NamedAttribute(name, value));
    const Core::DevicePtr found = finder.FindFirst(Core::DeviceFinder::Subtree);
    // A match on the model root is treated as no match, so the caller shows "None" for it.
    if (!found || found->GetValueFor("ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_MOD_ROOT")
        return Core::DevicePtr();
    return found;
}

} // namespace VWDRPL_PRIVATE
