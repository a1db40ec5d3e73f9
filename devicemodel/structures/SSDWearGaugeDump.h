#pragma once
// The wear-gauge record of a solid-state drive in its diagnostic tree,
// "ORRIN_SSD_WEAR_GAUGE": the wear attributes that the drive's information
// reads published, each recorded as a text member without the prefix that
// its writer puts before the value (so "ATTR_VALUE_EXINFO_LOG_FULL_TRUE" is
// recorded as "TRUE"). No command is sent.
#include "devicemodel/core/AttributeComposite.h"

#include <cstddef>
#include <span>

namespace Core {
class Device;
class DeviceOperation;
} // namespace Core

// One member of the record: its name, the drive attribute it copies and how
// many leading characters of the attribute's text are dropped.
struct SSDWearGaugeMember {
    const char* member;
    const char* attribute;
    std::size_t dropped;
};

// The members in recording order.
std::span<const SSDWearGaugeMember> SSDWearGaugeMembers();

// Appends the record to the drive's diagnostic root. A missing attribute
// leaves its member out, except "Supported", which then reads "FALSE" and
// ends the record, as does any value but "TRUE". With the SMART wear-out
// trip set, the estimates (remaining days and the two wear warnings) are
// left out. A text shorter than its prefix is recorded whole.
void DumpSSDWearGauge(Core::DeviceOperation& operation, Core::Device& drive, Core::SharedAttributeComposite root);
