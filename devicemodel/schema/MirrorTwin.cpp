#include "devicemodel/schema/MirrorTwin.h"

#include "common/TextConversion.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"

namespace Schema {

namespace {

// Both drives have the attribute, with the same text.
bool BothHaveEqual(const Core::Device& a, const Core::Device& b, const char* name)
{
    return a.HasAttribute(name) && b.HasAttribute(name) && a.GetValueFor(name) == b.GetValueFor(name);
}

bool IsPlainRaid(const Core::Device& drive)
{
    return drive.HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0");
}

bool IsMirroredRaid(const Core::Device& drive)
{
    return drive.HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_1") ||
           drive.HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_10");
}

// The drive's blocks as its twin holds them: with n-way mirroring one half
// of a mirrored drive.
unsigned long long TwinBlocks(const Core::Device& drive, bool nWay)
{
    const unsigned long long blocks = Common::StringToUInt64(drive.GetValueFor("ATTR_NAME_TOTAL_BLOCKS"));
    return nWay && IsMirroredRaid(drive) ? blocks >> 1 : blocks;
}

bool EncryptionStatesMatch(const Core::Device& a, const Core::Device& b)
{
    if (!BothHaveEqual(a, b, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION"))
        return false;
    if (!a.HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"))
        return true;
    for (const char* name : {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT", "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT",
                             "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING",
                             "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING",
                             "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING"}) {
        if (!BothHaveEqual(a, b, name))
            return false;
    }
    const char* volatileKeys = "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE";
    if (a.HasAttribute(volatileKeys) != b.HasAttribute(volatileKeys))
        return false;
    return !a.HasAttribute(volatileKeys) || a.GetValueFor(volatileKeys) == b.GetValueFor(volatileKeys);
}

} // namespace

bool IsMirrorTwinLogicalDrive(Core::Device& a, Core::DevicePtr controller, Core::Device& b)
{
    // The split-off copy always gets a number of its own: the same number
    // is the same drive, never its twin.
    if (GetLogicalDriveNumber(a) == GetLogicalDriveNumber(b))
        return false;
    if (!a.HasAttribute("ATTR_NAME_SIGNATURE_OTHER") ||
        b.GetValueFor("ATTR_NAME_SIGNATURE") != a.GetValueFor("ATTR_NAME_SIGNATURE_OTHER") ||
        !a.HasAttribute("ATTR_NAME_SIGNATURE") ||
        b.GetValueFor("ATTR_NAME_SIGNATURE_OTHER") != a.GetValueFor("ATTR_NAME_SIGNATURE"))
        return false;

    const bool nWay = controller && controller->HasAttributeWithValue("ATTR_NAME_NWAY_MIRRORING_ENABLED",
                                                                      "ATTR_VALUE_NWAY_MIRRORING_ENABLED_TRUE");
    const bool levelsFit = (IsPlainRaid(a) && IsPlainRaid(b)) || (nWay && IsPlainRaid(a) && IsMirroredRaid(b)) ||
                           (nWay && IsMirroredRaid(a) && IsPlainRaid(b));
    if (!levelsFit || TwinBlocks(a, nWay) != TwinBlocks(b, nWay))
        return false;

    for (const char* name : {"ATTR_NAME_STRIPE_SIZE", "ATTR_NAME_SECTORS", "ATTR_NAME_ARRAY_ACCELERATOR",
                             "ATTR_NAME_DATA_OFFSET"}) {
        if (!BothHaveEqual(a, b, name))
            return false;
    }
    const bool encryption = controller && controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ENABLED",
                                                                            "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
    return !encryption || EncryptionStatesMatch(a, b);
}

} // namespace Schema
