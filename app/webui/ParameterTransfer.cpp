#include "app/webui/ParameterTransfer.h"

#include "app/webui/OPLState.h"
#include "app/webui/OperationHandler.h"
#include "common/TextConversion.h"

#include <algorithm>

namespace VWDOPL_PRIVATE {

namespace {

const std::pair<std::string, std::string> kMissingPair;

// Confirmations wait for the user; everything else ends the exchange.
void Finish(TransferContext& c)
{
    if (c.invalid) {
        c.arguments.clear();
        c.messages = {VWDOPL::OperationMessage("ERROR", "STR_ERROR_INVALID_PARAMS")};
        c.status = "ResubmitNeeded";
        c.result = false;
    }
    if (c.result)
        return;
    if (c.status == "ConfirmNeeded")
        c.messages.emplace_back("CONFIRMNOTE", "STR_CONFIRM_CONTINUE");
    c.page->ValidationNotes = c.messages;
    c.page->Status = c.status;
}

const TransferRow* FindRow(const std::string& operationId)
{
    for (auto rows : {ArrayTransferRows, SettingsTransferRows}) {
        std::size_t count = 0;
        const TransferRow* table = rows(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (operationId == table[i].operationId)
                return &table[i];
        }
    }
    return nullptr;
}

} // namespace

Core::DevicePtr ManagedDevice(const std::string& id)
{
    return GetOPLState().deviceManager.GetDevice(id);
}

Core::DevicePtr MasterDevice()
{
    return GetOPLState().deviceManager.GetMasterDevice();
}

std::string TextOf(const Core::DevicePtr& device, const std::string& name)
{
    return device ? device->GetValueFor(name) : std::string();
}

TransferContext::TransferContext(VWDOPL::OPLOperationHandler& h, TextPairs& s, OperationPage p, TextPairs& a)
    : handler(h), operationId(h.GetOperationId()), target(h.GetDevice()), submitted(s), page(std::move(p)), arguments(a)
{}

const std::pair<std::string, std::string>& TransferContext::PairAt(std::size_t k)
{
    if (k < submitted.size())
        return submitted[k];
    invalid = true;
    return kMissingPair;
}

IdList TransferContext::KnownIds(const std::string& joined)
{
    IdList ids = VWDOPL::SplitAtBar(joined);
    for (const std::string& id : ids) {
        if (!ManagedDevice(id))
            invalid = true;
    }
    return ids;
}

std::string TransferContext::FirstValue(const std::string& name) const
{
    const auto it =
        std::find_if(submitted.begin(), submitted.end(), [&](const auto& pair) { return pair.first == name; });
    return it == submitted.end() ? std::string() : it->second;
}

std::string TransferContext::LastValue(const std::string& name) const
{
    const auto it =
        std::find_if(submitted.rbegin(), submitted.rend(), [&](const auto& pair) { return pair.first == name; });
    return it == submitted.rend() ? std::string() : it->second;
}

void TransferContext::IdArguments(const IdList& ids)
{
    for (const std::string& id : ids)
        arguments.emplace_back("ATTR_NAME_UNIQUE_ID", id);
}

void TransferContext::InterfaceArgument(const IdList& ids)
{
    arguments.emplace_back("ATTR_NAME_INTERFACE",
                           ids.empty() ? std::string() : TextOf(ManagedDevice(ids.front()), "ATTR_NAME_INTERFACE"));
}

void TransferContext::PassWithStripConversion()
{
    for (const auto& pair : submitted) {
        if (pair.first == "ATTR_NAME_STRIPE_SIZE") {
            // The page offers KiB; the device operation counts 512-byte blocks.
            const long long blocks = static_cast<long long>(Common::DecimalTextToInt(pair.second)) * 2;
            arguments.emplace_back(pair.first, Common::UInt64ToString(static_cast<unsigned long long>(blocks)));
        } else {
            arguments.push_back(pair);
        }
    }
}

void TransferContext::Add(const char* type, std::string line)
{
    messages.emplace_back(type, std::move(line));
    result = false;
}

void TransferContext::Add(const char* type, std::vector<std::string> lines)
{
    messages.emplace_back(type, std::move(lines));
    result = false;
}

void TransferContext::Confirm(const char* key)
{
    Add("CONFIRM", key);
    status = "ConfirmNeeded";
}

void TransferContext::ConfirmCritical(std::string line)
{
    Add("CONFIRMCRITICAL", std::move(line));
    status = "ConfirmNeeded";
}

void TransferContext::Error(const char* key, const char* newStatus)
{
    Add("ERROR", key);
    status = newStatus;
}

void TransferContext::MixedSizes(const IdList& ids, const char* key)
{
    if (VWDOPL::DrivesDifferInSize(ids))
        Confirm(key);
}

void TransferContext::PredictiveFailure(const IdList& ids, const char* key)
{
    if (VWDOPL::AnyDrivePredictiveFailure(ids))
        Confirm(key);
}

void TransferContext::ExposedToOS(const IdList& ids)
{
    if (VWDOPL::AnyDriveExposedToOS(ids))
        Confirm("STR_NOTE_DRIVE_EXPOSED_TO_OS");
}

void TransferContext::BootDrive(const IdList& ids)
{
    if (VWDOPL::AnyBootTarget(ids))
        Confirm("STR_WARNING_BOOT_DRIVE_IN_ARRAY");
}

bool TransferContext::FullStripeTooLarge(const Core::DevicePtr& array, const Core::DevicePtr& controller,
                                         bool needsCache)
{
    // Only the RAID level and parity groups submitted before the strip count.
    std::string raid;
    int groups = 0;
    std::uint64_t fullStripe = 0;
    for (const auto& [name, value] : submitted) {
        if (name == "ATTR_NAME_RAID")
            raid = value;
        else if (name == "ATTR_NAME_PARITY_GROUP_COUNT")
            groups = Common::DecimalTextToInt(value);
        else if (name == "ATTR_NAME_STRIPE_SIZE")
            fullStripe = 2 * VWDOPL::ComputeFullStripeSize(array, raid, groups, 2 * Common::DecimalTextToInt(value));
    }
    if (!controller || !controller->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        return false;
    auto read = [&](const char* name) {
        long long value = 0;
        Common::ParseInt64(controller->GetValueFor(name), value);
        return static_cast<std::uint64_t>(value);
    };
    const bool hasCache = controller->HasAttribute("ATTR_NAME_TRANSFORMATION_CACHE_SIZE");
    const std::uint64_t cache = hasCache ? read("ATTR_NAME_TRANSFORMATION_CACHE_SIZE") : 0;
    if (needsCache && (!hasCache || cache == 0))
        return false;
    // Without a transformation cache the controller names the largest full
    // stripe it transforms safely.
    if (hasCache)
        return fullStripe > cache;
    return controller->HasAttribute("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE") &&
           fullStripe > read("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE");
}

} // namespace VWDOPL_PRIVATE

namespace VWDOPL {

bool OPLOperationHandler::ApplyParameters(TextPairs& submitted, Common::shared_ptr<OperationDetails> page)
{
    arguments_.clear();
    extraArguments_.clear();
    if (!page)
        return false;
    page->ValidationNotes.clear();
    VWDOPL_PRIVATE::TransferContext context(*this, submitted, page, arguments_);
    if (!submitted.empty() && submitted.back().first == "Confirmed") {
        context.check = submitted.back().second != "Yes";
        submitted.pop_back();
    }
    if (const VWDOPL_PRIVATE::TransferRow* row = VWDOPL_PRIVATE::FindRow(operationId_))
        row->apply(context);
    else
        context.CopyAll();
    VWDOPL_PRIVATE::Finish(context);
    return context.result;
}

} // namespace VWDOPL
