/*
 * Lets a test describe a controller answer as a list of field names and values, and gives it an
 * ArrayController to publish into. The builders write through the same named-field access that the
 * publishers read with, so a test needs no byte offsets. The fixture then reads the attributes
 * back by name.
 */
#pragma once
// Controller answers built field by field for the publisher tables, and a
// controller device that no machine stands behind.
#include "devicemodel/core/Device.h"
#include "devicemodel/operations/read/ControllerAttributePublishers.h"
#include "devicemodel/operations/read/ReadOperations.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/structures/StructureFieldAccess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>
#include <string>
#include <utility>

namespace ReadTest {

using Fields = std::vector<std::pair<const char*, std::uint64_t>>;

// A field that cannot be written marks the test as failed and prints its name, but the remaining
// fields are still written and the answer is returned.
template <class Trait>
Common::copy_ptr<typename Trait::Structure> Answer(const char* structure, Fields fields)
{
    auto answer = Common::copy_ptr<typename Trait::Structure>::Make();
    for (const auto& [field, value] : fields)
        EXPECT_TRUE(Structures::WriteField(structure, field, answer.ByteSpan(), value)) << field;
    return answer;
}

inline Schema::IdentifyControllerBuffer Identify(Fields fields)
{
    return Answer<Interface::SysMod::IdentifyControllerTrait>("IDENTIFY_CONTROLLER", fields);
}

// The same with the extended fields valid (flag set, whole fixed part).
inline Schema::IdentifyControllerBuffer ExtendedIdentify(Fields fields)
{
    auto identify = Identify(fields);
    // The flags are read back first so that adding bit 20 keeps those the caller listed. The fixed
    // length, in contrast, is overwritten with 512 whatever the caller gave.
    const std::uint64_t flags =
        Structures::ReadField("IDENTIFY_CONTROLLER", "dwYetMoreControllerFlags", identify.ByteSpan()).value_or(0);
    Structures::WriteField("IDENTIFY_CONTROLLER", "dwYetMoreControllerFlags", identify.ByteSpan(), flags | 1u << 20);
    Structures::WriteField("IDENTIFY_CONTROLLER", "dwFixedStructureLength", identify.ByteSpan(), 512);
    return identify;
}

class PublisherTable : public ::testing::Test {
protected:
    // The reference belongs to the current device; fetch it again after Renew, which replaces that
    // device.
    Schema::ArrayController& Controller() { return dynamic_cast<Schema::ArrayController&>(*device); }
    std::string Value(const char* name) const { return device->GetValueFor(name); }
    bool Has(const char* name) const { return device->HasAttribute(name); }
    void Set(const char* name, const char* value) { device->SetAttribute(Core::NamedAttribute(name, value)); }

    // A fresh controller for each row of a table.
    void Renew() { device = Core::DevicePtr(new Schema::ArrayController("ctl", 32, 128, "ctl")); }

    Operations::ReadArrayControllerInfo operation;
    Core::DevicePtr device = Core::DevicePtr(new Schema::ArrayController("ctl", 32, 128, "ctl"));
};

} // namespace ReadTest
