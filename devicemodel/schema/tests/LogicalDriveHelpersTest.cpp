// The logical-drive attribute helpers and the split-mirror twin test.
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/MirrorTwin.h"
#include "devicemodel/schema/tests/SchemaTree.h"

#include <gtest/gtest.h>

#include <functional>

namespace SchemaTest {
namespace {

void Set(const Core::DevicePtr& device, const char* name, const char* value)
{
    device->SetAttribute(Core::NamedAttribute(name, value));
}

TEST(LogicalDriveAttributesTest, NumbersAccessibilityAndVolumeInUse)
{
    Core::DevicePtr drive = Make<Schema::LogicalDrive>(std::uint16_t{12}, Address("disk", "0", ""));
    EXPECT_EQ(Schema::GetLogicalDriveNumber(*drive), 12);
    EXPECT_EQ(Schema::GetLogicalDriveBlockSize(*drive), 0) << "unknown";
    Set(drive, "ATTR_NAME_BLOCK_SIZE", " 4096 bytes");
    EXPECT_EQ(Schema::GetLogicalDriveBlockSize(*drive), 4096);

    EXPECT_TRUE(Schema::IsLogicalDriveAccessible(*drive)) << "no status";
    for (const char* status : {"ATTR_VALUE_STATUS_OK", "ATTR_VALUE_STATUS_INTERIM_RECOVERY"}) {
        Set(drive, "ATTR_NAME_STATUS", status);
        EXPECT_TRUE(Schema::IsLogicalDriveAccessible(*drive)) << status;
    }
    for (const char* status :
         {"ATTR_VALUE_STATUS_FAILED", "ATTR_VALUE_STATUS_NOT_CONFIGURED", "ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED",
          "ATTR_VALUE_STATUS_NOT_YET_AVAILABLE", "ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED",
          "ATTR_VALUE_STATUS_EJECTED", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"}) {
        Set(drive, "ATTR_NAME_STATUS", status);
        EXPECT_FALSE(Schema::IsLogicalDriveAccessible(*drive)) << status;
    }

    EXPECT_FALSE(Schema::IsLogicalDriveVolumeInUse(*drive));
    Core::DevicePtr volume = Make<Schema::StorageVolume>(Address("disk", "1", ""), "", "MODEL", "SN");
    Core::DeviceAssociationPtr association(new Core::DeviceAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE"));
    association->AddDevice(volume);
    drive->AddAssociation(association);
    EXPECT_FALSE(Schema::IsLogicalDriveVolumeInUse(*drive));
    Set(volume, "ATTR_NAME_VOLUME_IN_USE", "ATTR_VALUE_VOLUME_IN_USE_TRUE");
    EXPECT_TRUE(Schema::IsLogicalDriveVolumeInUse(*drive));
}

TEST(LogicalDriveAttributesTest, AppendStateValueKeepsEveryAppend)
{
    Core::DevicePtr drive = Make<Schema::LogicalDrive>(std::uint16_t{0}, Address("disk", "0", ""));
    Schema::AppendStateValue(*drive, "ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP");
    EXPECT_EQ(drive->GetAttribute("ATTR_NAME_STATE").ToList().Size(), 1u);
    Schema::AppendStateValue(*drive, "ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP");
    const Core::AttributeValueList states = drive->GetAttribute("ATTR_NAME_STATE").ToList();
    ASSERT_EQ(states.Size(), 2u);
    for (const Core::AttributeValue& state : states)
        EXPECT_EQ(state.ToString(), "ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP");

    Set(drive, "ATTR_NAME_STATE", "not a list");
    Schema::AppendStateValue(*drive, "ATTR_VALUE_STATE_X");
    EXPECT_EQ(drive->GetAttribute("ATTR_NAME_STATE").ToList().Size(), 1u);
}

// Two halves of a split RAID 0 drive (the split-off copy numbered 2); each
// case changes one thing.
struct Twins {
    Core::DevicePtr controller = Make<Schema::ArrayController>(Address("ctl", "0", "CISS:00"), 32, 128, "K");
    Core::DevicePtr a = Make<Schema::LogicalDrive>(std::uint16_t{1}, Address("disk", "1", ""));
    Core::DevicePtr b = Make<Schema::LogicalDrive>(std::uint16_t{2}, Address("disk", "2", ""));

    Twins()
    {
        Fill(a, "AAAA", "BBBB");
        Fill(b, "BBBB", "AAAA");
    }
    static void Fill(const Core::DevicePtr& drive, const char* signature, const char* other)
    {
        Set(drive, "ATTR_NAME_RAID", "ATTR_VALUE_RAID_0");
        Set(drive, "ATTR_NAME_TOTAL_BLOCKS", "1000");
        Set(drive, "ATTR_NAME_STRIPE_SIZE", "128");
        Set(drive, "ATTR_NAME_SECTORS", "63");
        Set(drive, "ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED");
        Set(drive, "ATTR_NAME_DATA_OFFSET", "0");
        Set(drive, "ATTR_NAME_SIGNATURE", signature);
        Set(drive, "ATTR_NAME_SIGNATURE_OTHER", other);
    }
    bool Match() { return Schema::IsMirrorTwinLogicalDrive(*a, controller, *b); }
};

TEST(MirrorTwinTest, EachRuleCanBreakThePair)
{
    struct Case {
        const char* what;
        std::function<void(Twins&)> change;
        bool twins;
    };
    const Case cases[] = {
        {"plain halves", [](Twins&) {}, true},
        {"same drive number",
         [](Twins& t) {
             t.b = Make<Schema::LogicalDrive>(std::uint16_t{1}, Address("disk", "2", ""));
             t.Fill(t.b, "BBBB", "AAAA");
         },
         false},
        {"signatures do not cross", [](Twins& t) { Set(t.b, "ATTR_NAME_SIGNATURE_OTHER", "CCCC"); }, false},
        {"mirror beside plain without n-way",
         [](Twins& t) {
             Set(t.a, "ATTR_NAME_RAID", "ATTR_VALUE_RAID_1");
             Set(t.a, "ATTR_NAME_TOTAL_BLOCKS", "2000");
         },
         false},
        {"mirror beside plain of half its size with n-way",
         [](Twins& t) {
             Set(t.controller, "ATTR_NAME_NWAY_MIRRORING_ENABLED", "ATTR_VALUE_NWAY_MIRRORING_ENABLED_TRUE");
             Set(t.a, "ATTR_NAME_RAID", "ATTR_VALUE_RAID_1");
             Set(t.a, "ATTR_NAME_TOTAL_BLOCKS", "2000");
         },
         true},
        {"two mirrors",
         [](Twins& t) {
             Set(t.controller, "ATTR_NAME_NWAY_MIRRORING_ENABLED", "ATTR_VALUE_NWAY_MIRRORING_ENABLED_TRUE");
             Set(t.a, "ATTR_NAME_RAID", "ATTR_VALUE_RAID_10");
             Set(t.b, "ATTR_NAME_RAID", "ATTR_VALUE_RAID_1");
         },
         false},
        {"other size", [](Twins& t) { Set(t.b, "ATTR_NAME_TOTAL_BLOCKS", "999"); }, false},
        {"other data offset", [](Twins& t) { Set(t.b, "ATTR_NAME_DATA_OFFSET", "2048"); }, false},
        {"no sectors on either", [](Twins& t) {
             t.a->RemoveAttribute("ATTR_NAME_SECTORS");
             t.b->RemoveAttribute("ATTR_NAME_SECTORS");
         },
         false},
        {"encrypted beside unencrypted",
         [](Twins& t) {
             Set(t.controller, "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
             Set(t.a, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON");
             Set(t.b, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF");
         },
         false},
        {"both unencrypted need no key states",
         [](Twins& t) {
             Set(t.controller, "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
             Set(t.a, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF");
             Set(t.b, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF");
         },
         true},
    };
    for (const Case& c : cases) {
        Twins twins;
        c.change(twins);
        EXPECT_EQ(twins.Match(), c.twins) << c.what;
    }
    Twins self;
    EXPECT_FALSE(Schema::IsMirrorTwinLogicalDrive(*self.a, self.controller, *self.a)) << "a drive is not its own twin";
}

TEST(MirrorTwinTest, EncryptedTwinsNeedTheSameKeyStates)
{
    const char* keyStates[] = {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT", "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT",
                               "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING",
                               "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING",
                               "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING"};
    auto encrypted = [&keyStates] {
        auto twins = std::make_unique<Twins>();
        Set(twins->controller, "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
        for (const Core::DevicePtr& drive : {twins->a, twins->b}) {
            Set(drive, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON");
            for (const char* state : keyStates)
                Set(drive, state, "FALSE");
        }
        return twins;
    };
    EXPECT_TRUE(encrypted()->Match());
    for (const char* state : keyStates) {
        auto twins = encrypted();
        Set(twins->b, state, "TRUE");
        EXPECT_FALSE(twins->Match()) << state;
    }
    const char* volatileKeys = "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE";
    auto onlyOne = encrypted();
    Set(onlyOne->a, volatileKeys, "TRUE");
    EXPECT_FALSE(onlyOne->Match()) << "only one has volatile keys";
    Set(onlyOne->b, volatileKeys, "TRUE");
    EXPECT_TRUE(onlyOne->Match());
}

} // namespace
} // namespace SchemaTest
