#pragma once
// The handlers of the operations whose pages or runs differ from the generic
// handler's. Each is made by the generic constructor and replaces single
// steps; every other step is the generic one.
#include "app/webui/OperationHandler.h"

#include <cstddef>
#include <optional>

namespace VWDOPL {

// One drive selector over every interface's drives, starting on the default
// interface; a created array continues on its own create-logical-drive page.
class OPLCreateArrayOperationHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
    OperationControls BuildControls(CapabilityPtr capability) override;
    void ReportResult(Core::OperationReturn result, Common::shared_ptr<OperationDetails> page) override;
};

// Fixed control types, values nested under the value they depend on, stripe
// sizes shown with their full stripe; cancel removes an array that has no
// logical drive yet; success offers what to do next on the array.
class OPLCreateLogicalDriveHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
    OperationControls BuildControls(CapabilityPtr capability) override;
    std::vector<OperationButton> BuildButtons() override;
    Common::shared_ptr<OperationDetails> Perform(int phase) override;
    void ReportResult(Core::OperationReturn result, Common::shared_ptr<OperationDetails> page) override;

private:
    // Taken before the creation: a new drive numbered below it renames
    // arrays.
    std::optional<unsigned long> letterBound_;

    // The offered text of a value; records the RAID level and parity-group
    // count walked last, from which a stripe size computes its full stripe.
    std::string StripeAwareValue(const std::string& parameter, const std::string& value);

    // Per page: a handler builds one page, and a level seen on an earlier
    // page says nothing of this array.
    std::string lastRaid_;
    int lastParityGroups_ = 1;
};

// The caching counterpart of the create-logical-drive page's buttons and
// success page.
class OPLCreateCacheLunHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
    std::vector<OperationButton> BuildButtons() override;
    void ReportResult(Core::OperationReturn result, Common::shared_ptr<OperationDetails> page) override;
};

// Success offers what to do next on the array.
class OPLSpareManageOperationHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
    void ReportResult(Core::OperationReturn result, Common::shared_ptr<OperationDetails> page) override;
};

// A created caching array continues on its create-caching-logical-drive page.
class OPLCreateCacheArrayHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
    void ReportResult(Core::OperationReturn result, Common::shared_ptr<OperationDetails> page) override;
};

// Hands the operation the arrays not chosen as well, as complementary
// arguments; its success says which logical drives use the cache now.
class OPLManageArrayAcceleratorHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
    Common::shared_ptr<OperationDetails> Perform(int phase) override;
    void ReportResult(Core::OperationReturn result, Common::shared_ptr<OperationDetails> page) override;

private:
    // The logical drives the page offered, in its order.
    std::vector<std::string> offered_;
};

// Lights identification LEDs through the LED manager: a device, or a kind of
// drives of a controller or array, for a chosen time; or switches them off.
class OPLBlinkDeviceHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
    OperationControls BuildControls(CapabilityPtr capability) override;
    Common::shared_ptr<OperationDetails> Perform(int phase) override;
    void BuildIdentificationControls(OperationControls& controls);
};

// Deleting an array's last logical drive deletes the array.
class OPLDeleteLogicalDriveHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
    Common::shared_ptr<OperationDetails> Perform(int phase) override;
};

// Deletes a caching logical drive the way a logical drive is deleted.
class OPLDeleteCachingLunHandler : public OPLDeleteLogicalDriveHandler {
public:
    using OPLDeleteLogicalDriveHandler::OPLDeleteLogicalDriveHandler;
};

// The agreement page: its text only, and a closing button.
class OPLShowEULAHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
    OperationControls BuildControls(CapabilityPtr capability) override;
    std::vector<OperationButton> BuildButtons() override;
};

// Success returns to the joined array, refreshed.
class OPLJoinArrayOperationHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
    void ReportResult(Core::OperationReturn result, Common::shared_ptr<OperationDetails> page) override;
};

// Erases several drives, grouped by the patterns they support.
class OPLEraseDrivesHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
    // The error page when no selected device is a drive that can be erased.
    Common::shared_ptr<OperationDetails> GetDetails() override;
    OperationControls BuildControls(CapabilityPtr capability) override;
    Common::shared_ptr<OperationDetails> Perform(int phase) override;
};

// Deletes the arrays chosen together, in the order chosen, and stops at the
// first that is refused: its page names the arrays deleted, those that went
// with them, the one refused with the reason, and those not tried.
class OPLDeleteSelectedArraysHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
    // The confirmation of the selection's delete.
    Common::shared_ptr<OperationDetails> GetDetails() override;
    Common::shared_ptr<OperationDetails> Perform(int phase) override;
};

// Sets the mode of every port of the controller, at once or port by port.
class OPLSetAllPortsModeHandler : public OPLOperationHandler {
public:
    using OPLOperationHandler::OPLOperationHandler;
    OperationControls BuildControls(CapabilityPtr capability) override;
    Common::shared_ptr<OperationDetails> Perform(int phase) override;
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
