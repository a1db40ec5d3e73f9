#include "devicemodel/operations/create/WriteCreateLogicalDrive.h"

#include "common/RefusalNote.h"
#include "common/SecureZero.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/core/UndoRedoHistory.h"
#include "devicemodel/operations/create/CacheVolumeBinding.h"
#include "devicemodel/operations/create/ConfigurationFilters.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/LogicalDriveConfigFill.h"
#include "devicemodel/operations/create/TreeUpdateAfterCreation.h"
#include "devicemodel/operations/create/VolumeCreationCapability.h"
#include "devicemodel/operations/create/VolumeLabelAndAccelerator.h"
#include "devicemodel/operations/create/VolumePlanning.h"
#include "devicemodel/operations/discovery/LogicalReenumeratePredicate.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/maintenance/ReapplyControllerSettings.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/BusRescanSwitch.h"
#include "devicemodel/schema/DeviceSort.h"
#include "devicemodel/schema/DiskLabels.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/structures/OwningController.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace Operations {

namespace {

using namespace Interface::SysMod;

constexpr const char* kCreationConfig = "LOGICAL_DRIVE_CONFIG";
constexpr const char* kPlaintext = "ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME";
constexpr const char* kPassword = "ATTR_NAME_ENCRYPTION_PASSWORD";

// Replaces the whole result, as the creation's own refusals do: the status
// attributes of a command that failed before are dropped.
void ReplaceWithFailure(Core::OperationReturn& result, const char* reason = nullptr)
{
    result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    if (reason != nullptr)
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON", reason));
}

void RefuseArgument(Core::OperationReturn& result, const char* argument)
{
    Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", argument, result);
}

std::uint64_t CreationConfigField(const Schema::LogicalDriveConfigBuffer& buffer, const char* field)
{
    return Structures::ReadField(kCreationConfig, field, buffer.ByteSpan()).value_or(0);
}

void SetConfigBits(Schema::LogicalDriveConfigBuffer& buffer, const char* field, std::uint64_t bits)
{
    Structures::WriteField(kCreationConfig, field, buffer.ByteSpan(), CreationConfigField(buffer, field) | bits);
}

Common::shared_ptr<Core::Capability> FindParameterClass(const Core::Capability& node, const char* name)
{
    for (auto it = node.SubCapabilitiesBegin(); it != node.SubCapabilitiesEnd(); ++it) {
        if ((*it)->HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME", name))
            return *it;
    }
    return {};
}

// The instance of the class with that value; with an empty value, the one
// marked default.
Common::shared_ptr<Core::Capability> FindParameterInstance(const Core::Capability& parameter, const char* name,
                                                  const std::string& value)
{
    for (auto it = parameter.SubCapabilitiesBegin(); it != parameter.SubCapabilitiesEnd(); ++it) {
        if (value.empty() ? (*it)->HasAttributeWithValue("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE")
                          : (*it)->HasAttributeWithValue(name, value))
            return *it;
    }
    return {};
}

// The level, its parity groups, stripe and track geometry must be among
// those the parameter tree offers for the array: the size calculations rely
// on a level the drives can hold and a stripe the controller takes.
bool CheckOfferedGeometry(const Core::Capability& tree, const Core::DeviceOperation& operation,
                          Core::OperationReturn& result)
{
    if (!operation.HasArgument("ATTR_NAME_RAID")) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_RAID", result);
        return false;
    }
    Common::shared_ptr<Core::Capability> raid = FindParameterClass(tree, "ATTR_NAME_RAID");
    Common::shared_ptr<Core::Capability> level =
        raid ? FindParameterInstance(*raid, "ATTR_NAME_RAID", operation.GetArgument("ATTR_NAME_RAID"))
             : Common::shared_ptr<Core::Capability>();
    if (!level) {
        RefuseArgument(result, "ATTR_NAME_RAID");
        return false;
    }
    if (Common::shared_ptr<Core::Capability> groups = FindParameterClass(*level, "ATTR_NAME_PARITY_GROUP_COUNT")) {
        level = FindParameterInstance(*groups, "ATTR_NAME_PARITY_GROUP_COUNT",
                             operation.GetArgument("ATTR_NAME_PARITY_GROUP_COUNT"));
        if (!level) {
            RefuseArgument(result, "ATTR_NAME_PARITY_GROUP_COUNT");
            return false;
        }
    }
    if (!CheckStripeArgument(operation, false, result))
        return false;
    Common::shared_ptr<Core::Capability> stripes = FindParameterClass(*level, "ATTR_NAME_STRIPE_SIZE");
    Common::shared_ptr<Core::Capability> stripe =
        stripes ? FindParameterInstance(*stripes, "ATTR_NAME_STRIPE_SIZE", operation.GetArgument("ATTR_NAME_STRIPE_SIZE"))
                : Common::shared_ptr<Core::Capability>();
    if (!stripe) {
        RefuseArgument(result, "ATTR_NAME_STRIPE_SIZE");
        return false;
    }
    if (operation.HasArgument("ATTR_NAME_SECTORS")) {
        Common::shared_ptr<Core::Capability> sectors = FindParameterClass(*stripe, "ATTR_NAME_SECTORS");
        if (!sectors || !FindParameterInstance(*sectors, "ATTR_NAME_SECTORS", operation.GetArgument("ATTR_NAME_SECTORS"))) {
            RefuseArgument(result, "ATTR_NAME_SECTORS");
            return false;
        }
    }
    return true;
}

} // namespace

