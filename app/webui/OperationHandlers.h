#pragma once
// The handlers of the operations whose pages or runs differ from the generic
// handler's. Each is made by the generic constructor and replaces single
// steps; until a step of its own exists it runs the generic one.
#include "app/webui/OperationHandler.h"

#include <cstddef>

namespace VWDOPL {

class OPLCreateArrayOperationHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
};

class OPLCreateLogicalDriveHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
};

class OPLCreateCacheLunHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
};

class OPLSpareManageOperationHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
};

class OPLCreateCacheArrayHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
};

class OPLManageArrayAcceleratorHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
};

class OPLBlinkDeviceHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
};

class OPLDeleteLogicalDriveHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
};

// Deletes a caching logical drive the way a logical drive is deleted.
class OPLDeleteCachingLunHandler : public OPLDeleteLogicalDriveHandler {
public:
    using OPLDeleteLogicalDriveHandler::OPLDeleteLogicalDriveHandler;
};

class OPLShowEULAHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
};

class OPLJoinArrayOperationHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
};

class OPLEraseDrivesHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
};

class OPLSetAllPortsModeHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
};

struct HandlerRow {
    const char* operationId;
    OperationHandlerPtr (*create)(const std::string& operationId);
};

// The ids with a handler of their own, in the order they are compared
// (exactly, over the whole id).
const HandlerRow* HandlerRows(std::size_t& count);

// The handler of the id's row, else the generic handler.
OperationHandlerPtr CreateBuiltInHandler(const std::string& operationId);

} // namespace VWDOPL
