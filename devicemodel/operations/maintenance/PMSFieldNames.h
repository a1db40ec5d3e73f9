#pragma once
// The attribute names under which a performance sample's fields are
// published, by the field's name in the structure dictionary (PMS_RECORD,
// PMS_VOLUME_DATA, PMS_PHYSICAL_DATA).
#include <span>

namespace Operations {

struct PMSFieldName {
    const char* field; // path in the structure ("dwReadRequestCountsBySize[0]")
    const char* attribute; // "ATTR_NAME_..."
};

// The 20 header fields published in the controller's group.
std::span<const PMSFieldName> PMSHeaderFieldNames();
// The 78 fields of a logical-drive record: 22 named counters, then the 12
// read and 12 write size buckets and the 16 read and 16 write LBA zones.
std::span<const PMSFieldName> PMSVolumeFieldNames();
// The 7 fields of a physical-drive record.
std::span<const PMSFieldName> PMSPhysicalFieldNames();

} // namespace Operations