// One run of the visit: the devices it works on, the configuration buffer
// and what the steps hand on to each other.
class LogicalDriveCreationRun {
public:
    LogicalDriveCreationRun(WriteCreateLogicalDrive& operation, Schema::Array& array)
        : op_(operation), array_(array), arrayPtr_(array.GetSharedThis())
    {
    }

    Core::OperationReturn Run();

private:
    bool ResolveControllers();
    void LogInForPlaintextVolume();
    bool CheckArgumentsBeforeWriting();
    // The `count` lowest numbers free on the controller: used by no logical
    // drive of the tree, nor held by one that the tree leaves out.
    std::vector<std::uint16_t> FreeVolumeNumbers(std::uint16_t count) const;
    // Whether the controller holds the number; the sensed configuration in
    // `sensed`. False with the failure in the result when the sense fails.
    bool SenseNumber(std::uint16_t number, bool& held, Schema::LogicalDriveConfigBuffer& sensed);
    bool SenseFirstConfiguration();
    bool CountExistingVolumes();
    bool PlanVolumes();
    bool PickVolumeNumbers();
    void CreateVolumes();
    bool CreateOneVolume(std::size_t index);
    // The new volume's encryption, cache and label; a failure among them
    // is a warning of the result.
    void ApplyVolumeSettings();
    // The warning of a created volume whose settings did not all follow it,
    // naming those that did not (`which`, when known) and the machine's
    // reason when it gave one.
    void WarnSettingsNotStored(const Core::OperationReturn& settings, const std::string& which = {});
    void BindCacheVolume();
    void FillUndoRecord();
    void MaintainTree();
    void RecordUndo();

