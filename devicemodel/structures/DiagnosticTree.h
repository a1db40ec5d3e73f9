#pragma once
// The diagnostic tree of a device: one root "ATTR_NAME_DIAGNOSTIC_DATA" per
// device, one "ATTR_NAME_STRUCTURE" entry below it per structure that its
// sense commands returned (or failed to), and below that the structure's
// members as the dictionary describes them, with the meanings a dumper
// decodes hung on them. Every entry's value is a map of "ATTR_NAME_..." keys.
// This file has the generic walk and the pieces every dumper builds with.
#include "common/CopyPtr.h"
#include "devicemodel/core/AttributeComposite.h"

#include <cstdint>
#include <string>

namespace Core {
class Device;
class DeviceOperation;
} // namespace Core

// Records the dictionary structure of that name over `size` bytes at `data`
// into `entry` (normally a structure entry already hung on its root): adds
// "ATTR_NAME_SIZE" (the structure's dictionary size) to the entry's map and
// appends one entry per member in dictionary order:
//   "ATTR_NAME_MEMBER" with name, type text, offset, size and value text;
//   "ATTR_NAME_MEMBER_STRUCTURE" for a structure (or array of structures),
//   with one "ATTR_NAME_MEMBER_STRUCTURE_INSTANCE" per whole element, walked
//   the same way with offsets inside the element.
// Members of type "RESERVED" or "RESERVED []" get no entry. A member that
// the bytes do not hold gets an empty value; nothing outside them is read.
// An unknown structure name leaves the entry as it is. The operation is the
// diagnostic read that runs the walk; the walk uses nothing of it.
void DumpStructure(Core::DeviceOperation& operation, const char* structureName, const unsigned char* data,
                   std::uint64_t size, Core::SharedAttributeComposite entry);

// Any command buffer held in a copy_ptr (a command's Data()).
template <class T>
void DumpStructure(Core::DeviceOperation& operation, const char* structureName, const Common::copy_ptr<T>& data,
                   Core::SharedAttributeComposite entry)
{
    DumpStructure(operation, structureName, data.Bytes(), data.Size(), std::move(entry));
}

// The first direct child of the structure entry whose "ATTR_NAME_NAME" is
// exactly the member name (a member or a nested structure); an empty handle
// when there is none, and the dumper then decodes nothing for that member.
Core::SharedAttributeComposite FindStructureMember(Core::DeviceOperation& operation,
                                                   Core::SharedAttributeComposite structure,
                                                   const std::string& memberName);

// Appends to the root a structure entry holding "ATTR_NAME_NAME" (and
// "ATTR_NAME_VARIATION" when one is given) and returns it. The name and the
// variation are kept as pointers: program constants only.
Core::SharedAttributeComposite AddStructureEntry(const Core::SharedAttributeComposite& root, const char* name,
                                                 const char* variation = nullptr);

// Appends to a structure entry a text member built from a value rather than
// read from a buffer: type "char []", size = the text's length in bytes,
// name and value; no offset.
void AddTextMember(const Core::SharedAttributeComposite& structure, const char* name, const std::string& text);

// Association maps of index and bit entries: which device an element stands
// for. A physical drive or device by number: "ATTR_NAME_DEVICE_NUMBER".
Core::AttributeMap MakeDeviceNumberAttribute(std::uint16_t drive);
// A logical drive: "ATTR_NAME_TYPE" = "ATTR_VALUE_TYPE_LOGICAL_DRIVE" and
// "ATTR_NAME_DRIVE_NUMBER".
Core::AttributeMap MakeLogicalDriveNumberAttribute(std::uint16_t drive);
// The device itself: "ATTR_NAME_UNIQUE_ID" = a copy of its unique-identifier
// attribute (empty when it has none).
Core::AttributeMap MakeUniqueIdMap(Core::Device& device);

// Texts of the 2-bit status of an enclosure's fan and power-supply modules;
// only the low two bits of the code count.
const char* FanModuleStatusText(unsigned code);
const char* PowerSupplyModuleStatusText(unsigned code);
