#pragma once
// A handler factory that records what the layer asks of its handlers: each
// GetDetails and Execute with the operation id, the submitted pairs and the
// page to return to. Pages carry the id and "Details" or "Executed".
#include "app/webui/OperationHandler.h"

#include <string>
#include <vector>

namespace WebUiTest {

struct HandlerCall {
    std::string kind; // "details" or "execute"
    std::string operation;
    VWDOPL::TextPairs pairs;
    std::string pageName;
    bool operator==(const HandlerCall&) const = default;
};

class RecordingHandler : public VWDOPL::OPLOperationHandler {
public:
    RecordingHandler(const std::string& id, std::vector<HandlerCall>& calls) : OPLOperationHandler(id), calls_(calls) {}
    VWDOPL::OperationPage GetDetails() override
    {
        calls_.push_back({"details", GetOperationId(), {}, GetReturnOperation()});
        return Page("Details");
    }
    VWDOPL::OperationPage Execute(VWDOPL::TextPairs& submitted) override
    {
        calls_.push_back({"execute", GetOperationId(), submitted, GetReturnOperation()});
        return Page("Executed");
    }

private:
    VWDOPL::OperationPage Page(const char* status)
    {
        VWDOPL::OperationPage page = VWDOPL::MakeOperationPage(GetOperationId());
        page->Status = status;
        return page;
    }
    std::vector<HandlerCall>& calls_;
};

// Installs the recording factory for the scope's life.
class RecordingFactory {
public:
    RecordingFactory()
        : previous_(VWDOPL::SetOperationHandlerFactory(
              [this](const std::string& id) { return VWDOPL::OperationHandlerPtr(new RecordingHandler(id, calls)); }))
    {}
    ~RecordingFactory() { VWDOPL::SetOperationHandlerFactory(previous_); }
    RecordingFactory(const RecordingFactory&) = delete;
    RecordingFactory& operator=(const RecordingFactory&) = delete;

    std::vector<HandlerCall> calls;

private:
    VWDOPL::OperationHandlerFactory previous_;
};

} // namespace WebUiTest
