#include "devicemodel/structures/SSDWearGaugeDump.h"

#include "devicemodel/core/Device.h"
#include "devicemodel/structures/DiagnosticTree.h"

#include <string>

namespace {

// Positions in the member table.
enum WearMember : std::size_t {
    kWearStatus = 0,
    kWearSupported = 1,
    kWearLogFull = 2,
    kWearCounters = 3, // utilization, power-on hours, power cycles
    kWearSmartTrip = 6,
    kWearEstimates = 7, // remaining days, 56-day and utilization warnings
    kWearWarnings = 10, // the five drive warnings, to the end of the table
};

class WearGaugeRecord {
public:
    WearGaugeRecord(Core::Device& drive, Core::SharedAttributeComposite structure)
        : drive_(drive), structure_(std::move(structure))
    {}

    bool Has(std::size_t k) const { return drive_.HasAttribute(Member(k).attribute); }
    std::string WholeText(std::size_t k) const { return drive_.GetValueFor(Member(k).attribute); }

    // Records the member when the drive has its attribute; the recorded text.
    std::string RecordIfPresent(std::size_t k)
    {
        if (!Has(k))
            return std::string();
        const std::string whole = WholeText(k);
        const std::size_t dropped = Member(k).dropped;
        // A text shorter than the prefix is not one of the writer's: kept whole.
        const std::string text = whole.size() >= dropped ? whole.substr(dropped) : whole;
        AddTextMember(structure_, Member(k).member, text);
        return text;
    }

    void RecordEachPresent(std::size_t first, std::size_t end)
    {
        for (std::size_t k = first; k < end; ++k)
            RecordIfPresent(k);
    }

    void Record(std::size_t k, const std::string& text) { AddTextMember(structure_, Member(k).member, text); }

private:
    static const SSDWearGaugeMember& Member(std::size_t k) { return SSDWearGaugeMembers()[k]; }

    Core::Device& drive_;
    Core::SharedAttributeComposite structure_;
};

} // namespace

void DumpSSDWearGauge(Core::DeviceOperation&, Core::Device& drive, Core::SharedAttributeComposite root)
{
    WearGaugeRecord record(drive, AddStructureEntry(root, "ORRIN_SSD_WEAR_GAUGE"));
    record.RecordIfPresent(kWearStatus);
    if (!record.Has(kWearSupported)) {
        record.Record(kWearSupported, "FALSE");
        return;
    }
    if (record.RecordIfPresent(kWearSupported) != "TRUE")
        return;
    record.RecordEachPresent(kWearLogFull, kWearSmartTrip);
    bool tripped = false;
    if (record.Has(kWearSmartTrip)) {
        // Compared whole, before the prefix is dropped.
        tripped = record.WholeText(kWearSmartTrip) == "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE";
        record.RecordIfPresent(kWearSmartTrip);
    }
    // A tripped drive has worn out: no estimate of its remaining life.
    if (!tripped)
        record.RecordEachPresent(kWearEstimates, kWearWarnings);
    record.RecordEachPresent(kWearWarnings, SSDWearGaugeMembers().size());
}
