#include "devicemodel/operations/settings/ControllerParametersCommands.h"

#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <algorithm>
#include <cstring>

namespace Operations {

namespace {
constexpr const char* kParametersStructure = "CONTROLLER_PARAMETERS";
} // namespace

bool SenseControllerParameters(Core::Device& controller, ControllerParameters& parameters,
                               Core::OperationReturn& result)
{
    using namespace Interface::SysMod;
    parameters = ControllerParameters{};
    SenseControllerCommand<SenseControllerParametersTrait> sense(0);
    if (!ExecuteBmicAndReportFailure(sense, controller, result) || !result.IsSuccess())
        return false;
    std::memcpy(parameters.bytes, sense.Data().Bytes(),
                std::min<std::size_t>(sizeof parameters.bytes, sense.Data().Size()));
    return true;
}

bool WriteControllerParameters(Core::Device& controller, const ControllerParameters& parameters,
                               Core::OperationReturn& result)
{
    using namespace Interface::SysMod;
    SetControllerCommand<SetControllerParametersTrait> set(parameters, 0);
    return ExecuteBmicAndReportFailure(set, controller, result) && result.IsSuccess();
}

void SetParameterBits(std::span<std::uint8_t> parameters, const char* field, std::uint64_t mask, bool set)
{
    const std::uint64_t value = Structures::ReadField(kParametersStructure, field, parameters).value_or(0);
    Structures::WriteField(kParametersStructure, field, parameters, set ? value | mask : value & ~mask);
}

void SetParameterField(std::span<std::uint8_t> parameters, const char* field, std::uint64_t value)
{
    Structures::WriteField(kParametersStructure, field, parameters, value);
}

template <class Trait>
bool SendDelayBlock(Core::Device& controller, std::uint16_t delay, std::uint8_t thirdByte,
                    Core::OperationReturn& result)
{
    using namespace Interface::SysMod;
    typename Trait::Structure block{};
    block.bytes[0] = static_cast<std::uint8_t>(delay & 0xFF);
    block.bytes[1] = static_cast<std::uint8_t>(delay >> 8);
    block.bytes[2] = thirdByte;
    SetControllerCommand<Trait> set(block, 0);
    return ExecuteBmicAndReportFailure(set, controller, result) && result.IsSuccess();
}

template bool SendDelayBlock<Interface::SysMod::SetSurfaceAnalysisDelayTrait>(Core::Device&, std::uint16_t,
                                                                              std::uint8_t, Core::OperationReturn&);
template bool SendDelayBlock<Interface::SysMod::SetMNPDelayTrait>(Core::Device&, std::uint16_t, std::uint8_t,
                                                                  Core::OperationReturn&);

} // namespace Operations
