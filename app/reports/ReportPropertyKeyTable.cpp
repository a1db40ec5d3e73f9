#include "app/reports/ReportTextTables.h"

#include <iterator>

namespace VWDRPL_PRIVATE {

namespace {

const ReportPropertyKeyRow kPropertyKeyRows[] = {
    {"ATTR_NAME_ACCESS_ID", "accessID"},
    {"ATTR_NAME_BOX", "boxNumber"},
    {"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "serialNumber"},
    {"ATTR_NAME_DEVICE_NUMBER", "deviceNumber"},
    {"ATTR_NAME_DIAGNOSTIC_DATA", "Device"},
    {"ATTR_NAME_ERROR", "MetaProperty"},
    {"ATTR_NAME_MEMBER", "MetaProperty"},
    {"ATTR_NAME_MEMBER_STRUCTURE", "MetaPropertyStructure"},
    {"ATTR_NAME_MEMBER_STRUCTURE_INSTANCE", "MetaStructure"},
    {"ATTR_NAME_NAME", "id"},
    {"ATTR_NAME_PORT", "port"},
    {"ATTR_NAME_SIZE", "size"},
    {"ATTR_NAME_STATUS", "statusLevel"},
    {"ATTR_NAME_STRUCTURE", "MetaStructure"},
    {"ATTR_NAME_SUBSYSTEM_ID", "subSystemID"},
    {"ATTR_NAME_TYPE", "type"},
    {"ATTR_NAME_VALUE", "value"},
    {"ATTR_NAME_VARIATION", "variation"},
    {"ATTR_NAME_WWN_PORT", "wwnPort"},
};

} // namespace

std::span<const ReportPropertyKeyRow> ReportPropertyKeyRows()
{
    return {kPropertyKeyRows, std::size(kPropertyKeyRows)};
}

} // namespace VWDRPL_PRIVATE