    WriteCreateLogicalDrive& op_;
    Schema::Array& array_;
    Core::DevicePtr arrayPtr_;
    Core::DevicePtr owner_;
    Core::DevicePtr controller_;
    Schema::ArrayController* arrayController_ = nullptr;
    BMICDevice* transport_ = nullptr;
    std::optional<Encryption> encryption_;
    Core::OperationReturn result_{"ATTR_VALUE_STATUS_SUCCESS"};
    std::unique_ptr<WriteCreateLogicalDrive> undo_;
    bool cacheOperationsSupported_ = true;
    bool openedSession_ = false;
    bool plaintext_ = false;
    bool firstOnController_ = false;
    // What the warning names so far: the settings not stored, and the
    // machine's first reason.
    std::string unstoredSettings_;
    std::string unstoredReason_;
    Core::DeviceList sortedDrives_;
    // Numbers the tree does not use that the controller was found to hold.
    std::vector<std::uint16_t> heldOutsideTree_;
    std::vector<std::uint16_t> numbers_;
    std::uint16_t existing_ = 0;
    std::uint16_t count_ = 1;
    std::uint16_t volume_ = 0;
    std::unique_ptr<LogicalDriveMap> created_;
    Schema::LogicalDriveConfigBuffer buffer_;
};

Core::OperationReturn LogicalDriveCreationRun::Run()
{
    op_.createdVolumes_.clear();
    op_.createdSignatures_.clear();
    if (!ResolveControllers()) {
        ReplaceWithFailure(result_);
        return result_;
    }
    undo_ = op_.NewUndoRecord();
    cacheOperationsSupported_ = !controller_->HasAttributeWithValue("ATTR_NAME_CACHE_OPERATIONS_SUPPORTED",
                                                                    "ATTR_VALUE_CACHE_OPERATIONS_SUPPORTED_FALSE");
    LogInForPlaintextVolume();
    if (result_.IsSuccess() && CheckArgumentsBeforeWriting() && SenseFirstConfiguration() && CountExistingVolumes() &&
        PlanVolumes()) {
        CreateVolumes();
        if (result_.IsSuccess() && op_.caching_)
            BindCacheVolume();
        if (result_.IsSuccess()) {
            FillUndoRecord();
            MaintainTree();
        }
    }
    if (openedSession_)
        encryption_->EndSession();
    RecordUndo();
    return result_;
}

bool LogicalDriveCreationRun::ResolveControllers()
{
    owner_ = Core::FindOwningController(arrayPtr_);
    if (!owner_)
        return false;
    Core::DeviceFinder finder(owner_);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    controller_ = finder.FindFirst(Core::DeviceFinder::Subtree);
    arrayController_ = dynamic_cast<Schema::ArrayController*>(controller_.get());
    transport_ = dynamic_cast<BMICDevice*>(&array_);
    encryption_.emplace(controller_);
    return arrayController_ != nullptr && transport_ != nullptr;
}

// A plaintext volume on a controller that encrypts needs a login whose role
// may create one: the open session's, or one made now with the password
// given; without either the password is asked for.
void LogicalDriveCreationRun::LogInForPlaintextVolume()
{
    plaintext_ = op_.HasArgumentWithValue(kPlaintext, "ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE") &&
                 controller_->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE") &&
                 controller_->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED",
                                                    "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE");
    if (!plaintext_)
        return;
    if (encryption_->HasSessionCredentials() && encryption_->IsSessionActive() &&
        encryption_->HasPrivilege(Encryption::kRekeyPrivilege))
        return;
    if (op_.HasArgument(kPassword)) {
        const int role = !op_.HasArgument("ATTR_NAME_ENCRYPTION_MYROLE") ||
                                 op_.HasArgumentWithValue("ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO")
                             ? 0
                             : 1;
        std::string password = op_.GetArgument(kPassword);
        openedSession_ = encryption_->VerifyPassword(role, password);
        Common::SecureZero(password.data(), password.size());
        if (!openedSession_)
            ReplaceWithFailure(result_, "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD");
        return;
    }
    if (encryption_->HasSessionCredentials() && !encryption_->IsSessionActive()) {
        ReplaceWithFailure(result_, "ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT");
        return;
    }
    Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kPassword, result_);
}

bool LogicalDriveCreationRun::CheckArgumentsBeforeWriting()
{
    if (!op_.caching_) {
        Common::shared_ptr<Core::Capability> tree = op_.GetCapability(arrayPtr_);
        return tree && CheckOfferedGeometry(*tree, op_, result_);
    }
    // The binding's own arguments and size, checked now so that a refused
    // binding leaves no cache volume behind.
    BuildCacheCreateRequest(*owner_, op_, 0, result_);
    return result_.IsSuccess();
}

