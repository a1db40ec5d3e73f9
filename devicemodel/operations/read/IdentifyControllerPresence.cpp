/*
 * Tests which optional fields an identify answer holds and whether the controller mode allows
 * configuration. Each public test goes through FixedPartReaches. A null buffer or an unreadable
 * field reads as 0, so the part counts as absent.
 */
#include "devicemodel/operations/read/IdentifyControllerPresence.h"

#include "devicemodel/structures/StructureFieldAccess.h"

namespace Operations {

namespace {

constexpr std::uint64_t kExtendedFieldsValidBit = 1u << 20;

std::uint64_t IdentifyField(const Schema::IdentifyControllerBuffer& identify, const char* field)
{
    if (identify.IsNull())
        return 0;
    return Structures::ReadField("IDENTIFY_CONTROLLER", field, identify.ByteSpan()).value_or(0);
}

// The extended fields are valid and the fixed part reaches past `offset`.
bool FixedPartReaches(const Schema::IdentifyControllerBuffer& identify, std::uint64_t offset)
{
    // The comparison is strict: for offset 268 a length of 268 fails and 269 passes.
    return (IdentifyField(identify, "dwYetMoreControllerFlags") & kExtendedFieldsValidBit) != 0 &&
           IdentifyField(identify, "dwFixedStructureLength") > offset;
}

} // namespace

bool HasEvenMoreControllerFlags(const Schema::IdentifyControllerBuffer& identify)
{
    return FixedPartReaches(identify, 268);
}

bool HasExtraControllerFlags(const Schema::IdentifyControllerBuffer& identify)
{
    return FixedPartReaches(identify, 286);
}

bool IsConfigurableControllerMode(const Schema::IdentifyControllerBuffer& identify)
{
    // A controller that reports no mode is taken as configurable.
    if (!FixedPartReaches(identify, 292))
        return true;
    const std::uint64_t mode = IdentifyField(identify, "bCurrentControllerMode");
    return mode == 0 || mode == 2;
}

} // namespace Operations
