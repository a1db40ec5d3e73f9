#pragma once
// The handler of one operation page: the layer creates one for every request
// that needs it (build the page of an operation id, or run a submitted page)
// and releases it when the request ends. Validation and device-model failures
// are reported on the answered page, never to the caller.
#include "app/webui/OperationRecords.h"
#include "common/SharedPtr.h"

#include <functional>
#include <string>

namespace VWDOPL {

class OPLOperationHandler {
public:
    explicit OPLOperationHandler(const std::string& operationId);
    OPLOperationHandler(const OPLOperationHandler&) = delete;
    OPLOperationHandler& operator=(const OPLOperationHandler&) = delete;
    virtual ~OPLOperationHandler() = default;

    // The page of the operation for the operation devices. Until the page
    // builders exist this is the empty page of the id.
    virtual Common::shared_ptr<OperationDetails> GetDetails();
    // Runs the submitted page and answers the page to show next. Until the
    // runners exist, nothing runs: the answer is the invalid-parameters
    // error page.
    virtual Common::shared_ptr<OperationDetails> Execute(TextPairs& submitted);
    // The page to return to after the next Execute succeeds.
    virtual void SetPageName(const std::string& pageName) { returnOperation_ = pageName; }

    const std::string& GetOperationId() const { return operationId_; }
    const std::string& GetReturnOperation() const { return returnOperation_; }

private:
    std::string operationId_;
    std::string returnOperation_;
};

using OperationHandlerPtr = Common::shared_ptr<OPLOperationHandler>;
using OperationHandlerFactory = std::function<OperationHandlerPtr(const std::string&)>;

// Never empty: the handler of the id, else the generic one.
OperationHandlerPtr CreateOperationHandler(const std::string& operationId);

// Replaces the factory (an empty one restores the built-in one); answers the
// one it replaced. For tests and for the handler family itself.
OperationHandlerFactory SetOperationHandlerFactory(OperationHandlerFactory factory);

// The page of an error: the one message, one default "STR_DISMISS" button
// with the action word, Status "ExecutedWithError", every device type
// invalidated.
OperationPage MakeOperationErrorPage(const std::string& name, const OperationMessage& message,
                                     const std::string& action);

} // namespace VWDOPL
