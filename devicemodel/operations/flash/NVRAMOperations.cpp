#include "devicemodel/operations/flash/NVRAMOperations.h"

#include "common/Log.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/flash/FirmwareImageFile.h"
#include "devicemodel/operations/flash/FlashParameters.h"
#include "devicemodel/operations/flash/ImageBuffer.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <algorithm>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr const char* kI2cId = "ATTR_NAME_BMIC_I2C_ID";
constexpr const char* kOutputFile = "ATTR_NAME_OUTPUT_FILE_NAME";
constexpr const char* kFamily = "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY";
constexpr const char* kVarrow = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VARROW";
constexpr const char* kNotFound = "ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND";
constexpr std::uint8_t kVarrowIdentifier = 8;
constexpr std::uint32_t kWriteFlag = 0x10000;
constexpr float kFirstReadingFirmware = 0.02f;

std::uint32_t PassThroughParameter(std::uint8_t identifier, bool write)
{
    return static_cast<std::uint32_t>(identifier) << 24 | (write ? kWriteFlag : 0);
}

Common::shared_ptr<Core::Capability> NumericParameter(const char* name)
{
    Common::shared_ptr<Core::Capability> parameter(
        new Core::CapabilityClass(name, "ATTR_VALUE_INSTANCE_TYPE_NUMERIC", "ATTR_VALUE_CARDINALITY_SINGLE",
                                  "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_OPEN"));
    AddValue(parameter, 0);
    return parameter;
}

Common::shared_ptr<Core::Capability> Unavailable(const char* reason)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->SetAttribute(Core::NamedAttribute("ATTR_NAME_UNAVAILABLE_REASON", reason));
    return root;
}

std::vector<std::uint8_t> OfferedIdentifiers(Core::Device& controller, bool write)
{
    std::vector<std::uint8_t> identifiers = ProbeNVRAMIdentifiers(controller);
    if (write && controller.HasAttributeWithValue(kFamily, kVarrow))
        identifiers.push_back(kVarrowIdentifier);
    return identifiers;
}

// The identifier argument, when the controller has an NVRAM there (bays on
// its bus, or the family's own, which a read may name though the read's
// tree offers only the bays); else the result names it as invalid. Only its
// low 8 bits count.
std::optional<std::uint8_t> OfferedIdentifier(const Core::DeviceOperation& operation, Core::Device& controller,
                                              Core::OperationReturn& result)
{
    const auto identifier = static_cast<std::uint8_t>(Common::StringToInt8(operation.GetArgument(kI2cId)));
    const std::vector<std::uint8_t> offered = OfferedIdentifiers(controller, true);
    if (std::find(offered.begin(), offered.end(), identifier) == offered.end()) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kI2cId, result);
        return std::nullopt;
    }
    return identifier;
}

// Status and family, the first two tests of both filters.
Core::FilterReturn StatusAndFamily(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterControllerStatus().Apply(device);
    if (!answer.IsAvailable())
        return answer;
    const std::string family = device->GetValueFor(kFamily);
    if (family != "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRANNOCK" &&
        family != "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CADDOW" && family != kVarrow)
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED");
    return answer;
}

void TakeTreeReason(const Common::shared_ptr<Core::Capability>& root, Core::FilterReturn& answer)
{
    if (answer.IsAvailable() && root->HasAttribute("ATTR_NAME_UNAVAILABLE_REASON"))
        answer.SetUnavailable(root->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON").c_str());
}

void Fail(Core::OperationReturn& result)
{
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILURE"));
}

} // namespace

std::vector<std::uint8_t> ProbeNVRAMIdentifiers(Core::Device& controller)
{
    std::vector<std::uint8_t> identifiers;
    auto* transport = dynamic_cast<SysMod::BMICDevice*>(&controller);
    if (transport == nullptr)
        return identifiers;
    for (std::uint32_t bus = 0; bus < 2; ++bus) {
        SysMod::SenseControllerCommand<SysMod::SenseBusParametersTrait> parameters(bus);
        if (!parameters.SendWithRetry(transport))
            continue;
        if (Structures::ReadField("SENSE_BUS_PARAMETERS", "bBayCount", parameters.Data().ByteSpan()).value_or(0) != 0)
            identifiers.push_back(static_cast<std::uint8_t>(bus + 4));
    }
    return identifiers;
}

