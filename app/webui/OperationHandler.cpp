#include "app/webui/OperationHandler.h"

namespace VWDOPL {

namespace {

OperationHandlerPtr CreateGenericHandler(const std::string& operationId)
{
    return OperationHandlerPtr(new OPLOperationHandler(operationId));
}

OperationHandlerFactory& Factory()
{
    static OperationHandlerFactory factory = CreateGenericHandler;
    return factory;
}

} // namespace

OPLOperationHandler::OPLOperationHandler(const std::string& operationId) : operationId_(operationId) {}

Common::shared_ptr<OperationDetails> OPLOperationHandler::GetDetails()
{
    return MakeOperationPage(operationId_);
}

Common::shared_ptr<OperationDetails> OPLOperationHandler::Execute(TextPairs&)
{
    return MakeOperationErrorPage(operationId_, OperationMessage("ERROR", "STR_ERROR_INVALID_PARAMS"), "Refresh");
}

OperationHandlerPtr CreateOperationHandler(const std::string& operationId)
{
    OperationHandlerPtr handler = Factory()(operationId);
    return handler ? handler : CreateGenericHandler(operationId);
}

OperationHandlerFactory SetOperationHandlerFactory(OperationHandlerFactory factory)
{
    OperationHandlerFactory previous = Factory();
    Factory() = factory ? std::move(factory) : OperationHandlerFactory(CreateGenericHandler);
    return previous;
}

OperationPage MakeOperationErrorPage(const std::string& name, const OperationMessage& message,
                                     const std::string& action)
{
    OperationPage page = MakeOperationPage(name);
    page->Notes = {message};
    page->Buttons = {OperationButton("STR_DISMISS", 1, action)};
    page->Status = "ExecutedWithError";
    page->InvalidateAllTypes();
    return page;
}

} // namespace VWDOPL
