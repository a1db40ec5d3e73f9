#pragma once
// The check and transfer of one submitted operation page. A row per
// operation id reads the submitted (name, value) pairs, asks the user to
// confirm risks or refuses values through messages and a status on the page,
// and, when nothing stopped it, fills the handler's argument list. The
// browser confirms by sending the same pairs again followed by
// ("Confirmed", "Yes"), which skips the confirmations; refusals are checked
// in every submission.
#include "app/webui/HandlerPredicates.h"
#include "app/webui/OperationRecords.h"
#include "devicemodel/core/Device.h"

#include <cstddef>
#include <string>
#include <vector>

namespace VWDOPL {
class OPLOperationHandler;
}

namespace VWDOPL_PRIVATE {

using VWDOPL::IdList;
using VWDOPL::OperationPage;
using VWDOPL::TextPairs;

struct TransferContext {
    TransferContext(VWDOPL::OPLOperationHandler& handler, TextPairs& submitted, OperationPage page,
                    TextPairs& arguments);

    // Whether the confirmations run: false once the user confirmed.
    bool check = true;
    VWDOPL::OPLOperationHandler& handler;
    const std::string& operationId;
    Core::DevicePtr target;
    TextPairs& submitted;
    OperationPage page;
    TextPairs& arguments;
    VWDOPL::OperationMessages messages;
    std::string status;
    bool result = true;
    // A pair a row reads by position is missing, or an id is unknown: the
    // submission is refused as a whole, whatever the row found.
    bool invalid = false;

    // Submitted pair k; an empty pair (and the submission invalid) when the
    // list is shorter.
    const std::pair<std::string, std::string>& PairAt(std::size_t k);
    const std::string& NameAt(std::size_t k) { return PairAt(k).first; }
    const std::string& ValueAt(std::size_t k) { return PairAt(k).second; }
    // The ids of pair k; an id the device manager does not know makes the
    // submission invalid.
    IdList IdsOfPair(std::size_t k) { return KnownIds(ValueAt(k)); }
    // The ids of a "|"-joined text, each one checked the same way.
    IdList KnownIds(const std::string& joined);
    // The value of the first or last submitted pair of that name; empty when
    // none.
    std::string FirstValue(const std::string& name) const;
    std::string LastValue(const std::string& name) const;

    void PassAsIs(const std::pair<std::string, std::string>& pair) { arguments.push_back(pair); }
    void CopyAll() { arguments = submitted; }
    void IdArguments(const IdList& ids);
    // The interface of the device of the first id.
    void InterfaceArgument(const IdList& ids);
    void Fixed(const std::string& name, const std::string& value) { arguments.emplace_back(name, value); }
    // Every pair in order, the strip size turned from KiB into blocks.
    void PassWithStripConversion();

    void Add(const char* type, std::string line);
    void Add(const char* type, std::vector<std::string> lines);
    void Confirm(const char* key);
    void ConfirmCritical(std::string line);
    void Error(const char* key, const char* status);

    // The drive checks of the array rows, each a confirmation.
    void MixedSizes(const IdList& ids, const char* key);
    void PredictiveFailure(const IdList& ids, const char* key);
    void ExposedToOS(const IdList& ids);
    void BootDrive(const IdList& ids);

    // The full stripe of the submitted RAID level, parity groups and strip
    // on the array, against what the controller can stage while it
    // transforms. needsCache: only a controller with a transformation cache
    // (present, not 0) is compared at all.
    bool FullStripeTooLarge(const Core::DevicePtr& array, const Core::DevicePtr& controller, bool needsCache);
};

struct TransferRow {
    const char* operationId;
    void (*apply)(TransferContext& context);
};

// Creating arrays, logical drives and caching devices, changing an array's
// drives, moving, migrating and extending logical drives, spares.
const TransferRow* ArrayTransferRows(std::size_t& count);
// Erasing drives, cache and controller settings, controller encryption.
const TransferRow* SettingsTransferRows(std::size_t& count);

Core::DevicePtr ManagedDevice(const std::string& id);
Core::DevicePtr MasterDevice();
// A device attribute's text; empty for no device.
std::string TextOf(const Core::DevicePtr& device, const std::string& name);

} // namespace VWDOPL_PRIVATE