std::vector<std::uint16_t> LogicalDriveCreationRun::FreeVolumeNumbers(std::uint16_t count) const
{
    // Every held number is free in the tree: as many more tree numbers as
    // are held leave `count` once the held ones are taken out.
    std::vector<std::uint16_t> numbers =
        ListFreeLogicalDriveNumbers(sortedDrives_, static_cast<std::uint16_t>(count + heldOutsideTree_.size()));
    std::erase_if(numbers, [this](std::uint16_t number) {
        return std::find(heldOutsideTree_.begin(), heldOutsideTree_.end(), number) != heldOutsideTree_.end();
    });
    numbers.resize(count);
    return numbers;
}

bool LogicalDriveCreationRun::SenseNumber(std::uint16_t number, bool& held, Schema::LogicalDriveConfigBuffer& sensed)
{
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
    if (!ExecuteBmicAndReportFailure(sense, transport_, result_) || !result_.IsSuccess())
        return false;
    sensed = sense.Data();
    held = CreationConfigField(sensed, "wAssignedDrives") != 0;
    if (held)
        heldOutsideTree_.push_back(number);
    return true;
}

bool LogicalDriveCreationRun::SenseFirstConfiguration()
{
    sortedDrives_ = FindLogicalDrives(controller_);
    Core::DeviceIterator first = sortedDrives_.Begin();
    Core::DeviceIterator end = sortedDrives_.End();
    Schema::SortDevicesByNumericAttribute32(first, end, Schema::MakeAttributeSortKey("ATTR_NAME_DRIVE_NUMBER", 0));
    // A number free in the tree may be held by a logical drive that
    // discovery left out: its sense finds drives assigned, and the next
    // free number is tried. Where the tree holds every volume, one sense.
    for (bool held = true; held;) {
        volume_ = FreeVolumeNumbers(1).front();
        if (volume_ >= arrayController_->GetMaxLogicalDevices()) {
            ReplaceWithFailure(result_, "ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED");
            return false;
        }
        if (!SenseNumber(volume_, held, buffer_))
            return false;
    }
    created_ = std::make_unique<LogicalDriveMap>(array_.GetLogicalDriveMap());
    created_->Clear();
    created_->SetDrive(volume_);
    return FillLogicalDriveConfig(buffer_, array_, *arrayController_, op_, op_.caching_, result_) &&
           result_.IsSuccess();
}

bool LogicalDriveCreationRun::CountExistingVolumes()
{
    SenseControllerCommand<IdentifyControllerTrait> identify(0);
    if (!ExecuteBmicAndReportFailure(identify, transport_, result_) || !result_.IsSuccess())
        return false;
    const auto bytes = identify.Data().ByteSpan();
    std::uint64_t configured = Structures::ReadField("IDENTIFY_CONTROLLER", "bConfiguredLogicalDrives", bytes).value_or(0);
    if (configured == 255)
        configured = Structures::ReadField("IDENTIFY_CONTROLLER", "wExtendedLogicalUnitCount", bytes).value_or(0);
    existing_ = static_cast<std::uint16_t>(configured);
    firstOnController_ = configured == 0;
    return true;
}

