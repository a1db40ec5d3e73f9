#include "devicemodel/operations/transform/WriteCreateSplitMirrorBackup.h"

#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/transform/ArrayDriveCounts.h"
#include "devicemodel/operations/transform/SplitMirrorSupport.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <string>

namespace Operations {

namespace {

class WriteCreateSplitMirrorBackupFilter : public Core::Filter {
public:
    explicit WriteCreateSplitMirrorBackupFilter(const WriteCreateSplitMirrorBackup* operation) : operation_(operation) {}

    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        Core::FilterReturn answer = ApplyDataArrayOpening(device);
        if (answer.IsAvailable())
            answer = FilterMirrorBackupAndRollbackSupported().Apply(device);
        if (!answer.IsAvailable())
            return answer;
        auto refuse = [&answer](const char* reason, const char* comment) {
            answer.SetUnavailable(reason);
            answer.SetUnavailableComment(comment);
        };
        const std::string status = device->GetValueFor("ATTR_NAME_STATUS");
        if (!device->HasAttribute("ATTR_NAME_STATUS") ||
            (status != "ATTR_VALUE_STATUS_OK" && status != "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL"))
            refuse("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK",
                   "The array status is not OK - ATTR_NAME_STATUS != OK or ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL");
        if (status == "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE")
            refuse("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE",
                   "The array status is Initializing - ATTR_NAME_STATUS = ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE");
        if (!answer.IsAvailable())
            return answer;

        const Core::DevicePtr controller = Core::FindOwningController(device);
        auto* transport = dynamic_cast<Interface::SysMod::BMICDevice*>(controller.get());
        const std::uint64_t maximum = transport != nullptr ? transport->GetMaxLogicalDevices() : 0;
        const std::uint64_t count = controller && controller->HasAttribute("ATTR_NAME_LOGICAL_DRIVE_COUNT")
                                        ? NumericAttribute(*controller, "ATTR_NAME_LOGICAL_DRIVE_COUNT")
                                        : maximum + 1;
        const Core::DeviceList volumes = FindLogicalDrives(device);
        if (volumes.Size() + count > maximum)
            refuse("ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED",
                   "The maximum number or logical drives for this controller has been reached");
        if (volumes.Size() == 0)
            refuse("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_NOT_SAVED", "The array logical drive count is 0");

        bool mirrored = false;
        bool triple = false;
        for (const Core::DevicePtr& volume : volumes) {
            if (!answer.IsAvailable())
                break;
            const std::string raid = volume->GetValueFor("ATTR_NAME_RAID");
            if (!volume->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"))
                refuse("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK",
                       "The array status is not OK - ATTR_NAME_STATUS != OK");
            else if (volume->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
                                                   "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE"))
                refuse("ATTR_VALUE_UNAVAILABLE_REASON_VOLUMES_ARE_VOLATILE",
                       "Cannot split an array if it has logical volumes with volatile keys enabled");
            else if (volume->HasAttribute("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS") &&
                     !volume->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS",
                                                    "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP"))
                refuse("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_INITIALIZING",
                       "Volatile key operations are in progress");
            else if (volume->HasAttribute("ATTR_NAME_RAID")) {
                if (raid == "ATTR_VALUE_RAID_1" || raid == "ATTR_VALUE_RAID_10")
                    mirrored = true;
                else if (raid == "ATTR_VALUE_RAID_1KTW" || raid == "ATTR_VALUE_RAID_10KTW")
                    triple = true;
                else
                    refuse("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_1_OR_RAID_10",
                           "The logical drive in this array is not RAID1 or RAID10");
                if (answer.IsAvailable() && mirrored && triple)
                    refuse("ATTR_VALUE_UNAVAILABLE_REASON_MIXED_RAID_LEVELS",
                           "The array contains both RAID10 and RAID10KTW volumes");
            }
        }
        if (answer.IsAvailable() && controller)
            answer = FilterEncryptionCheckControllerLockout().Apply(controller);
        if (answer.IsAvailable()) {
            const Common::shared_ptr<Core::Capability> tree =
                const_cast<WriteCreateSplitMirrorBackup*>(operation_)->GetCapability(device);
            if (tree && tree->HasAttribute("ATTR_NAME_UNAVAILABLE_REASON"))
                answer.SetUnavailable(tree->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON").c_str());
        }
        return answer;
    }

private:
    const WriteCreateSplitMirrorBackup* operation_;
};

} // namespace

Common::shared_ptr<Core::Capability> WriteCreateSplitMirrorBackup::GetCapability(Common::shared_ptr<Core::Device> device)
{
    return BuildSplitPairTree(device);
}

Core::OperationReturn WriteCreateSplitMirrorBackup::visit(Schema::Array& array)
{
    return SplitLogicalDrives(array, true, Schema::MakePackedDateTime());
}

Common::shared_ptr<Core::Filter> WriteCreateSplitMirrorBackup::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteCreateSplitMirrorBackupFilter(this));
}

} // namespace Operations
