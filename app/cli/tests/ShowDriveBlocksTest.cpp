// The blocks inside drive listings: disk names and mount points, the SSD
// wear block, and the tape-drive printer's two forms.
#include "app/cli/show/CShowOp.h"
#include "app/cli/tests/ShowTestTree.h"

#include <gtest/gtest.h>

#include <vector>

namespace VWDCML_PRIVATE {
namespace {

using FacadeTest::Associate;
using FacadeTest::Node;

using DriveAttributes = std::vector<std::pair<const char*, const char*>>;

// Fixture for calling the printer's blocks one at a time on hand-made nodes. The disk and wear
// helpers each run a fresh CShowOp into its own capturing printer, so the text they return belongs
// to that one call; the tape test goes through Show instead, which gives whole listings with their
// controller heading.
class DriveBlocks : public ShowTest::ShowTree {
protected:
    // The node returned hangs under no parent yet. Disk() makes it a child, DiskLines() associates
    // it with a drive, and WearLines() prints it as it stands.
    static Node WithAttributes(const char* type, const DriveAttributes& attributes)
    {
        Node device = FacadeTest::Make(type);
        for (const auto& [name, value] : attributes)
            device->Set(name, value);
        return device;
    }
    // Extents become children in list order, and the Mount Points line names them in that same
    // order. An empty list is a disk without partitions, which prints "None".
    static Node Disk(const DriveAttributes& attributes, const std::vector<DriveAttributes>& extents)
    {
        Node disk = WithAttributes("ATTR_VALUE_TYPE_STORAGE_VOLUME", attributes);
        for (const DriveAttributes& extent : extents)
            disk->AddChild(WithAttributes("ATTR_VALUE_TYPE_DISK_EXTENT", extent));
        return disk;
    }
    // The disks are reached through the drive's storage volume association, not as its children.
    // Each call adds another drive 1I:1:1 to the controller, but only the new one is handed to the
    // printer, so several calls in one test do not mix their output.
    std::string DiskLines(std::initializer_list<Core::DevicePtr> disks)
    {
        const Node drive = AddDrive(controller_, "1I", "1", "1");
        Associate(drive, "ASSOCIATION_STORAGE_VOLUME_DEVICE", disks);
        FacadeTest::CapturedPrinter out;
        CShowOp op(true, out.printer, false, false, false, false, false, false);
        op.PrintDiskNamesAndMountPoints(drive, 3, "         ");
        return out.Text();
    }
    // The drive is given no controller, so the wear rows have to come from the attributes set
    // here.
    std::string WearLines(const DriveAttributes& attributes)
    {
        FacadeTest::CapturedPrinter out;
        CShowOp op(true, out.printer, false, false, false, false, false, false);
        op.PrintSsdWearInfo(WithAttributes("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", attributes));
        return out.Text();
    }
};

TEST_F(DriveBlocks, DiskNamesAndTheirPartitions)
{
    // With all four ids present the name line carries both suffixes, "(Disk 0)" and "(Bus:
    // 1,Target: 2,Lun: 3)".
    const DriveAttributes fullName = {{"ATTR_NAME_DRIVE_ACCESS_NAME", "/dev/sda"},
                                      {"ATTR_NAME_VOLUME_DISK_ID", "0"},
                                      {"ATTR_NAME_VOLUME_BUS_ID", "1"},
                                      {"ATTR_NAME_VOLUME_TARGET_ID", "2"},
                                      {"ATTR_NAME_VOLUME_LUN_ID", "3"}};
    // The size counts 512-byte blocks and is printed in binary units: 209715200 * 512 is 100 *
    // 2^30 bytes, hence "100.0 GB". The extent number starts at zero and is printed one higher, so
    // 1 becomes Partition Number 2.
    const DriveAttributes c = {{"ATTR_NAME_DISK_EXTENT_MOUNT_POINT", "C:"},
                               {"ATTR_NAME_DISK_EXTENT_SIZE", "209715200"},
                               {"ATTR_NAME_DISK_EXTENT_NUMBER", "1"}};
    // One extent may hold several mount points joined by "*-*". The text splits into D:, /mnt/d
    // and D: again; the repeat is dropped, leaving "D:, /mnt/d". Without a size or number nothing
    // follows the names.
    const DriveAttributes twoPoints = {{"ATTR_NAME_DISK_EXTENT_MOUNT_POINT", "D:*-*/mnt/d*-*D:"}};
    // No mount point attribute at all prints "Unknown". 4096 blocks of 512 bytes make 2 MB, and
    // the number "x" counts as 0, so it prints as Partition Number 1.
    const DriveAttributes unnamed = {{"ATTR_NAME_DISK_EXTENT_SIZE", "4096"}, {"ATTR_NAME_DISK_EXTENT_NUMBER", "x"}};
    const DriveAttributes emptyPoint = {{"ATTR_NAME_DISK_EXTENT_MOUNT_POINT", ""},
                                        {"ATTR_NAME_DISK_EXTENT_NUMBER", "2"}};

    // Disks print in association order, each with its own Mount Points line. The second has no
    // ids, so its name is followed by a lone blank, which the comparison includes.
    EXPECT_EQ(DiskLines({Disk(fullName, {c, twoPoints}), Disk({{"ATTR_NAME_DRIVE_ACCESS_NAME", "/dev/sdb"}}, {})}),
              "         Disk Name: /dev/sda (Disk 0) (Bus: 1,Target: 2,Lun: 3)\n"
              "         Mount Points: C: 100.0 GB Partition Number 2, D:, /mnt/d\n"
              "         Disk Name: /dev/sdb \n"
              "         Mount Points: None\n");
    // An empty mount point text is no mount point: the partitions stay apart.
    EXPECT_EQ(DiskLines({Disk({{"ATTR_NAME_DRIVE_ACCESS_NAME", "/dev/sdc"}, {"ATTR_NAME_VOLUME_BUS_ID", "4"}},
                              {unnamed, emptyPoint})}),
              "         Disk Name: /dev/sdc (Bus: 4,\n"
              "         Mount Points: Unknown 2 MB Partition Number 1, Unknown Partition Number 3\n");
    // Without an access name the Disk Name line is left out, even though a disk id is set; the
    // partitions are still listed.
    EXPECT_EQ(DiskLines({Disk({{"ATTR_NAME_VOLUME_DISK_ID", "5"}}, {c})}),
              "         Mount Points: C: 100.0 GB Partition Number 2\n");
    // A drive without disks prints nothing, not even "Mount Points: None".
    EXPECT_EQ(DiskLines({}), "");
}

TEST_F(DriveBlocks, SsdWearRows)
{
    // The starting point of every case: an SSD interface with extended information supported. A
    // case adds to these two or replaces them.
    const DriveAttributes sataSsd = {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"},
                                     {"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"}};
    struct Case {
        // Must hold at least one entry, because the failure message reads its front element.
        DriveAttributes extra;
        // The complete expected text, so a row missing from it must not be printed either.
        const char* lines;
    };
    const std::string indent = "         ";
    // Remaining usage is 100 minus the utilization: 3.5 gives 96.50%, and 150 gives -50.00%
    // because the result is not clamped at zero. The text "worn" counts as 0 and gives 100.00%.
    // Rows without their attribute are left out. Unsupported extended information replaces the
    // wear rows by "Not Supported", even with power-on hours set, and a plain SAS interface prints
    // nothing.
    const Case cases[] = {
        {{{"ATTR_NAME_EXINFO_SSD_UTILIZATION", "3.5"}}, "         Usage remaining: 96.50%\n"},
        {{{"ATTR_NAME_EXINFO_SSD_UTILIZATION", "0"}}, "         Usage remaining: 100.00%\n"},
        {{{"ATTR_NAME_EXINFO_SSD_UTILIZATION", "150"}}, "         Usage remaining: -50.00%\n"},
        {{{"ATTR_NAME_EXINFO_SSD_UTILIZATION", "worn"}}, "         Usage remaining: 100.00%\n"},
        {{{"ATTR_NAME_EXINFO_POWER_ON_HOURS", "1200"}, {"ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", "40"}},
         "         Power On Hours: 1200\n"
         "         Estimated Life Remaining based on workload to date: 40 days\n"},
        {{{"ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"},
          {"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE"},
          {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT"},
          {"ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_TRUE"},
          {"ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE", "ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_TRUE"}},
         "         SSD Smart Trip Wearout: True\n"
         "         SSD Status Message: SSD is approaching the maximum usage limit for writes (wear out) and should "
         "be replaced immediately.\n"
         "         SSD has less than an estimated 56 days of life remaining before wearout and should be replaced "
         "as soon as possible.\n"
         "         SSD has less than 2% life remaining before wearout.\n"
         "         The OrrinSSD Wear Gauge log is full. Wear gauge parameters are not available.\n"},
        {{{"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT"}},
         "         SSD has less than 5% life remaining before wearout.\n"},
        {{{"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_FALSE"},
          {"ATTR_NAME_EXINFO_POWER_ON_HOURS", "1200"}},
         "         SSD Smart Trip Wearout: Not Supported\n"},
        {{{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}}, ""},
        {{{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"},
          {"ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD",
           "ATTR_VALUE_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_TRUE"},
          {"ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED",
           "ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_TRUE"}},
         "         NVMe SSD - available spare space below threshold.\n"
         "         NVMe SSD - volatile memory backup device failed.\n"},
    };
    for (const Case& c : cases) {
        // Copied afresh for each case, so that one case's replacements do not reach the next.
        DriveAttributes attributes = sataSsd;
        for (const auto& [name, value] : c.extra) {
            // The old entry goes first, so each name is set once on the node. Comparing through
            // std::string compares the characters; two const char pointers would compare
            // addresses. The init-capture is there because a structured binding could not be
            // captured by name before C++20.
            std::erase_if(attributes, [name = name](const auto& pair) { return std::string(pair.first) == name; });
            attributes.emplace_back(name, value);
        }
        EXPECT_EQ(WearLines(attributes), c.lines) << c.extra.front().first << "=" << c.extra.front().second;
    }
}

TEST_F(DriveBlocks, TapeDrivesInBothFormsAndEachAddressing)
{
    // Has a box but no bay, so it is addressed by SCSI bus and id; the box shows in neither form.
    const Node scsi = Add(controller_, "ATTR_VALUE_TYPE_TAPE_DRIVE",
                          {{"ATTR_NAME_SCSI_BUS", "0"},
                           {"ATTR_NAME_SCSI_ID", "3"},
                           {"ATTR_NAME_BOX", "1"},
                           {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                           {"ATTR_NAME_SERIAL_NUMBER", "T1"}});
    // A three-digit id fills the address column, which is why 0:3 is padded by two more blanks in
    // the summary. With no status set, the bracket ends after the id.
    const Node wide =
        Add(controller_, "ATTR_VALUE_TYPE_TAPE_DRIVE", {{"ATTR_NAME_SCSI_BUS", "1"}, {"ATTR_NAME_SCSI_ID", "123"}});
    // Box and bay without a port give the two-part address 1:5. Its unassigned drive type brings
    // up the "unassigned" heading in the summary.
    const Node boxed = Add(controller_, "ATTR_VALUE_TYPE_TAPE_DRIVE",
                           {{"ATTR_NAME_BOX", "1"},
                            {"ATTR_NAME_BAY", "5"},
                            {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                            {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"}});
    // With a port the address has three parts, 1I:1:5. It has no drive type, so it brings no
    // heading of its own and follows under the one already printed.
    const Node ported =
        Add(controller_, "ATTR_VALUE_TYPE_TAPE_DRIVE",
            {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "5"}, {"ATTR_NAME_VENDOR_ID", "QS"}});

    EXPECT_EQ(Show({scsi, wide, boxed, ported}), "Orrin Array T1 in Slot 1\n"
                                                 "   tapedrive 0:3   (port 0:id 3, OK)\n"
                                                 "   tapedrive 1:123 (port 1:id 123)\n"
                                                 "\n   unassigned\n\n"
                                                 "   tapedrive 1:5 (box 1:bay 5, OK)\n"
                                                 "   tapedrive 1I:1:5 (port 1I:box 1:bay 5)\n");
    ShowTest::ShowOptions detail;
    // The detail form prints neither the "unassigned" heading nor the drive type, and gives a row
    // only to attributes that are set.
    detail.detail = true;
    EXPECT_EQ(Show({scsi, boxed, ported}, detail), "Orrin Array T1 in Slot 1\n"
                                                   "   tapedrive 0:3\n"
                                                   "      SCSI Bus: 0\n"
                                                   "      SCSI ID: 3\n"
                                                   "      Status: OK\n"
                                                   "      Serial Number: T1\n"
                                                   "   tapedrive 1:5\n"
                                                   "      Box: 1\n"
                                                   "      Bay: 5\n"
                                                   "      Status: OK\n"
                                                   "   tapedrive 1I:1:5\n"
                                                   "      Port: 1I\n"
                                                   "      Box: 1\n"
                                                   "      Bay: 5\n"
                                                   "      Vendor ID: QS\n");
}

} // namespace
} // namespace VWDCML_PRIVATE