bool LogicalDriveCreationRun::PlanVolumes()
{
    const std::uint64_t maximum =
        ComputeMaxVolumeBlocks(array_, *controller_, op_.GetArgument("ATTR_NAME_RAID"), op_, op_.caching_);
    count_ = 1;
    if (!PlanVolumeSizes(buffer_, *controller_, op_, count_, existing_, maximum, result_, op_.exactSize_))
        return false;
    if (op_.caching_)
        SetConfigBits(buffer_, "bLogicalDriveProperty", 0x04);
    if (IsAcceleratedIoPathArray(array_))
        SetConfigBits(buffer_, "bMoreUnitFlags", 0x08);
    if (!PickVolumeNumbers())
        return false;
    if (count_ > 1 && ParityInitializationRequested(buffer_) &&
        !controller_->HasAttributeWithValue("ATTR_NAME_ENHANCED_RPI_SUPPORTED", "ATTR_VALUE_ENHANCED_RPI_SUPPORTED_TRUE"))
        Structures::WriteField(kCreationConfig, "bFastParityInitialization", buffer_.ByteSpan(), 0);
    if (OverprovisioningApplies(array_, *controller_) &&
        op_.HasArgument("ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED")) {
        const bool on = op_.HasArgumentWithValue("ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED",
                                                 "ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_TRUE");
        const std::uint64_t flags = CreationConfigField(buffer_, "bFastParityInitialization");
        Structures::WriteField(kCreationConfig, "bFastParityInitialization", buffer_.ByteSpan(),
                               on ? (flags | 0x02) : (flags & ~std::uint64_t{0x02}));
    }
    return true;
}

bool LogicalDriveCreationRun::PickVolumeNumbers()
{
    numbers_ = FreeVolumeNumbers(count_);
    // Only when the controller counts more volumes than the tree and the
    // senses so far show are the further numbers sensed before use.
    std::vector<std::uint16_t> checked{volume_};
    for (std::size_t index = 1; index < numbers_.size(); ++index) {
        const std::uint16_t number = numbers_[index];
        if (existing_ <= sortedDrives_.Size() + heldOutsideTree_.size() ||
            std::find(checked.begin(), checked.end(), number) != checked.end())
            continue;
        bool held = false;
        Schema::LogicalDriveConfigBuffer sensed;
        if (!SenseNumber(number, held, sensed))
            return false;
        checked.push_back(number);
        if (held) {
            numbers_ = FreeVolumeNumbers(count_);
            index = 0;
        }
    }
    return true;
}

void LogicalDriveCreationRun::CreateVolumes()
{
    for (std::size_t index = 0; index < numbers_.size() && result_.IsSuccess(); ++index) {
        if (!CreateOneVolume(index))
            break;
    }
    if (result_.IsSuccess() || op_.createdVolumes_.empty())
        return;
    // The volumes written so far stay: name the last and show them.
    result_.SetAttribute(Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(op_.createdVolumes_.back())));
    LogicalReenumeratePredicate logical;
    owner_->Reenumerate(logical);
}

bool LogicalDriveCreationRun::CreateOneVolume(std::size_t index)
{
    volume_ = numbers_[index];
    Structures::WriteField(kCreationConfig, "dwSignature", buffer_.ByteSpan(), Schema::MakePackedTimeStamp(volume_));
    Schema::PrepareLogicalDriveConfig(controller_, *transport_, buffer_);
    SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(*buffer_, volume_);
    set.Data() = buffer_;
    if (!ExecuteBmicAndReportFailure(set, transport_, result_)) {
        ReplaceWithFailure(result_, "ATTR_VALUE_OPERATION_FAILURE_REASON_UNKNOWN_ERROR");
        return false;
    }
    op_.createdVolumes_.push_back(volume_);
    op_.createdSignatures_.push_back(static_cast<std::uint32_t>(CreationConfigField(buffer_, "dwSignature")));
    ApplyVolumeSettings();

    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(volume_);
    if (!result_.IsSuccess() || !ExecuteBmicAndReportFailure(sense, transport_, result_)) {
        ReplaceWithFailure(result_);
        return false;
    }
    if (!ParityInitializationRequested(buffer_) && !op_.caching_)
        Schema::StampMbrDiskSignature(arrayPtr_, volume_, false, sense.Data());
    if (index + 1 == numbers_.size())
        return true;
    std::uint64_t offset = 0;
    std::uint64_t blocksPerDrive = 0;
    Schema::GetDataOffsetAndBlocksPerDrive(arrayPtr_, sense.Data(), offset, blocksPerDrive);
    offset += blocksPerDrive;
    created_->SetDrive(numbers_[index + 1]);
    const auto alignment = static_cast<std::uint32_t>(
        Common::StringToUInt64(array_.GetValueFor("ATTR_NAME_ALIGNMENT_SIZE")));
    if (!VolumeFitsOnArray(array_, offset, blocksPerDrive, alignment) ||
        !Schema::SetDataOffset(arrayPtr_, buffer_, offset)) {
        ReplaceWithFailure(result_, "ATTR_VALUE_OPERATION_FAILURE_REASON_NOT_ALL_VOLUMES_CREATED");
        return false;
    }
    return true;
}