Common::shared_ptr<Core::Capability> WriteFlashNVRAMCapability(Core::Device& controller)
{
    const std::vector<std::uint8_t> identifiers = OfferedIdentifiers(controller, true);
    if (identifiers.empty())
        return Unavailable(kNotFound);
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(NumericParameter("ATTR_NAME_BUFFER_ADDRESS"));
    root->AddSubCapability(NumericParameter("ATTR_NAME_BUFFER_SIZE"));
    const auto identifier = StringParameter(kI2cId, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
    for (std::uint8_t id : identifiers)
        AddValue(identifier, static_cast<unsigned int>(id));
    root->AddSubCapability(identifier);
    return root;
}

Common::shared_ptr<Core::Capability> ReadNVRAMCapability(Core::Device& controller)
{
    const std::vector<std::uint8_t> identifiers = OfferedIdentifiers(controller, false);
    if (identifiers.empty())
        return Unavailable(kNotFound);
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    const auto file = StringParameter(kOutputFile, "ATTR_VALUE_INSTANCE_RANGE_OPEN");
    AddValue(file, "", true, false);
    root->AddSubCapability(file);
    const auto identifier = StringParameter(kI2cId, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
    for (std::uint8_t id : identifiers)
        AddValue(identifier, static_cast<unsigned int>(id));
    root->AddSubCapability(identifier);
    return root;
}

Common::shared_ptr<Core::Capability> WriteFlashNVRAM::GetCapability(Core::DevicePtr device)
{
    return device ? WriteFlashNVRAMCapability(*device) : Unavailable(kNotFound);
}

Core::OperationReturn WriteFlashNVRAM::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    for (const char* name : {"ATTR_NAME_BUFFER_ADDRESS", "ATTR_NAME_BUFFER_SIZE", kI2cId})
        if (!HasArgument(name))
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", name, result);
    if (!result.IsSuccess())
        return result;
    const auto image = HeldImage(*this, kNVRAMSize, result);
    if (!image)
        return result;
    const auto identifier = OfferedIdentifier(*this, controller, result);
    if (!identifier)
        return result;

    Common::LogWithLevel(Common::LogLevel::Flash, "Flashing NVRAM with I2C ID of %u", static_cast<unsigned>(*identifier));
    using PassThrough = SysMod::NVRAMPassThroughTrait;
    SysMod::SetControllerCommand<PassThrough> write(PassThrough::Structure{}, PassThroughParameter(*identifier, true));
    write.Data() = Common::copy_ptr<PassThrough::Structure>::FromBytes(image->data(), image->size());
    if (!SysMod::ExecuteBmicAndReportFailure(write, controller, result) || !result.IsSuccess()) {
        Common::LogWithLevel(Common::LogLevel::Flash, "Failed to flash NVRAM");
        return result;
    }
    // The read-back asks for as many bytes as were written.
    SysMod::SenseControllerCommand<PassThrough> readBack(PassThroughParameter(*identifier, false),
                                                         static_cast<std::uint32_t>(image->size()));
    if (!SysMod::ExecuteBmicAndReportFailure(readBack, controller, result) || !result.IsSuccess()) {
        Common::LogWithLevel(Common::LogLevel::Flash, "Failed to verify (read back) NVRAM flash");
        return result;
    }
    const auto readBytes = readBack.Data().ByteSpan();
    if (readBytes.size() >= image->size() && std::equal(image->begin(), image->end(), readBytes.begin())) {
        Common::LogWithLevel(Common::LogLevel::Flash, "NVRAM Flash verified");
    } else {
        Common::LogWithLevel(Common::LogLevel::Flash, "NVRAM Flash verification failed (data mismatch)");
        Fail(result);
    }
    return result;
}

Common::shared_ptr<Core::Filter> WriteFlashNVRAM::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashNVRAMFilter);
}

Common::shared_ptr<Core::Capability> ReadNVRAM::GetCapability(Core::DevicePtr device)
{
    return device ? ReadNVRAMCapability(*device) : Unavailable(kNotFound);
}

Core::OperationReturn ReadNVRAM::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    for (const char* name : {kOutputFile, kI2cId})
        if (!HasArgument(name))
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", name, result);
    if (!result.IsSuccess())
        return result;
    const auto identifier = OfferedIdentifier(*this, controller, result);
    if (!identifier)
        return result;
    SysMod::SenseControllerCommand<SysMod::NVRAMPassThroughTrait> read(PassThroughParameter(*identifier, false),
                                                                      WriteFlashNVRAM::kNVRAMSize);
    if (!SysMod::ExecuteBmicAndReportFailure(read, controller, result) || !result.IsSuccess())
        return result;
    const auto bytes = read.Data().ByteSpan();
    const std::size_t length = std::min(bytes.size(), WriteFlashNVRAM::kNVRAMSize);
    // The caller asked for a file; one that was not written is no success.
    if (!WriteBytesToFile(GetArgument(kOutputFile), bytes.first(length)))
        Fail(result);
    return result;
}

Common::shared_ptr<Core::Filter> ReadNVRAM::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadNVRAMFilter);
}

Core::FilterReturn WriteFlashNVRAMFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = StatusAndFamily(device);
    if (answer.IsAvailable())
        TakeTreeReason(WriteFlashNVRAMCapability(*device), answer);
    return answer;
}

Core::FilterReturn ReadNVRAMFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = StatusAndFamily(device);
    if (answer.IsAvailable() && device->HasAttribute("ATTR_NAME_FIRMWARE_VERSION")) {
        double version = 0;
        Common::StringToDouble(device->GetValueFor("ATTR_NAME_FIRMWARE_VERSION"), version);
        if (static_cast<float>(version) < kFirstReadingFirmware)
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE");
    }
    if (answer.IsAvailable())
        TakeTreeReason(ReadNVRAMCapability(*device), answer);
    return answer;
}

} // namespace Operations
