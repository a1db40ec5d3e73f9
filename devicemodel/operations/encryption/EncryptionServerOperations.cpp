#include "devicemodel/operations/encryption/EncryptionServerOperations.h"

#include "common/SecureZero.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/operations/encryption/EncryptionSetupSupport.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionReturnToFactory.h"

#include <vector>

namespace Operations {

namespace {

constexpr const char* kUniqueId = "ATTR_NAME_UNIQUE_ID";

Core::DeviceList ServerControllers(const Core::DevicePtr& root)
{
    Core::DeviceList found;
    Core::DeviceFinder finder(root);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    finder.Find(found, Core::DeviceFinder::Subtree);
    return found;
}

bool CryptoPasswordIs(const Core::DevicePtr& controller, bool set)
{
    return AttributeIs(controller, "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                       set ? "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"
                           : "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE");
}

std::vector<std::string> ChosenControllers(const Core::DeviceOperation& operation)
{
    std::vector<std::string> ids;
    for (auto argument = operation.ArgumentsBegin(); argument != operation.ArgumentsEnd(); ++argument)
        if (argument->first == Core::DeviceOperation::ActionSet && argument->second.first == kUniqueId)
            ids.push_back(argument->second.second.ToString());
    return ids;
}

Core::DevicePtr FindController(const Core::DevicePtr& root, const std::string& id)
{
    for (const Core::DevicePtr& controller : ServerControllers(root))
        if (controller->GetValueFor(kUniqueId) == id)
            return controller;
    return Core::DevicePtr();
}

Common::shared_ptr<Core::Capability> ControllerChoice(const Core::DevicePtr& root, bool passwordSet)
{
    Common::shared_ptr<Core::Capability> node(new Core::CapabilityClass(kUniqueId, "ATTR_VALUE_INSTANCE_TYPE_STRING",
                                                                        "ATTR_VALUE_CARDINALITY_MULTIPLE",
                                                                        "ATTR_VALUE_ACTION_ABSOLUTE",
                                                                        "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
    for (const Core::DevicePtr& controller : ServerControllers(root))
        if (CryptoPasswordIs(controller, passwordSet))
            node->AddSubCapability(EncryptionValue(controller->GetValueFor(kUniqueId), true, false));
    return node;
}

} // namespace

// --- Set ----------------------------------------------------------------------

Core::OperationReturn WriteSetEncryptionModeServer::visit(Schema::ModRoot& root)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    for (const char* name : {kNewPassword, kKekName, kStandaloneMode, kMixedVolumes, kEncryptionEnabled})
        if (!HasArgument(name))
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", name, result);
    if (!result.IsSuccess() || !CheckSwitches(*this, {kStandaloneMode, kMixedVolumes, kEncryptionEnabled}, result))
        return result;
    const Core::DevicePtr self = root.GetSharedThis();
    std::string keyName = GetArgument(kKekName);
    const bool local = ReadSwitch(*this, kStandaloneMode) == SwitchArgument::On;
    const bool fits = CheckKeyNameSize(keyName, local, result);
    Common::SecureZero(keyName.data(), keyName.size());
    if (!fits)
        return result;
    const std::vector<std::string> ids = ChosenControllers(*this);
    // A controller already set up would lose its configuration to the
    // rollback of a refused password change: it is refused before any
    // controller is touched.
    for (const std::string& id : ids) {
        const Core::DevicePtr controller = FindController(self, id);
        if (controller && CryptoPasswordIs(controller, true)) {
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kUniqueId, result);
            return result;
        }
    }
    for (const std::string& id : ids) {
        if (!result.IsSuccess())
            break;
        if (const Core::DevicePtr controller = FindController(self, id))
            result = SetUpController(controller);
    }
    return result;
}

Core::OperationReturn WriteSetEncryptionModeServer::SetUpController(const Core::DevicePtr& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Encryption encryption(controller);
    SetCryptoOfficerPassword(encryption, GetArgument(kNewPassword), result);
    const bool local = ReadSwitch(*this, kStandaloneMode) == SwitchArgument::On;
    if (!local && result.IsSuccess())
        encryption.CheckKeyManagerStatus(result);
    if (result.IsSuccess()) {
        std::string keyName = GetArgument(kKekName);
        encryption.SenseIKEKStatus(keyName, local, result);
        Common::SecureZero(keyName.data(), keyName.size());
    }
    encryption.SetMode(false, ReadSwitch(*this, kMixedVolumes) == SwitchArgument::On, local,
                       ReadSwitch(*this, kEncryptionEnabled) == SwitchArgument::On, result);
    if (!result.IsSuccess()) {
        Core::OperationReturn rollback("ATTR_VALUE_STATUS_SUCCESS");
        encryption.ReturnToFactory("", rollback);
    }
    encryption.EndSession();
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionModeServer::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(ControllerChoice(device, false));
    root->AddSubCapability(OpenTextParameter(kNewPassword, 8, 16));
    root->AddSubCapability(SwitchChoice(kEncryptionEnabled, true));
    root->AddSubCapability(SwitchChoice(kMixedVolumes, false));
    root->AddSubCapability(SwitchChoice(kStandaloneMode, true));
    // The mode is chosen beside the name, so the name is held to what a
    // local key keeps.
    root->AddSubCapability(KeyNameParameter(8, kLocalKeyNameLimit));
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionModeServer::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionModeServerFilter);
}

Core::FilterReturn WriteSetEncryptionModeServerFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    for (const Core::DevicePtr& controller : ServerControllers(device))
        if (CryptoPasswordIs(controller, false))
            return Core::FilterReturn();
    return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
}

// --- Clear --------------------------------------------------------------------

Core::OperationReturn WriteClearEncryptionModeServer::visit(Schema::ModRoot& root)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::DevicePtr self = root.GetSharedThis();
    std::string keyName = GetArgument(kKekName);
    for (const std::string& id : ChosenControllers(*this)) {
        if (!result.IsSuccess())
            break;
        if (const Core::DevicePtr controller = FindController(self, id))
            result = ResetControllerToFactory(controller, keyName);
    }
    Common::SecureZero(keyName.data(), keyName.size());
    return result;
}

Common::shared_ptr<Core::Capability> WriteClearEncryptionModeServer::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    bool encrypted = false;
    for (const Core::DevicePtr& controller : ServerControllers(device))
        encrypted = encrypted || (CryptoPasswordIs(controller, true) &&
                                  AnyLogicalDriveHas(controller, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION",
                                                     "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"));
    if (encrypted)
        root->AddSubCapability(KeyNameParameter(8, kKeyNameLimit));
    root->AddSubCapability(ControllerChoice(device, true));
    return root;
}

Common::shared_ptr<Core::Filter> WriteClearEncryptionModeServer::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteClearEncryptionModeServerFilter);
}

Core::FilterReturn WriteClearEncryptionModeServerFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    for (const Core::DevicePtr& controller : ServerControllers(device))
        if (WriteSetEncryptionReturnToFactoryFilter().Apply(controller).IsAvailable())
            return Core::FilterReturn();
    return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
}

} // namespace Operations
