// The event class, subclass and summary texts of the controller's event log.
#include "app/reports/RISEventLog.h"

#include <initializer_list>

namespace VWDRPL_PRIVATE {

namespace {

// The texts are string literals, so the pointer stays good for as long as the program runs.
struct ClassRow {
    std::uint16_t code;
    const char* text;
};

// A subclass number has a meaning only within its class: subclass 1 is "Error" under class 0 but
// "Memory" under class 2. Both numbers therefore go into the key.
struct SubclassRow {
    std::uint16_t classCode;
    std::uint16_t subclass;
    const char* text;
};

// The detail picks one text within a class and subclass. It cannot stand alone either: detail 0 is
// "No events." in one place and "Fan failed." in another.
struct SummaryRow {
    std::uint16_t classCode;
    std::uint16_t subclass;
    std::uint16_t detail;
    const char* text;
};

// The codes skip 10, so a code is no index into this array: the entry at index 10 is class 11. The
// table built further down is keyed by the code instead.
constexpr ClassRow kClassRows[] = {
    {0, "Event Notifier"},       {1, "Hot Plug"},      {2, "Hardware"},       {3, "Environment"},
    {4, "Physical Drive"},       {5, "Logical Drive"}, {6, "Redundant Ctrl"}, {7, "Chim Adapter"},
    {8, "FC HBA/CISS"},          {9, "LLPI"},          {11, "Serial Output"}, {12, "FW Errors"},
    {13, "Controller Firmware"},
};

// Class 9 has a name above but no rows here, so a lookup by class and subclass can find nothing
// even for a known class.
constexpr SubclassRow kSubclassRows[] = {
    {0, 0, "Status"},
    {0, 1, "Error"},
    {1, 0, "Physical Drive Change"},
    {1, 1, "Power Supply"},
    {1, 2, "Fan"},
    {1, 3, "UPS Status"},
    {1, 4, "Redundant Ctlr"},
    {1, 5, "Non Disk"},
    {1, 6, "Storage Box or Cabling"},
    {1, 7, "Path Change"},
    {1, 8, "Battery Removed"},
    {2, 0, "Cables"},
    {2, 1, "Memory"},
    {2, 2, "Fan"},
    {2, 3, "VRM"},
    {2, 4, "Cache Module"},
    {2, 5, "SCSI Bus"},
    {2, 6, "SAS Link"},
    {2, 7, "Redundant Cabling"},
    {2, 8, "Host Errors"},
    {2, 9, "SCSI Enclosure Processor (SEP) Events"},
    {3, 0, "Temperature"},
    {3, 1, "Power Supply"},
    {3, 2, "Chassis"},
    {3, 3, "AC Power"},
    {3, 4, "Controller Temperature"},
    {4, 0, "Drive State"},
    {4, 1, "Informational"},
    {4, 2, "Physical Drive Orrin Carrier Authentication"},
    {5, 0, "Status"},
    {5, 1, "Error"},
    {5, 2, "Surface Analysis"},
    {5, 3, "Snapshot Unit"},
    {5, 4, "Snapshot Resource Unit"},
    {6, 0, "Status"},
    {7, 0, "Init State"},
    {7, 1, "PAC State"},
    {7, 2, "PAC Target"},
    {8, 0, "Path Mode Change"},
    {8, 1, "Path Status Change"},
    {8, 2, "HW Error"},
    {8, 3, "Logical Drive"},
    {11, 0, "Data Available"},
    {11, 1, "No Data"},
    {12, 0, "FW Lockup"},
    {13, 0, "Firmware"},
};

// Details have gaps: class 8, subclass 0 goes from 1 to 80, and class 3, subclass 1 has 0 and 2
// but no 1. Classes 11 and 12 have subclasses but no summaries at all. Each row carries its whole
// key, so the order is free, and subclass 3 of class 1 can stand after subclass 8. A new row needs
// a key not yet in the list, with a class and subclass below 256 to suit EventSummaryKey.
constexpr SummaryRow kSummaryRows[] = {
    {0, 0, 0, "No events."},
    {0, 0, 1, "Disabled."},
    {0, 0, 2, "Event timeout. No events to report."},
    {0, 1, 0, "Queue overflow"},
    {1, 0, 0, "Removed."},
    {1, 0, 1, "Inserted."},
    {1, 0, 2, "Table overflow."},
    {1, 1, 0, "Removed."},
    {1, 1, 1, "Inserted."},
    {1, 2, 0, "Removed."},
    {1, 2, 1, "Inserted."},
    {1, 4, 0, "Removed."},
    {1, 4, 1, "Inserted."},
    {1, 5, 0, "Removed."},
    {1, 5, 1, "Inserted."},
    {1, 8, 0, "Removed."},
    {1, 8, 1, "Inserted."},
    {1, 3, 0, "Removed."},
    {1, 3, 1, "Connected."},
    {1, 6, 0, "Removed."},
    {1, 6, 1, "Inserted."},
    {1, 6, 2, "IO module removed."},
    {1, 6, 3, "IO module added."},
    {1, 6, 4, "Storage repaired."},
    {1, 6, 5, "IO module repaired."},
    {1, 6, 8, "Controller removed."},
    {1, 6, 9, "Controller inserted."},
    {1, 7, 0, "Path removed."},
    {2, 2, 0, "Fan failed."},
    {2, 2, 1, "Fan degraded."},
    {2, 2, 2, "Fan OK."},
    {2, 3, 0, "VRM Removed."},
    {2, 3, 1, "VRM Inserted."},
    {2, 3, 2, "VRM Failed."},
    {2, 3, 3, "VRM OK."},
    {2, 4, 0, "Disabled."},
    {2, 4, 1, "Enabled."},
    {2, 4, 2, "Missing."},
    {2, 4, 3, "Failed."},
    {2, 4, 4, "Cache missing."},
    {2, 4, 5, "Cache Module memory missing."},
    {2, 5, 0, "SCSI bus speed downshift."},
    {2, 6, 0, "Errors exceeded."},
    {2, 6, 1, "Ctlr to external box."},
    {2, 6, 2, "Ctlr to internal device."},
    {2, 6, 3, "Ctlr to on board expander."},
    {2, 6, 4, "Expander to external box."},
    {2, 6, 5, "Expander to internal device."},
    {2, 6, 6, "Box to box."},
    {2, 6, 7, "Box to bay."},
    {2, 6, 8, "Ctlr to switch expander phy errors exceeded."},
    {2, 6, 9, "Switch expander to box."},
    {2, 6, 10, "Expander link down."},
    {2, 6, 11, "Expander link up."},
    {2, 7, 0, "Unsupported redundant cabling configuration."},
    {2, 8, 0, "Excess PCI-E Errors."},
    {2, 9, 0, "Enclosure IO management module operational."},
    {2, 9, 1, "Enclosure IO management module failed."},
    {2, 9, 2, "Enclosure IO management box failed."},
    {3, 0, 0, "Temp limit."},
    {3, 0, 1, "Temp warning."},
    {3, 0, 2, "Temp OK."},
    {3, 4, 0, "Temp limit."},
    {3, 4, 1, "Temp warning."},
    {3, 4, 2, "Temp OK."},
    {3, 1, 0, "PS error."},
    {3, 1, 2, "PS OK."},
    {3, 2, 0, "Door open."},
    {3, 2, 2, "Door closed."},
    {3, 3, 0, "AC failure."},
    {3, 3, 1, "Battery low."},
    {4, 0, 0, "Drive failed."},
    {4, 0, 1, "Predictive failure."},
    {4, 0, 2, "Drive offline."},
    {4, 0, 3, "Drive online."},
    {4, 0, 4, "Drive at 0 percent usage left."},
    {4, 1, 0, "Error log update occurred."},
    {4, 1, 1, "FW update recommended."},
    {4, 1, 2, "Drive not supported."},
    {4, 1, 3, "Usage threshold exceeded."},
    {4, 2, 0, "Authentication failed."},
    {5, 0, 0, "State change."},
    {5, 0, 1, "Media replaced."},
    {5, 0, 2, "Rebuild aborted due to read error."},
    {5, 0, 3, "Rebuild aborted due to write error."},
    {5, 0, 4, "Rebuild completed with errors."},
    {5, 1, 0, "IO fatal error."},
    {5, 1, 1, "Read error during rebuild."},
    {5, 2, 0, "Initialization complete."},
    {5, 2, 1, "Uncorrectable read error."},
    {5, 2, 2, "Uncorrectable error condition has ended."},
    {5, 2, 3, "Inconsistent data. Note: not valid for RAID 1, 1+0 volumes."},
    {5, 2, 4, "Inconsistent stripe in RAID6 volume has been repaired.Note: not valid for RAID 1, 1+0 volumes."},
    {5, 2, 5,
     "Inconsistent stripe in RAID4/5/6/40/50/60 volume has been repaired. Note: not valid for RAID 1, 1+0 volumes."},
    {5, 2, 6, "Parity initialization forced complete."},
    {5, 2, 7, "Surface Analysis pass information."},
    {5, 3, 0, "Unit created."},
    {5, 3, 1, "Unit failed."},
    {5, 3, 2, "Unit promoted."},
    {5, 3, 3, "Unit detached."},
    {5, 3, 4, "Unit deleted."},
    {5, 3, 5, "Possible corruption."},
    {5, 3, 6, "Snapshot disabled."},
    {5, 3, 7, "Performing restore."},
    {5, 3, 8, "Restore started."},
    {5, 3, 9, "Restore aborted."},
    {5, 4, 0, "Unit OK."},
    {5, 4, 1, "Unit failed."},
    {5, 4, 2, "Approaching limit."},
    {5, 4, 3, "Unit deleted."},
    {5, 4, 4, "Limit reached."},
    {6, 0, 0, "Status change."},
    {7, 0, 0, "CHIM init state: failed."},
    {7, 1, 0, "CHIM PAC state: failed."},
    {7, 2, 0, "PAC target removed."},
    {7, 2, 1, "PAC target inserted."},
    {8, 0, 0, "Path active."},
    {8, 0, 1, "Path standby."},
    {8, 0, 80, "Path preferred active."},
    {8, 0, 81, "Path preferred standby."},
    {8, 1, 0, "Path status OK."},
    {8, 1, 1, "Path status Failed."},
    {8, 1, 2, "Path status Degraded."},
    {8, 2, 0, "FC parity error."},
    {8, 3, 0, "New logical device."},
    {8, 3, 1, "Logical device gone."},
    {13, 0, 0, "Firmware Flashed"},
};

// Each of the three tables has its own form of key: the bare class code, the class and subclass
// with 16 bits each, and the packed number from EventSummaryKey.
EventTextTables BuildEventTextTables()
{
    EventTextTables tables;
    // emplace keeps the first row of a key.
    for (const ClassRow& row : kClassRows)
        tables.classNames.emplace(row.code, row.text);
    // The class goes in the upper 16 bits and the subclass in the lower, so {2, 9} becomes
    // 0x00020009. The cast comes before the shift because a uint16_t would otherwise be promoted
    // to signed int and shifted as that. This layout differs from EventSummaryKey, so a key for
    // one table is of no use in the other.
    for (const SubclassRow& row : kSubclassRows)
        tables.subclassNames.emplace((std::uint32_t(row.classCode) << 16) | row.subclass, row.text);
    // Going through EventSummaryKey keeps the packing in one place; a lookup has to form its key
    // the same way. To change a text, edit its row: a second row with the same key further down
    // has no effect.
    for (const SummaryRow& row : kSummaryRows)
        tables.summaries.emplace(EventSummaryKey(row.classCode, row.subclass, row.detail), row.text);
    return tables;
}

} // namespace

// Packs the three numbers into 32 bits: 8 for the class, 8 for the subclass and 16 for the detail.
// For (5, 2, 3), 5 << 8 | 2 gives 0x0502, and shifting by 16 and adding the detail gives
// 0x05020003. Keys are distinct as long as the class and subclass are below 256, which holds for
// every row above; a larger subclass would reach into the bits of the class.
std::uint32_t EventSummaryKey(std::uint16_t classCode, std::uint16_t subclass, std::uint16_t detail)
{
    return ((((std::uint32_t(classCode) << 8) | subclass) << 16) | detail);
}

// If several threads make the first call together, one builds the tables and the others wait, as
// the language guarantees for a local static. The reference stays valid until static objects are
// destroyed at exit, so a caller can keep it without copying the tables.
const EventTextTables& GetEventTextTables()
{
    // Built once, before any caller can read it; never changed after.
    static const EventTextTables tables = BuildEventTextTables();
    return tables;
}

} // namespace VWDRPL_PRIVATE
