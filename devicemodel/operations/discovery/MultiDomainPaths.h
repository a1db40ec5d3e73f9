#pragma once
// The redundant paths through which a controller reaches a box or a tape
// drive, as both answers lay them out: a present map, a failure map, the
// active path's number and eight (port, box) pairs.
#include "devicemodel/core/AttributeValue.h"

#include <cstdint>
#include <span>
#include <string>

namespace Operations {

// The present and failure maps ORed: 0 when no path is reported.
std::uint8_t ReportedPathMap(const char* structure, std::span<const std::uint8_t> answer);
// The failure map.
std::uint8_t FailedPathMap(const char* structure, std::span<const std::uint8_t> answer);

// One map per reported path, in path order, with "ATTR_NAME_PORT",
// "ATTR_NAME_BOX", "ATTR_NAME_MULTI_DOMAIN_STATUS" and
// "ATTR_NAME_IS_PATH_ACTIVE"; a non-empty `bay` adds "ATTR_NAME_BAY".
Core::AttributeValueList MultiDomainPathList(const char* structure, std::span<const std::uint8_t> answer,
                                             const std::string& bay = std::string());

} // namespace Operations
