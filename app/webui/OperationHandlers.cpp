#include "app/webui/OperationHandlers.h"

#include <iterator>

namespace VWDOPL {

namespace {

template <class Handler>
OperationHandlerPtr Make(const std::string& operationId)
{
    return OperationHandlerPtr(new Handler(operationId));
}

constexpr HandlerRow kHandlerRows[] = {
    {"OPERATION_WRITE_CREATE_ARRAY", Make<OPLCreateArrayOperationHandler>},
    {"OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", Make<OPLCreateArrayOperationHandler>},
    {"OPERATION_WRITE_CREATE_LOGICAL_DRIVE", Make<OPLCreateLogicalDriveHandler>},
    {"OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", Make<OPLCreateCacheLunHandler>},
    {"OPERATION_WRITE_MANAGE_SPARE_DRIVE", Make<OPLSpareManageOperationHandler>},
    {"OPERATION_WRITE_CREATE_CACHING_ARRAY", Make<OPLCreateCacheArrayHandler>},
    {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", Make<OPLManageArrayAcceleratorHandler>},
    {"OPERATION_WRITE_DEVICE_BLINK", Make<OPLBlinkDeviceHandler>},
    {"OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS", Make<OPLBlinkDeviceHandler>},
    {"OPERATION_WRITE_DELETE_LOGICAL_DRIVE", Make<OPLDeleteLogicalDriveHandler>},
    {"OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE", Make<OPLDeleteCachingLunHandler>},
    {"OPERATION_READ_SHOW_EULA", Make<OPLShowEULAHandler>},
    {"OPERATION_WRITE_JOIN_ARRAY", Make<OPLJoinArrayOperationHandler>},
    {"OPERATION_WRITE_ERASE_DRIVES", Make<OPLEraseDrivesHandler>},
    {"OPERATION_WRITE_SET_ALL_PORTS_MODE", Make<OPLSetAllPortsModeHandler>},
    {"STR_DELETE_SELECTED_ARRAYS", Make<OPLDeleteSelectedArraysHandler>},
};

} // namespace

const HandlerRow* HandlerRows(std::size_t& count)
{
    count = std::size(kHandlerRows);
    return kHandlerRows;
}

OperationHandlerPtr CreateBuiltInHandler(const std::string& operationId)
{
    for (const HandlerRow& row : kHandlerRows) {
        if (operationId == row.operationId)
            return row.create(operationId);
    }
    return Make<OPLOperationHandler>(operationId);
}

} // namespace VWDOPL