void LogicalDriveCreationRun::ApplyVolumeSettings()
{
    // The controller holds the volume from here on. A setting it then
    // cannot store (say, a controller that can no longer save its
    // configuration) leaves the volume as it is, with a warning: a failure
    // would report as not made a volume that is there. Each setting is
    // tried on its own, so the warning can name every one that failed.
    Core::OperationReturn settings("ATTR_VALUE_STATUS_SUCCESS");
    std::string which;
    const auto apply = [&](const char* name, const auto& step) {
        Core::OperationReturn own("ATTR_VALUE_STATUS_SUCCESS");
        step(own);
        if (own.IsSuccess())
            return;
        which += (which.empty() ? "" : ", ") + std::string(name);
        if (settings.IsSuccess())
            settings = own;
    };
    if (plaintext_)
        apply("plain text", [&](Core::OperationReturn& own) { encryption_->DisableOnLogicalDrive(volume_, own); });
    if (cacheOperationsSupported_)
        apply("caching", [&](Core::OperationReturn& own) {
            ApplyLogicalDriveAccelerator(array_, op_, op_.caching_, volume_, own);
        });
    apply("label", [&](Core::OperationReturn& own) { LabelLogicalDrive(array_, op_, volume_, own); });
    if (!settings.IsSuccess())
        WarnSettingsNotStored(settings, which);
}

void LogicalDriveCreationRun::WarnSettingsNotStored(const Core::OperationReturn& settings, const std::string& which)
{
    // A later warning of the same run adds to an earlier one rather than
    // replacing it.
    if (!which.empty())
        unstoredSettings_ += (unstoredSettings_.empty() ? "" : ", ") + which;
    // An operation run for the settings has taken the machine's words into
    // its own result.
    std::string refusal = Common::TakeRefusal();
    if (refusal.empty())
        refusal = settings.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON_TEXT");
    if (unstoredReason_.empty())
        unstoredReason_ = refusal;
    std::string warning = "the logical drive was created, but not all of its settings could be stored";
    if (!unstoredSettings_.empty())
        warning += " (" + unstoredSettings_ + ")";
    if (!unstoredReason_.empty())
        warning += ": " + unstoredReason_;
    result_.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_WARNING_TEXT", warning));
}

void LogicalDriveCreationRun::BindCacheVolume()
{
    std::uint16_t primary = op_.cachedDriveNumber_;
    if (op_.cachedDriveNamedByArgument_) {
        Core::OperationReturn named("ATTR_VALUE_STATUS_SUCCESS");
        if (!FindNamedPrimaryVolume(*controller_, op_, primary, named)) {
            result_ = named;
            return;
        }
    }
    if (!cacheOperationsSupported_ || CreateCachingLun(op_, array_, primary, volume_, result_))
        return;
    ReplaceWithFailure(result_);
    // Withdraw the cache volume that has nothing to cache.
    Core::OperationReturn withdrawal("ATTR_VALUE_STATUS_SUCCESS");
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(volume_);
    if (ExecuteBmicAndReportFailure(sense, transport_, withdrawal) && withdrawal.IsSuccess()) {
        Schema::LogicalDriveConfigBuffer empty = sense.Data();
        Structures::WriteField(kCreationConfig, "wAssignedDrives", empty.ByteSpan(), 0);
        SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> clear(*empty, volume_);
        clear.Data() = empty;
        ExecuteBmicAndReportFailure(clear, transport_, withdrawal);
    }
    if (withdrawal.IsSuccess()) {
        array_.RemoveLogicalDrive(volume_);
        op_.createdVolumes_.pop_back();
        op_.createdSignatures_.pop_back();
    } else {
        // The volume stays on the controller: say which one.
        result_.SetAttribute(Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(volume_)));
    }
}

