#include "devicemodel/operations/encryption/WriteSetEncryptionRescanKeys.h"

#include "devicemodel/core/FilterRefusal.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/schema/ArrayController.h"

namespace Operations {

Core::OperationReturn WriteSetEncryptionRescanKeys::visit(Schema::ArrayController& controller)
{
    const Core::FilterReturn answer = pFilterImpl()->Apply(controller.GetSharedThis());
    if (!answer.IsAvailable())
        return Core::RefusedByFilter(answer);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Encryption(&controller).RescanKeys(result);
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionRescanKeys::GetCapability(Core::DevicePtr)
{
    return Common::shared_ptr<Core::Capability>(new Core::Capability);
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionRescanKeys::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionRescanKeysFilter);
}

Core::FilterReturn WriteSetEncryptionRescanKeysFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterEncryptionStatus().Apply(device);
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
    if (answer.IsAvailable() &&
        !AttributeIs(device, "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"))
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    if (answer.IsAvailable() && !AttributeIs(device, "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED",
                                             "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"))
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE");
    return answer;
}

} // namespace Operations
