#pragma once
// Turns a device's diagnostic tree (devicemodel/structures/DiagnosticTree.h)
// into report nodes below the device's node: each structure a titled block
// of fields with their rendered values, meanings and severities, flag sets
// and drive maps as small tables of meaning rows. The dispatcher decides
// what is shown, hidden, merged or reordered; a few structures (drive error
// logs, raw byte dumps, box inquiry data, port arrays) have handlers of
// their own. Nothing here fails on account of the data: a missing attribute
// reads as the empty text.
#include "app/reports/CReportGenerator.h"
#include "app/reports/ReportProperty.h"
#include "devicemodel/core/AttributeComposite.h"

#include <string>

namespace VWDRPL_PRIVATE {

using SharedComposite = Common::shared_ptr<Core::AttributeComposite>;
using SharedNode = Common::shared_ptr<Property>;

// Converts the composite and everything below it, attaching what it makes
// below the parent; a hidden structure makes nothing.
void BuildDevicePropertyTree(CReportGenerator& generator, SharedComposite composite, SharedNode parent);

// A node for the composite's own attributes, not attached. In device mode
// the composite's type becomes "deviceType" instead of "type".
SharedNode MakeReportProperty(CReportGenerator& generator, SharedComposite composite, bool deviceMode);

// The node and its converted children, attached to the parent; returned.
SharedNode BuildGenericProperty(CReportGenerator& generator, SharedComposite composite, SharedNode parent);

// "MetaPropertyStructure" summing up a field: id, size of the raw value
// text, type "char []" and the rendered value. Not attached.
SharedNode MakeTextStructureProperty(SharedComposite composite);

// The cells of one flag or array entry (Position, Device, meaning, Status),
// attached to the row.
void AddMeaningRows(CReportGenerator& generator, const Core::AttributeMap& attributes, SharedNode row);

// A field with flags or entries: one meaning row per child.
void BuildBitFieldProperty(CReportGenerator& generator, SharedComposite composite, SharedNode parent);
// A field whose entries hold flags: one row per flag, led by the entry's
// index and device.
void BuildIndexedBitFieldProperty(CReportGenerator& generator, SharedComposite composite, SharedNode parent);

// The device of the report tree that the composite's "ATTR_NAME_ASSOCIATION"
// map names; empty without one, without a match, or for the model root.
Core::DevicePtr FindAssociatedDevice(SharedComposite composite);

bool IsFailedStructure(SharedComposite composite);
bool HasIndexedBitPositions(SharedComposite composite);
bool HasBitPositions(SharedComposite composite);

// A copy of the named entry of the composite's attribute map; an empty name
// and value when there is none.
Core::NamedAttribute GetCompositeAttributePair(SharedComposite composite, const std::string& name);

// The structures with handlers of their own.
// A drive error log, its ring of entries shown from the oldest.
void BuildErrorLogProperty(CReportGenerator& generator, SharedComposite composite, SharedNode parent);
// A byte dump whose "0x.." list is shown as bare digit pairs.
void BuildRawHexDumpProperty(SharedComposite composite, SharedNode parent);
// The first element's members shown as members of the enclosing structure.
void FlattenMemberStructure(CReportGenerator& generator, SharedComposite composite, SharedNode parent);
// A port array as table rows led by their index.
void BuildPortInfoProperty(CReportGenerator& generator, SharedComposite composite, SharedNode parent);

} // namespace VWDRPL_PRIVATE
