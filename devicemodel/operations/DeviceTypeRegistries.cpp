#include "devicemodel/operations/DeviceTypeRegistries.h"

#include "devicemodel/core/ModRoot.h"
#include "devicemodel/schema/Visitors.h"

#include <cstring>

namespace Operations {

namespace {

struct DeviceTypeRegistry {
    const char* typeName;
    Core::OperationRegistryList* (*operationList)();
};

template <class DeviceClass>
constexpr auto ListOf = &Core::DeviceOperationRegistry<DeviceClass>::GetOperationList;

// A 4K-native physical drive draws on the physical drive's list, so it needs
// no entry of its own. Failed controllers, disk extents and phys have no
// operations.
const DeviceTypeRegistry kDeviceTypeRegistries[] = {
    {"ATTR_VALUE_TYPE_MOD_ROOT", ListOf<Schema::ModRoot>},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", ListOf<Schema::ArrayController>},
    {"ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER", ListOf<Schema::ExternalArrayController>},
    {"ATTR_VALUE_TYPE_ARRAY", ListOf<Schema::Array>},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", ListOf<Schema::LogicalDrive>},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", ListOf<Schema::PhysicalDrive>},
    {"ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE", ListOf<Schema::NonOrrinArrayPhysicalDrive>},
    {"ATTR_VALUE_TYPE_DRIVE_CAGE", ListOf<Schema::DriveCage>},
    {"ATTR_VALUE_TYPE_HBA", ListOf<Schema::HostBusAdapter>},
    {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", ListOf<Schema::StorageEnclosure>},
    {"ATTR_VALUE_TYPE_TAPE_DRIVE", ListOf<Schema::TapeDrive>},
    {"ATTR_VALUE_TYPE_EXPANDER", ListOf<Schema::Expander>},
    {"ATTR_VALUE_TYPE_SEP", ListOf<Schema::SEP>},
    {"ATTR_VALUE_TYPE_PORT", ListOf<Schema::Port>},
    {"ATTR_VALUE_TYPE_MIRROR_GROUP", ListOf<Schema::MirrorGroup>},
    {"ATTR_VALUE_TYPE_PARITY_GROUP", ListOf<Schema::ParityGroup>},
    {"ATTR_VALUE_TYPE_STORAGE_VOLUME", ListOf<Schema::StorageVolume>},
    {"ATTR_VALUE_TYPE_REMOTE_VOLUME", ListOf<Schema::RemoteVolume>},
};

} // namespace

Core::OperationRegistryList* OperationListOfType(const char* typeName)
{
    for (const DeviceTypeRegistry& entry : kDeviceTypeRegistries) {
        if (std::strcmp(entry.typeName, typeName) == 0)
            return entry.operationList();
    }
    return nullptr;
}

} // namespace Operations
