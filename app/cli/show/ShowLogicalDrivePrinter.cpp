// The logical-drive and remote-volume printers of "show": a logical drive's
// full record (geometry, stripes, progress, caching, OS disks, messages,
// group members, cache statistics, encryption) or its one-line summary, and
// a remote volume's lines.
#include "app/cli/facade/CMFacade.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/CLIPrinter.h"
#include "app/cli/show/CShowOp.h"
#include "app/cli/show/DegradedWorkText.h"
#include "app/cli/show/DisplayTexts.h"
#include "app/cli/show/ShowLabels.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

namespace VWDCML_PRIVATE {

namespace LogicalDriveLines {

using DevicePtr = CShowOp::DevicePtr;

// Three indentation steps: the record's lines below its first.
const std::string kRecordIndent = "         ";

// The value text of an attribute without the device's type, so that
// percentages and counters print as stored.
std::string ValueText(const DevicePtr& device, const std::string& name)
{
    return GetAttributeValueText(name, device->GetValueFor(name), "");
}

// A yes/no attribute is set when it holds its name's "_TRUE" value
// ("ATTR_NAME_X" holding "ATTR_VALUE_X_TRUE").
bool IsSet(const DevicePtr& device, const std::string& name)
{
    // Position 9 is just past "ATTR_NAME", so "ATTR_NAME_ENCRYPTION_ENABLED" becomes
    // "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE". The name must have at least nine characters, or substr
    // throws.
    return device->HasAttributeWithValue(name, "ATTR_VALUE" + name.substr(9) + "_TRUE");
}

// Whether the volume has lost a copy of its data, or all of it: a rekey
// running meanwhile is said after the status rather than in its place.
bool LostRedundancy(const std::string& status)
{
    return status == "ATTR_VALUE_STATUS_FAILED" || status == "ATTR_VALUE_STATUS_INTERIM_RECOVERY" ||
           status == "ATTR_VALUE_STATUS_READY_FOR_RECOVERY" || status == "ATTR_VALUE_STATUS_RECOVERING";
}

// The status as the record and the summary line show it, with the progress
// of a transformation, an encode, a rekey or a rebuild. A degraded volume
// keeps its status beside its work, whose figure is then the one the page
// shows from the blocks left, when the controller answers them.
std::string StatusText(const DevicePtr& drive, bool summary)
{
    // The branches below compare this stored identifier, not the display text, which is only for
    // output.
    const std::string status = drive->GetValueFor("ATTR_NAME_STATUS");
    // Only the summary swaps in the erase status; the full record keeps the plain status here,
    // since PrintRecord gives the erase status a line of its own.
    std::string text = summary && status == "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"
                           ? ValueText(drive, "ATTR_NAME_ERASE_STATUS")
                           : ValueText(drive, "ATTR_NAME_STATUS");
    // Both a transformation and a rekey report their progress through the expand percentage, so
    // one text serves the two returns below.
    const std::string expanded = ValueText(drive, "ATTR_NAME_EXPAND_PERCENT_COMPLETE") + " complete";
    const std::string rekey = LookupCLIString("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING");
    const bool rekeying = IsSet(drive, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING");
    // Tested before the rekey: while a volume expands or migrates, a rekey running at the same
    // time is not mentioned.
    if (status == "ATTR_VALUE_STATUS_EXPANDING" || status == "ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION")
        return TransformationLead(drive) + ", " + expanded;
    // Here the rekey replaces the status text altogether, which is acceptable only while no
    // redundancy is lost.
    if (rekeying && !LostRedundancy(status))
        return rekey + ", " + expanded;
    if (status == "ATTR_VALUE_STATUS_RECOVERING")
        text += ", " + ValueText(drive, "ATTR_NAME_REBUILD_PERCENT_COMPLETE") + " complete";
    // Only a volume with lost redundancy gets here while rekeying, because the others returned
    // above. Its status, and the rebuild progress if it is recovering, stay in front of the rekey.
    if (rekeying)
        return text + ", " + rekey + BlocksLeftFigureText(drive);
    return text + DegradedWorkText(drive);
}

// Whether one full stripe holds at least one data strip: a parity-group
// level needs its group count, and every level needs more drives than its
// parity or mirror copies take. Otherwise the size is undefined (a division
// by zero, or a negative count that would wrap).
bool FullStripeDefined(const std::string& raid, long long drives, int groups)
{
    // This test comes first so that the levels without a case of their own, which pass at the end,
    // still need at least one drive.
    if (drives <= 0)
        return false;
    if (raid == "ATTR_VALUE_RAID_5")
        return drives > 1;
    if (raid == "ATTR_VALUE_RAID_6")
        return drives > 2;
    // Each parity group gives up one drive: 6 drives in 2 groups leave 4 for data, while 2 drives
    // in 2 groups leave none and fail.
    if (raid == "ATTR_VALUE_RAID_50")
        return groups > 0 && drives > groups;
    // Each group gives up two drives, so 2 groups need more than 4 drives. The 2LL makes the
    // product 64 bits wide, so that a huge group count from the device can't overflow an int.
    if (raid == "ATTR_VALUE_RAID_60")
        return groups > 0 && drives > 2LL * groups;
    return true;
}

// Works out the full stripe from the strip size, the RAID level and the drives of the parent
// array. The line is left out, rather than shown with a made-up figure, when these don't define a
// size.
void PrintFullStripe(CShowOp& show, const DevicePtr& drive)
{
    long long strip = 0;
    Common::ParseInt64(drive->GetValueFor("ATTR_NAME_STRIPE_SIZE"), strip);
    const std::string raid = drive->GetValueFor("ATTR_NAME_RAID");
    const long long drives = CMFacade::CountArrayDataDrives(ParentOf(drive));
    // Stays 0 for levels without parity groups; for RAID 50 and 60 a 0 makes FullStripeDefined
    // refuse.
    int groups = 0;
    if (raid == "ATTR_VALUE_RAID_50" || raid == "ATTR_VALUE_RAID_60")
        Common::ParseInt32(drive->GetValueFor("ATTR_NAME_PARITY_GROUP_COUNT"), groups);
    // Must come before the casts below: a negative strip size or drive count would turn into a
    // huge unsigned number. Past this point the strip is at least 0 and the drives at least 1.
    if (strip < 0 || !FullStripeDefined(raid, drives, groups))
        return;
    const auto perDrive = static_cast<unsigned long long>(strip);
    const auto count = static_cast<unsigned long long>(drives);
    // Starts as the strip of every counted drive, parity included: 4 drives with a strip of 256
    // give 1024. The level and the group count go along to ComputeFullStripeSize, which returns
    // the text to print.
    unsigned long long size = count * perDrive;
    const std::string kib = CMFacade::ComputeFullStripeSize(raid, size, perDrive, count, groups);
    show.printer.PrintLine(kRecordIndent + "Full Stripe Size: " + kib + " KB");
}

// Prints up to two lines, status and progress. The drive's own status wins over the parity
// attribute for the first line, because it can say that a rapid-style run is in progress or queued
// before the attribute is consulted.
void PrintParityInitialization(CShowOp& show, const DevicePtr& drive)
{
    const std::string status = drive->GetValueFor("ATTR_NAME_STATUS");
    const bool rpiRunning = status == "ATTR_VALUE_STATUS_RPI_IN_PROGRESS";
    if (rpiRunning || status == "ATTR_VALUE_STATUS_RPI_QUEUED")
        show.printer.PrintLine(kRecordIndent + "Parity Initialization Status: " + LookupCLIString(status));
    else
        show.PrintAttributeLine(drive, "ATTR_NAME_PARITY_INITIALIZATION_STATUS", "Parity Initialization Status: ", "\n",
                                3, 0);

    const std::string label = "Parity Initialization Progress: ";
    // The extended percentage needs the drive status to report the run. If that status or the
    // extended figure is missing, the plain percentage is used, but only when the parity attribute
    // itself says in progress; a finished or queued run thus shows no progress line.
    if (rpiRunning && drive->HasAttribute("ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED"))
        show.PrintAttributeLine(drive, "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", label, " complete\n", 3,
                                0);
    else if (drive->HasAttributeWithValue("ATTR_NAME_PARITY_INITIALIZATION_STATUS",
                                          "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS") &&
             drive->HasAttribute("ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE"))
        show.PrintAttributeLine(drive, "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE", label, " complete\n", 3, 0);
}

// One line per state message; the table holds the sentence of each.
void PrintMessages(CShowOp& show, const DevicePtr& drive)
{
    // A drive without the attribute has no messages; the list is asked for only once the attribute
    // is known to exist.
    if (!drive->HasAttribute("ATTR_NAME_STATE"))
        return;
    for (const Core::AttributeValue& state : drive->GetAttribute("ATTR_NAME_STATE").ToList())
        show.printer.PrintLine("   Logical Drive Message: " + LookupCLIString(state.ToString()));
}

// Each group of the type below the drive, numbered, with its member drives'
// summary lines. Members print on a show object of their own that knows the
// controller heading is already out.
void PrintGroups(CShowOp& show, const DevicePtr& drive, const char* groupType, const char* numberName,
                 const std::string& label)
{
    // Searches the whole subtree, so groups are found at whatever depth below the drive they
    // stand.
    Core::DeviceFinder finder(drive);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", groupType));
    Core::DeviceList groups;
    finder.Find(groups, Core::DeviceFinder::Subtree);
    for (const DevicePtr& group : groups) {
        // Printed before the members are looked up, so a group without a member association still
        // shows its number.
        show.PrintAttributeLine(group, numberName, label, ":\n", 3, 0);
        const Core::DeviceAssociationPtr members = group->GetAssociation("ASSOCIATION_DATA_DRIVE");
        if (!members)
            continue;
        for (auto member = members->DevicesBegin(); member != members->DevicesEnd(); ++member) {
            // Goes out ahead of the member's own output, on the same printer, and so indents the
            // start of its line further.
            show.printer.Print("      ");
            CShowOp memberShow(false, show.printer, false, true, false, false, false, false);
            // Every member gets a fresh object, so the current section has to be copied in each
            // time; without it the member would not know which controller heading was printed
            // last.
            memberShow.lastSection = show.lastSection;
            memberShow.PrintPhysicalDrive(*member, false);
        }
    }
}

// The write policy, association, partner and cache state of a drive that
// is cached or is the cache of another.
void PrintCachingLines(CShowOp& show, const DevicePtr& drive)
{
    // The two roles are told apart by different attributes: the accelerator marks a drive that has
    // a cache, the caching association one that serves as a cache. Either is enough for the lines
    // below.
    const bool cached = drive->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR",
                                                     "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE");
    const bool caching =
        drive->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN");
    if (!cached && !caching)
        return;
    // On a controller that does not support the drive, its current write policy is left out; the
    // remaining caching lines are still tried.
    if (!drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER"))
        show.PrintAttributeLine(drive, "ATTR_NAME_CACHE_WRITE_POLICY", AttributeLabel("ATTR_NAME_CACHE_WRITE_POLICY"),
                                "\n", 3, 0);
    // The requested policy has identifiers of its own; they count as equal
    // when they read the same.
    if (drive->HasAttribute("ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED") &&
        LookupCLIString(drive->GetValueFor("ATTR_NAME_CACHE_WRITE_POLICY")) !=
            LookupCLIString(drive->GetValueFor("ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED")))
        show.PrintAttributeLine(drive, "ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED",
                                AttributeLabel("ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED"), "\n", 3, 0);
    // The order of the names in these loops is the order of the lines on the page.
    for (const char* name : {"ATTR_NAME_CACHE_WRITE_POLICY_STATUS", "ATTR_NAME_CACHING_ASSOCIATION"})
        show.PrintAttributeLine(drive, name, AttributeLabel(name), "\n", 3, 0);
    // The label is put together by hand here, so the attribute must be checked first or a label
    // without a number would appear. PrintSummary passes the primary LUN through the same
    // OneBasedNumberText, which keeps the number equal in both forms.
    for (const char* name : {"ATTR_NAME_PRIMARY_LUN", "ATTR_NAME_CACHE_LUN"})
        if (drive->HasAttribute(name))
            show.printer.Print(kRecordIndent + AttributeLabel(name) +
                               CMFacade::OneBasedNumberText(drive->GetValueFor(name)) + "\n");
    for (const char* name :
         {"ATTR_NAME_LU_CACHE_STATE", "ATTR_NAME_STARTING_DIRTY_CACHE_LINES", "ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT"})
        show.PrintAttributeLine(drive, name, AttributeLabel(name), "\n", 3, 0);
}

// Reads the cache statistics afresh and prints the counters of the result.
// A missing hit rate means nothing was counted yet: it reads 0.
void PrintCacheStatistics(CShowOp& show, const DevicePtr& drive)
{
    // Not every drive offers the operation; without it, or when it fails, the whole block is left
    // out rather than filled with zeros.
    if (!drive->HasOperation("OPERATION_READ_SSD_CACHE_STATS"))
        return;
    // The counters are in the operation's result and are read from there below, not from the
    // drive's attributes.
    const Core::OperationReturn result = drive->PerformOperation(drive->GetOperation("OPERATION_READ_SSD_CACHE_STATS"));
    if (!result.IsSuccess())
        return;
    // The rate flag marks the entries that print 0 when the result lacks them.
    struct Statistic {
        const char* name;
        bool rate;
    };
    static constexpr Statistic kStatistics[] = {
        {"ATTR_NAME_READ_CACHE_HITS", false},          {"ATTR_NAME_READ_CACHE_MISSES_TOTAL", false},
        {"ATTR_NAME_READ_CACHE_HIT_RATE", true},       {"ATTR_NAME_WRITE_CACHE_HITS", false},
        {"ATTR_NAME_WRITE_CACHE_MISSES_TOTAL", false}, {"ATTR_NAME_WRITE_CACHE_HIT_RATE", true},
    };
    // If the result has neither write hits nor a write hit rate, the hits line is left out and the
    // rate line reads 0. The table order is the print order.
    for (const Statistic& statistic : kStatistics) {
        const std::string label = kRecordIndent + AttributeLabel(statistic.name);
        if (result.HasAttribute(statistic.name))
            show.printer.Print(label + GetAttributeValueText(statistic.name, result.GetValueFor(statistic.name), "") +
                               "\n");
        else if (statistic.rate)
            show.printer.Print(label + "0\n");
    }
}

// Two conditions must hold before anything prints: the controller has encryption enabled, and the
// drive's type is one of those listed.
void PrintEncryptionLines(CShowOp& show, const DevicePtr& drive)
{
    // The setting belongs to the controller, so the drive's ancestors are searched; a drive with
    // no such ancestor gets no encryption lines.
    const DevicePtr controller = FindNamedControllerAncestor(drive);
    if (!controller || !IsSet(controller, "ATTR_NAME_ENCRYPTION_ENABLED"))
        return;
    const std::string type = drive->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_TYPE");
    static const char* const kEncryptedTypes[] = {
        "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY",
        "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP",
        "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"};
    // The match is on the exact identifier, so a new logical drive type shows no encryption lines
    // until it is added to the list above.
    bool encryptedType = false;
    for (const char* encrypted : kEncryptedTypes)
        encryptedType = encryptedType || type == encrypted;
    if (!encryptedType)
        return;
    static const char* const kLines[] = {
        "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION",
        "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT",
        "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT",
        "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING",
        "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING",
        "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING",
        "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
        "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP",
        "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS",
    };
    for (const char* name : kLines)
        show.PrintAttributeLine(drive, name, AttributeLabel(name), "\n", 3, 0);
}

// The calls run in page order, so moving one moves its lines. The status arrives ready made from
// StatusText, because it may carry progress that the plain attribute lacks.
void PrintRecord(CShowOp& show, const DevicePtr& drive, const std::string& status)
{
    show.PrintAttributeLine(drive, "ATTR_NAME_DRIVE_NUMBER", "Logical Drive: ", "\n", 2, 0);
    show.PrintAttributeLine(drive, "ATTR_NAME_USEABLE_BLOCKS", "Size: ", "\n", 3, 0);
    show.PrintAttributeLine(drive, "ATTR_NAME_RAID", "Fault Tolerance: ", "\n", 3, 0);
    const std::string raid = drive->GetValueFor("ATTR_NAME_RAID");
    // The level decides here, whereas the parity group listing further down depends on the count
    // attribute being present.
    if (raid == "ATTR_VALUE_RAID_50" || raid == "ATTR_VALUE_RAID_60")
        show.PrintAttributeLine(drive, "ATTR_NAME_PARITY_GROUP_COUNT", "Number of Parity Groups: ", "\n", 3, 0);
    show.PrintAttributeLine(drive, "ATTR_NAME_HEADS", "Heads: ", "\n", 3, 0);
    show.PrintAttributeLine(drive, "ATTR_NAME_SECTORS", "Sectors Per Track: ", "\n", 3, 0);
    show.PrintAttributeLine(drive, "ATTR_NAME_CYLINDERS", "Cylinders: ", "\n", 3, 0);
    show.PrintAttributeLine(drive, "ATTR_NAME_STRIPE_SIZE", "Strip Size: ", "\n", 3, 0);
    // Both values are inputs of the calculation, so neither may be missing.
    if (drive->HasAttribute("ATTR_NAME_STRIPE_SIZE") && drive->HasAttribute("ATTR_NAME_RAID"))
        PrintFullStripe(show, drive);
    // Printed as text instead of through PrintAttributeLine, which would be given the attribute
    // and not the progress added to it.
    show.printer.PrintLine(kRecordIndent + "Status: " + status);
    show.PrintAttributeLine(drive, "ATTR_NAME_MULTI_DOMAIN_STATUS", "MultiDomain Status: ", "\n", 3, 0);
    show.PrintAttributeLine(drive, "ATTR_NAME_ARRAY_ACCELERATOR", "Caching:  ", "\n", 3, 0);
    show.PrintAttributeLine(drive, "ATTR_NAME_ACCELERATION_MODE", AttributeLabel("ATTR_NAME_ACCELERATION_MODE"), "\n",
                            3, 0);
    PrintParityInitialization(show, drive);
    show.PrintAttributeLine(drive, "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "Unique Identifier: ", "\n", 3, 0);
    show.PrintAttributeLine(drive, "ATTR_NAME_ERASE_STATUS", "Erase Status: ", "\n", 3, 0);
    show.PrintAttributeLine(drive, "ATTR_NAME_ERASE_PATTERN", "Erase Pattern: ", "\n", 3, 0);
    show.PrintAttributeLine(drive, "ATTR_NAME_ERASE_PERCENT_COMPLETE", "Erase Percent Complete: ", "\n", 3, 0);
    // Shown only as a warning: when the flag is not set, no line says so.
    if (IsSet(drive, "ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM"))
        show.PrintAttributeLine(drive, "ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM",
                                AttributeLabel("ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM"), "\n", 3, 0);
    // The disk line takes its indent as 3 steps and the mount line as text; kRecordIndent is the
    // same width, so change the two together.
    show.PrintDiskNamesAndMountPoints(drive, 3, kRecordIndent);
    PrintMessages(show, drive);
    show.PrintAttributeLine(drive, "ATTR_NAME_LOGICAL_DRIVE_NAME", "Logical Drive Label: ", "\n", 3, 0);
    // Mirror groups are searched for without a check, since a drive that has none yields an empty
    // list and prints nothing.
    PrintGroups(show, drive, "ATTR_VALUE_TYPE_MIRROR_GROUP", "ATTR_NAME_MIRROR_GROUP_NUMBER", "Mirror Group ");
    if (drive->HasAttribute("ATTR_NAME_PARITY_GROUP_COUNT"))
        PrintGroups(show, drive, "ATTR_VALUE_TYPE_PARITY_GROUP", "ATTR_NAME_PARITY_GROUP_NUMBER", "Parity Group ");
    show.PrintAttributeLine(drive, "ATTR_NAME_BACKUP_TIMESTAMP", AttributeLabel("ATTR_NAME_BACKUP_TIMESTAMP"), "\n", 3,
                            0);
    show.PrintAttributeLine(drive, "ATTR_NAME_LOGICAL_DRIVE_TYPE", "Drive Type: ", "\n", 3, 0);
    PrintCachingLines(show, drive);
    PrintCacheStatistics(show, drive);
    // A drive that is itself a cache gets no accelerator line; its role is already told by the
    // caching lines.
    if (!drive->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"))
        show.PrintAttributeLine(drive, "ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR",
                                AttributeLabel("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR"), "\n", 3, 0);
    PrintEncryptionLines(show, drive);
}

// Builds one line from several prints: the bracket opens with the size and closes after the tail.
// Whatever is to stand inside the bracket has to join the tail before the final PrintLine.
void PrintSummary(CShowOp& show, const DevicePtr& drive, const std::string& status)
{
    show.PrintAttributeLine(drive, "ATTR_NAME_DRIVE_NUMBER", "      logicaldrive ", ShowSeparatorNone, 0, 0);
    show.PrintAttributeLine(drive, "ATTR_NAME_USEABLE_BLOCKS", " (", ShowSeparatorNone, 0, 0);
    show.PrintAttributeLine(drive, "ATTR_NAME_RAID", ShowSeparatorComma + " RAID ", ShowSeparatorNone, 0, 0);
    std::string tail = ShowSeparatorComma + " " + status;
    // The two sides of a caching pair read differently: the primary volume just adds ", cached",
    // while the cache names the volume it serves by number.
    const std::string association = drive->GetValueFor("ATTR_NAME_CACHING_ASSOCIATION");
    if (association == "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN")
        tail += ", cached";
    else if (association == "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN")
        tail += ", " + LookupCLIString("ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN") + " " +
                CMFacade::OneBasedNumberText(drive->GetValueFor("ATTR_NAME_PRIMARY_LUN"));
    const std::string type = drive->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_TYPE");
    // An orphaned backup is marked the same way as one that still belongs to a set.
    if (type == "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP" ||
        type == "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN")
        tail += ", Backup";
    show.printer.PrintLine(tail + ")");
}

} // namespace LogicalDriveLines

// Prints what must stand above the drive first: controller header, the gap under config, group
// heading and any parity notice. The record or the summary line follows, depending on detail.
void CShowOp::PrintLogicalDrive(DevicePtr device)
{
    printer.Print(ControllerHeader(device));
    // The summary flag is the opposite of detail, so the text matches the form chosen at the end.
    const std::string status = LogicalDriveLines::StatusText(device, !detail);
    // The flag lets the blank line out once, before the first logical drive, and not between those
    // that follow.
    if (config && !logicalDriveGapPrinted) {
        printer.PrintLine();
        logicalDriveGapPrinted = true;
    }
    // Called even if the heading turns out empty, because it also records in lastArrayNumber which
    // array the listing has reached.
    printer.Print(BuildGroupHeading(device));
    // A logical drive interrupts the physical view's enclosure groups.
    if (physicalView)
        lastPhysicalGroup.clear();

    // The notices need the stored identifier; status above is display text, perhaps with progress
    // added. They appear in both forms, ahead of the drive's own lines.
    const std::string raw = device->GetValueFor("ATTR_NAME_STATUS");
    if (raw == "ATTR_VALUE_STATUS_RPI_IN_PROGRESS")
        printer.PrintLine(WordWrap("\n" + LookupCLIString("STR_MSG_LD_RPI_IN_PROGRESS"), ""));
    else if (raw == "ATTR_VALUE_STATUS_RPI_QUEUED")
        printer.PrintLine(WordWrap("\n" + LookupCLIString("STR_MSG_LD_PARITY_RPI_QUEUED"), ""));

    if (detail)
        LogicalDriveLines::PrintRecord(*this, device, status);
    else
        LogicalDriveLines::PrintSummary(*this, device, status);
}

// Both forms begin with the controller header; the full form gives each value a line and adds the
// enclosure's WWID, the short one puts three values on a single line.
void CShowOp::PrintRemoteVolume(DevicePtr device)
{
    printer.Print(ControllerHeader(device));
    // Serves as the label of the enclosure's product identifier, which marks the volume as remote
    // in both forms.
    const std::string remote = LookupCLIString("ATTR_VALUE_LOCATION_REMOTE") + " - ";
    if (detail) {
        PrintAttributeLine(device, "ATTR_NAME_VOLUME_NUMBER", "Logical Drive: ", "\n", 2, 0);
        PrintAttributeLine(device, "ATTR_NAME_VOLUME_ENCLOSURE_PRODUCT_ID", remote, "\n", 3, 0);
        PrintAttributeLine(device, "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "Unique Identifier: ", "\n", 3, 0);
        PrintAttributeLine(device, "ATTR_NAME_VOLUME_ENCLOSURE_WWID", "Enclosure WWID: ", "\n", 3, 0);
        return;
    }
    // Only the first piece is indented and only the last ends the line, so the order of these
    // three calls matters.
    PrintAttributeLine(device, "ATTR_NAME_VOLUME_NUMBER", "Logical Drive: ", " ", 2, 0);
    PrintAttributeLine(device, "ATTR_NAME_VOLUME_ENCLOSURE_PRODUCT_ID", remote, " ", 0, 0);
    PrintAttributeLine(device, "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "Unique Identifier: ", "\n", 0, 0);
}

} // namespace VWDCML_PRIVATE
