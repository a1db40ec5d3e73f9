#pragma once
// The handler of one operation page: the layer creates one for every request
// that needs it (build the page of an operation id, or run a submitted page)
// and releases it when the request ends. The work is split into steps that
// the handlers of particular operations replace one by one: the page is
// built from the capability tree of the device operation (controls, buttons,
// notes, hints); a run moves the submitted values into arguments, runs the
// device operation and reports. Validation and device-model failures are
// reported on the answered page, never to the caller.
#include "app/webui/OperationRecords.h"
#include "common/SharedPtr.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"

#include <functional>
#include <string>

namespace VWDOPL {

using CapabilityPtr = Common::shared_ptr<Core::Capability>;

class OPLOperationHandler {
public:
    // Names the device operation and picks the device from the operation's
    // first target id; the device stays empty when no target names one.
    explicit OPLOperationHandler(const std::string& operationId);
    OPLOperationHandler(const OPLOperationHandler&) = delete;
    OPLOperationHandler& operator=(const OPLOperationHandler&) = delete;
    virtual ~OPLOperationHandler() = default;

    // The page of the operation on the device, or an error page saying why
    // it cannot be offered (or the encryption login page, which returns
    // here once the login succeeds).
    virtual Common::shared_ptr<OperationDetails> GetDetails();
    // Runs the open page with the submitted pairs and answers the page to
    // show next; a rejected submission answers the open page itself with
    // the pairs the user entered.
    virtual Common::shared_ptr<OperationDetails> Execute(TextPairs& submitted);
    // The page to return to after the next Execute succeeds.
    virtual void SetPageName(const std::string& pageName) { returnOperation_ = pageName; }
    // The page to return to, as an operation-list entry.
    virtual Operation MakeOperationEntry();

    // The page steps, in the order BuildOperation calls them.
    virtual Common::shared_ptr<OperationDetails> BuildOperation(CapabilityPtr capability);
    virtual OperationControls BuildControls(CapabilityPtr capability);
    virtual std::vector<OperationButton> BuildButtons();
    virtual void FillDetails(Common::shared_ptr<OperationDetails> page, CapabilityPtr capability);
    virtual void AddHints(Common::shared_ptr<OperationDetails> page);
    // The drive selector of a parameter that offers drives per interface.
    virtual void BuildControl(CapabilityPtr parameter, OperationControl& control);

    // The run steps. ApplyParameters answers true when the operation may run.
    virtual bool ApplyParameters(TextPairs& submitted, Common::shared_ptr<OperationDetails> page);
    virtual Common::shared_ptr<OperationDetails> Perform(int phase);
    virtual void ReportResult(Core::OperationReturn result, Common::shared_ptr<OperationDetails> page);

    const std::string& GetOperationId() const { return operationId_; }
    const std::string& GetDeviceOperationName() const { return deviceOperationName_; }
    const std::string& GetReturnOperation() const { return returnOperation_; }
    Core::DevicePtr GetDevice() const { return device_; }

protected:
    // The error page of this operation with one "ERROR" line.
    OperationPage ErrorPage(const std::string& line, const std::string& action) const;
    // Takes a run's result: a success is reported on the page (Status
    // "Executed", then ReportResult), a result without a status adds its
    // line. True for a failure, whose reason is then set.
    bool TakeRunResult(const Core::OperationReturn& result, OperationPage page, std::vector<std::string>& lines,
                       std::string& reason);

    std::string operationId_;
    std::string deviceOperationName_;
    TextPairs arguments_;
    TextPairs extraArguments_;
    Core::DevicePtr device_;
    std::string returnOperation_;

private:
    OperationPage UnavailablePage();
    OperationPage EncryptionLoginPage();
    void AddValueControls(Core::Capability& parameter, const std::string& name, OperationControl& control);
    void FinishControl(const std::string& controlType, const std::string& name, OperationControl& control);

    // The RAID level and parity-group count of the values walked last on this
    // page; a stripe-size choice computes its full stripes from them.
    std::string stripeRaid_;
    int stripeParityGroups_ = 0;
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

// The device operation that a page id runs: most ids run the operation of
// their own name, a few share one.
std::string DeviceOperationNameOf(const std::string& operationId);

} // namespace VWDOPL
