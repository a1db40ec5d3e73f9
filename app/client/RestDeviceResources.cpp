/*
 * Turns the device tree into the elements and collections of the REST tree. Each Add function
 * picks devices by type and passes them to AddElements with a name maker and a builder; the
 * builders of arrays, controllers and enclosures call further Add functions for what lies below,
 * so the tree is filled depth first. Elements are registered under the device's unique id, and
 * associated drives and storage volumes look up their counterparts by that id. A counterpart must
 * therefore be registered first, which fixes the order of the sub-collections inside the builders.
 */
#include "app/client/RestDeviceResources.h"

#include "app/startup/ControllerProperties.h"
#include "app/startup/DeviceDisplayNames.h"
#include "app/startup/DeviceHealth.h"
#include "app/startup/EnclosureProperties.h"
#include "app/startup/LogicalDriveProperties.h"
#include "app/startup/PhysicalDriveProperties.h"
#include "app/startup/PropertyRows.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"

namespace ARVORIS {

namespace {

using Builder = void (*)(Core::DevicePtr device, bool flag, RISElement& element);
using NameMaker = std::string (*)(Core::DevicePtr device);

const char kManufacturer[] = "QS";

// Copies the rows of all sections into one flat set of properties, so the section names are
// dropped. Rows marked for custom rendering are left out, except a controller's surface analysis
// delay, which gets its own wording.
void AddPropertyList(const VWDCOMMON::PropertyList& list, Core::DevicePtr device, RISElement& element, bool controller)
{
    // Common::vector iterates (index, element) pairs.
    for (const auto& [sectionIndex, section] : list) {
        for (const auto& [rowIndex, row] : section.second) {
            if (!row.needsCustomRendering)
                element.AddProperty(VWDCOMMON::AttributeKeyToPropertyName(row.key), row.value);
            else if (controller && row.key == "ATTR_NAME_SURFACE_ANALYSIS_DELAY")
                AddSurfaceScanPriority(device, element);
        }
    }
}

void AddHealth(Core::DevicePtr device, RISElement& element)
{
    Common::vector<std::string> health = VWDCOMMON::GetDeviceHealth(device);
    const char* names[] = {"State", "Health", "HealthRollup"};
    // Texts are matched to names by position: the first is State, the second Health, the third
    // HealthRollup. A shorter list sets fewer of them, and entries past the third are ignored.
    for (std::size_t i = 0; i < 3 && i < health.Size(); ++i)
        element.AddStatus(names[i], health[i]);
}

std::string MarketingName(Core::DevicePtr device)
{
    return device->GetValueFor("ATTR_NAME_MARKETING_NAME");
}

// A collection below the element, filled by `fill`.
template <class Fill>
void AddSubCollection(RISElement& element, const char* key, Fill fill)
{
    // The path grows from the element's own: an element at "/x/1" with key "Drives" gets
    // "/x/1/Drives", and its first member "/x/1/Drives/1". The element's path must be final before
    // this runs. The key is listed even when `fill` finds no device, so an empty collection still
    // shows up.
    CollectionPtr collection(new RISCollection(key, element.path + "/" + key));
    fill(collection);
    element.collectionNames.push_back(key);
}

void BuildOrrinArrayElement(Core::DevicePtr device, bool, RISElement& element)
{
    element.AddProperty("Manufacturer", kManufacturer);
    element.AddProperty("Model", VWDCOMMON::GetAttributeOrNA("ATTR_NAME_MARKETING_NAME", device));
    AddPropertyList(VWDCOMMON::GetControllerProperties(device, "RIS"), device, element, true);
    AddHealth(device, element);
    // Enclosures first: the arrays link to the drive elements made there.
    AddSubCollection(element, "StorageEnclosures",
                     [&](const CollectionPtr& c) { AddStorageEnclosures(device, false, c); });
    AddSubCollection(element, "Arrays", [&](const CollectionPtr& c) { AddArrays(device, c); });
    // Volumes come last because each looks up the element of the device it stands for, which may
    // have been made by the steps above.
    AddSubCollection(element, "StorageVolumes", [&](const CollectionPtr& c) { AddStorageVolumes(device, c); });
}

void BuildHostBusAdapterElement(Core::DevicePtr device, bool, RISElement& element)
{
    AddSubCollection(element, "StorageEnclosures",
                     [&](const CollectionPtr& c) { AddStorageEnclosures(device, true, c); });
    // Only drives directly below the adapter are listed here; those inside an enclosure appear in
    // that enclosure's own collection. The true flags select the non-array drive type in both
    // places.
    AddSubCollection(element, "Drives", [&](const CollectionPtr& c) { AddPhysicalDrives(device, false, true, c); });
    AddSubCollection(element, "StorageVolumes", [&](const CollectionPtr& c) { AddStorageVolumes(device, c); });
}

// The one builder that uses its flag: it carries the drive type chosen by the controller above
// down to the enclosure's drives.
void BuildStorageEnclosureElement(Core::DevicePtr device, bool nonArrayDrives, RISElement& element)
{
    element.AddProperty("Manufacturer", kManufacturer);
    element.AddProperty("Model", MarketingName(device));
    AddPropertyList(VWDCOMMON::GetEnclosureProperties(device, "RIS"), device, element, false);
    AddHealth(device, element);
    AddSubCollection(element, "Seps", [&](const CollectionPtr& c) { AddStorageEnclosureProcessors(device, c); });
    // The whole subtree is searched, so drives that sit deeper than the enclosure's direct
    // children are found too.
    AddSubCollection(element, "Drives",
                     [&](const CollectionPtr& c) { AddPhysicalDrives(device, true, nonArrayDrives, c); });
}

void BuildArrayElement(Core::DevicePtr device, bool, RISElement& element)
{
    AddPropertyList(VWDCOMMON::GetArrayProperties(device, "RIS"), device, element, false);
    AddHealth(device, element);
    AddSubCollection(element, "DataDrives",
                     [&](const CollectionPtr& c) { AddAssociatedDrives(device, "ASSOCIATION_DATA_DRIVE", c); });
    AddSubCollection(element, "SpareDrives",
                     [&](const CollectionPtr& c) { AddAssociatedDrives(device, "ASSOCIATION_SPARE_DRIVE", c); });
    AddSubCollection(element, "TransientDataDrives", [&](const CollectionPtr& c) {
        AddAssociatedDrives(device, "ASSOCIATION_TRANSIENT_DATA_DRIVE", c);
    });
    AddSubCollection(element, "LogicalDrives", [&](const CollectionPtr& c) { AddLogicalDrives(device, c); });
}

void BuildStorageVolumeElement(Core::DevicePtr device, bool, RISElement& element);

void BuildPhysicalDriveElement(Core::DevicePtr device, bool, RISElement& element)
{
    element.AddProperty("Manufacturer", kManufacturer);
    element.AddProperty("Model", VWDCOMMON::GetAttributeOrNA("ATTR_NAME_MARKETING_NAME", device));
    AddPropertyList(VWDCOMMON::GetPhysicalDriveProperties(device, "RIS"), device, element, false);
    AddHealth(device, element);
}

void BuildStorageEnclosureProcessorElement(Core::DevicePtr device, bool, RISElement& element)
{
    AddPropertyList(VWDCOMMON::GetSEPProperties(device, "RIS"), device, element, false);
    element.AddProperty("Manufacturer", kManufacturer);
    element.AddProperty("Model", MarketingName(device));
    AddHealth(device, element);
}

void BuildLogicalDriveElement(Core::DevicePtr device, bool, RISElement& element)
{
    AddPropertyList(VWDCOMMON::GetLogicalDriveProperties(device, "RIS"), device, element, false);
    AddHealth(device, element);
}

void BuildStorageVolumeElement(Core::DevicePtr device, bool, RISElement& element)
{
    AddHealth(device, element);
    // Ties the volume to its device in both directions: "Device" on the volume, "StorageVolume" on
    // the device's element. Without an associated device, or when that device has no registered
    // element yet, the volume keeps its health and simply has no link.
    const Core::DevicePtr target = VWDCOMMON::FirstAssociatedDevice(device, "ASSOCIATION_STORAGE_VOLUME_DEVICE");
    if (!target)
        return;
    ElementPtr targetElement = FindElementByKey(target->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    if (!targetElement)
        return;
    element.AddLink("Device", targetElement.get());
    targetElement->AddLink("StorageVolume", &element);
}

Core::DeviceList SubtreeOfType(Core::DevicePtr parent, const char* type)
{
    Core::DeviceList found;
    Core::DeviceFinder finder(parent);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
    finder.Find(found, Core::DeviceFinder::Subtree);
    return found;
}

// Looks one level down only, unlike SubtreeOfType, so a drive behind an enclosure is not returned
// for the controller.
Core::DeviceList ChildrenOfType(Core::DevicePtr parent, const char* type)
{
    Core::DeviceList found;
    for (Core::DeviceIterator it = parent->ChildrenBegin(); it != parent->ChildrenEnd(); ++it)
        if ((*it)->HasAttributeWithValue("ATTR_NAME_TYPE", type))
            found.PushBack(*it);
    return found;
}

void AddElements(const Core::DeviceList& devices, const char* typeKey, NameMaker makeName, Builder build, bool flag,
                 const CollectionPtr& collection)
{
    std::size_t number = 0;
    for (const Core::DevicePtr& device : devices) {
        // Numbers start at 1 and follow the order of the device list: the third device in
        // "/x/Drives" gets "/x/Drives/3". The number is a position, not an identity, so it can
        // shift when the list changes; lookups go by unique id instead.
        const std::string path = collection->path + "/" + Common::UInt64ToString(++number);
        ElementPtr element(new RISElement(typeKey, makeName(device), path));
        // Building comes before registering, so everything below an element is registered before
        // the element itself. A builder further down cannot count on finding its parent by key.
        build(device, flag, *element);
        collection->members.push_back(element);
        RegisterElement(device->GetValueFor("ATTR_NAME_UNIQUE_ID"), element);
    }
    // Registered even when no device matched. The flag is true where the members were made for
    // this collection and false in AddAssociatedDrives, which only borrows them.
    RegisterCollection(true, collection);
}

} // namespace

void AddOrrinArrays(Core::DevicePtr parent, const CollectionPtr& collection)
{
    AddElements(SubtreeOfType(parent, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"), "OrrinArray", VWDCOMMON::MakeControllerName,
                BuildOrrinArrayElement, false, collection);
}

void AddHostBusAdapters(Core::DevicePtr parent, const CollectionPtr& collection)
{
    AddElements(SubtreeOfType(parent, "ATTR_VALUE_TYPE_HBA"), "HostBusAdapter", VWDCOMMON::MakeControllerName,
                BuildHostBusAdapterElement, false, collection);
}

void AddStorageEnclosures(Core::DevicePtr parent, bool nonArrayDrives, const CollectionPtr& collection)
{
    AddElements(SubtreeOfType(parent, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"), "StorageEnclosure",
                VWDCOMMON::MakeEnclosureName, BuildStorageEnclosureElement, nonArrayDrives, collection);
}

void AddArrays(Core::DevicePtr parent, const CollectionPtr& collection)
{
    AddElements(SubtreeOfType(parent, "ATTR_VALUE_TYPE_ARRAY"), "Array", VWDCOMMON::MakeArrayName, BuildArrayElement,
                false, collection);
}

void AddStorageVolumes(Core::DevicePtr parent, const CollectionPtr& collection)
{
    AddElements(SubtreeOfType(parent, "ATTR_VALUE_TYPE_STORAGE_VOLUME"), "StorageVolume",
                VWDCOMMON::MakeStorageVolumeName, BuildStorageVolumeElement, false, collection);
}

void AddLogicalDrives(Core::DevicePtr parent, const CollectionPtr& collection)
{
    AddElements(SubtreeOfType(parent, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"), "LogicalDrive", VWDCOMMON::MakeLogicalDriveName,
                BuildLogicalDriveElement, false, collection);
}

void AddStorageEnclosureProcessors(Core::DevicePtr parent, const CollectionPtr& collection)
{
    AddElements(SubtreeOfType(parent, "ATTR_VALUE_TYPE_SEP"), "Sep", VWDCOMMON::MakeSEPName,
                BuildStorageEnclosureProcessorElement, false, collection);
}

void AddPhysicalDrives(Core::DevicePtr parent, bool wholeSubtree, bool nonArrayDrives, const CollectionPtr& collection)
{
    // One call gathers one drive type, never both. The two flags are independent: `nonArrayDrives`
    // picks the type, `wholeSubtree` the depth of the search.
    const char* type =
        nonArrayDrives ? "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE" : "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
    AddElements(wholeSubtree ? SubtreeOfType(parent, type) : ChildrenOfType(parent, type), "PhysicalDrive",
                VWDCOMMON::MakePhysicalDriveName, BuildPhysicalDriveElement, false, collection);
}

// Makes no elements: it puts the existing drive elements into a second collection, where they keep
// the path they got below their enclosure. A drive without a registered element is skipped
// silently, so running this before the enclosures are built would leave the collection short or
// empty.
void AddAssociatedDrives(Core::DevicePtr array, const std::string& association, const CollectionPtr& collection)
{
    for (const Core::DevicePtr& drive : VWDCOMMON::AssociatedDevices(array, association.c_str()))
        if (ElementPtr element = FindElementByKey(drive->GetValueFor("ATTR_NAME_UNIQUE_ID")))
            collection->members.push_back(element);
    RegisterCollection(false, collection);
}

// Without a delay attribute the priority is "NA"; with a delay but no aggressive mode attribute no
// property is added at all. Otherwise the mode decides first: any value but the FALSE one gives
// "High", whatever the delay. With the mode off, a delay of "0" gives "Disabled" and one of "15"
// is shown as "15".
void AddSurfaceScanPriority(Core::DevicePtr controller, RISElement& element)
{
    if (!controller->HasAttribute("ATTR_NAME_SURFACE_ANALYSIS_DELAY")) {
        element.AddProperty("SurfaceScanAnalysisPriority", "NA");
        return;
    }
    if (!controller->HasAttribute("ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE"))
        return;
    const std::string delay = controller->GetValueFor("ATTR_NAME_SURFACE_ANALYSIS_DELAY");
    if (controller->GetValueFor("ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE") !=
        "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE")
        element.AddProperty("SurfaceScanAnalysisPriority", "High");
    else
        element.AddProperty("SurfaceScanAnalysisPriority", delay == "0" ? "Disabled" : delay);
}

} // namespace ARVORIS