void LogicalDriveCreationRun::FillUndoRecord()
{
    LogicalDriveRecord& record = undo_->GetRecord();
    record.ownerId = controller_->GetValueFor("ATTR_NAME_UNIQUE_ID");
    record.lookupIds[0] = record.ownerId;
    record.lookupIds[1] = array_.GetValueFor("ATTR_NAME_UNIQUE_ID");
    record.driveNumber = volume_;
    // What was written, so that a redo makes the same volumes.
    record.volumeVisible = (CreationConfigField(buffer_, "bBIOSDisableFlag") & 0x02) != 0 ? "ATTR_VALUE_VOLUME_VISIBLE_FALSE"
                                                                                   : "ATTR_VALUE_VOLUME_VISIBLE_TRUE";
    record.raid = op_.GetArgument("ATTR_NAME_RAID");
    record.stripeSize = std::to_string(CreationConfigField(buffer_, "wDistribution"));
    record.sectors = std::to_string(CreationConfigField(buffer_, "logicalDriveParamTable.bSectorsPerTrack"));
    record.useableBlocks = op_.GetArgument("ATTR_NAME_USEABLE_BLOCKS");
    record.arrayAccelerator = op_.HasArgument("ATTR_NAME_ARRAY_ACCELERATOR")
                                  ? op_.GetArgument("ATTR_NAME_ARRAY_ACCELERATOR")
                                  : std::string("ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED");
    // Undoing the first volume of a new array takes the array with it: its
    // redo builds the array again on these drives.
    undo_->RecordArrayDrives(array_, controller_);
    undo_->createdVolumes_ = op_.createdVolumes_;
    undo_->createdSignatures_ = op_.createdSignatures_;
    undo_->redoVolumeCount_ = std::to_string(count_);
    undo_->redoSizeModifier_ = op_.GetArgument("ATTR_NAME_USEABLE_BLOCKS_MODIFIER");
    result_.SetAttribute(Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(volume_)));
}

void LogicalDriveCreationRun::MaintainTree()
{
    if (firstOnController_) {
        // The controller has just become configured: its settings take their
        // defaults. Their result is kept apart: the volume exists whatever
        // they come to, so a failure there is a warning.
        Core::OperationReturn settings("ATTR_VALUE_STATUS_SUCCESS");
        LogicalReenumeratePredicate logical;
        if (owner_->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                          "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED")) {
            owner_->Refresh();
            ReapplyControllerSettings(settings, owner_, false);
            owner_->Reenumerate(logical);
        } else {
            owner_->Reenumerate(logical);
            ReapplyControllerSettings(settings, owner_, false);
        }
        if (!settings.IsSuccess())
            WarnSettingsNotStored(settings, "the controller's settings");
    }
    if (Schema::IsBusRescanEnabled() && (!firstOnController_ || !Schema::IsDiscoveryBusRescanEnabled()))
        Schema::RescanControllerBus(owner_);
    if (!firstOnController_ && op_.HasArgumentWithValue("ATTR_NAME_AUTO_REENUMERATE", "YES"))
        AddCreatedLogicalDrivesToTree(array_, *created_);
    if (controller_->IsAttributeTrue("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED"))
        ClearBootVolumesOfArrayDrives(*controller_, array_);
}

void LogicalDriveCreationRun::RecordUndo()
{
    if (!result_.IsSuccess() || !undo_ ||
        op_.HasArgumentWithValue("ATTR_NAME_SKIP_UNDO", "ATTR_VALUE_SKIP_UNDO_TRUE"))
        return;
    UndoRedoHistory::Push(owner_->GetValueFor("ATTR_NAME_UNIQUE_ID"), std::move(undo_));
}

WriteCreateLogicalDrive::WriteCreateLogicalDrive() = default;

Common::shared_ptr<Core::Capability> WriteCreateLogicalDrive::GetCapability(Common::shared_ptr<Core::Device> device)
{
    auto* array = dynamic_cast<Schema::Array*>(device.get());
    Core::DevicePtr owner = GetOwningControllerOrHba(device);
    if (array == nullptr || !owner)
        return Common::shared_ptr<Core::Capability>(new Core::Capability);
    Core::DeviceFinder finder(owner);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    Core::DevicePtr controller = finder.FindFirst(Core::DeviceFinder::Subtree);
    if (!controller)
        return Common::shared_ptr<Core::Capability>(new Core::Capability);
    Encryption encryption(controller);
    return BuildVolumeCreationCapability(*array, *controller, FindControllerRaidClass(owner), encryption);
}

Common::shared_ptr<Core::Filter> WriteCreateLogicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new FilterCreateLogicalDrive(false, false));
}

Core::OperationReturn WriteCreateLogicalDrive::visit(Schema::Array& array)
{
    LogicalDriveCreationRun run(*this, array);
    return run.Run();
}

std::unique_ptr<WriteCreateLogicalDrive> WriteCreateLogicalDrive::NewUndoRecord() const
{
    return std::make_unique<WriteCreateLogicalDrive>();
}

void WriteCreateLogicalDrive::AdoptCreatedVolumes(const std::vector<std::uint16_t>& volumes,
                                                  const std::vector<std::uint32_t>& signatures)
{
    createdVolumes_ = volumes;
    createdSignatures_ = signatures;
    if (!createdVolumes_.empty())
        record_.driveNumber = createdVolumes_.back();
}

bool WriteCreateLogicalDrive::Undo()
{
    bool all = !createdVolumes_.empty();
    for (std::size_t i = createdVolumes_.size(); i-- > 0;) {
        record_.driveNumber = createdVolumes_[i];
        record_.signature = i < createdSignatures_.size() ? createdSignatures_[i] : 0;
        all = DeleteRecordedDrive() && all;
    }
    if (!createdVolumes_.empty())
        record_.driveNumber = createdVolumes_.back();
    return all;
}

bool WriteCreateLogicalDrive::Redo()
{
    Core::DeviceOperationPtr ran;
    if (!CreateRecordedDrive(nullptr, &ran))
        return false;
    if (auto* creation = dynamic_cast<WriteCreateLogicalDrive*>(ran.get())) {
        createdVolumes_ = creation->GetCreatedVolumes();
        createdSignatures_ = creation->GetCreatedSignatures();
    }
    if (!createdVolumes_.empty())
        record_.driveNumber = createdVolumes_.back();
    return true;
}

void WriteCreateLogicalDrive::AddCreationArguments(Core::DeviceOperation& creation) const
{
    // The run's count and size mode go with the recorded arguments, so that
    // a redo makes as many volumes of the same size; they join the tree, as
    // the undone ones left it.
    creation.AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_VOLUMES_TO_CREATE", redoVolumeCount_);
    creation.AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_AUTO_REENUMERATE", "YES");
    if (!redoSizeModifier_.empty())
        creation.AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_USEABLE_BLOCKS_MODIFIER", redoSizeModifier_);
}

std::string WriteCreateLogicalDrive::GetDescription()
{
    return "Create Logical Drive " + std::to_string(record_.driveNumber);
}

} // namespace Operations
