/*
 * Runs the mask operation through a ModRoot and then checks the stored mask with the discovery
 * functions that read it, not through the operation itself. Each run uses a new operation object,
 * so what carries over from one run to the next is the shared mask alone. DiscoveryStateTest
 * resets that mask around each test, without which the tests would depend on their order. The last
 * test reads the published capability instead and compares it with the mask and the identity
 * tables.
 */
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/operations/discovery/WriteAllowedControllerDiscovery.h"
#include "devicemodel/operations/discovery/tests/AdapterRecords.h"

#include <vector>

namespace DiscoveryTest {

namespace {

using Core::DeviceOperation;

const char* const kMarrok = "ATTR_VALUE_CONTROLLER_NAME_MARROK";
const char* const kDelrock = "ATTR_VALUE_CONTROLLER_NAME_DELROCK"; // a board-id key and full-id rows
const char* const kJarmouth = "ATTR_VALUE_CONTROLLER_NAME_JARMOUTH"; // full-id rows only

class AllowedControllerDiscovery : public DiscoveryStateTest {
protected:
    // Builds a new operation, adds the arguments in the order given and performs it on the root.
    // The action travels with each argument so that a test can pass one that is not a set.
    Core::OperationReturn Run(const std::vector<std::pair<DeviceOperation::EnAction, std::pair<const char*, const char*>>>& arguments)
    {
        Common::shared_ptr<DeviceOperation> operation(new Operations::WriteAllowedControllerDiscovery);
        for (const auto& [action, argument] : arguments)
            operation->AddArgument(action, argument.first, argument.second);
        return root->PerformOperation(operation);
    }

    static std::pair<DeviceOperation::EnAction, std::pair<const char*, const char*>> Set(const char* name, const char* value)
    {
        return {DeviceOperation::ActionSet, {name, value}};
    }

    Core::DevicePtr root = Schema::ModRoot::Create();
};

// The enabled type makes the names an allow-list and the disabled type makes them a deny-list. The
// two runs use different names, so a leftover from the first run would show in the second.
TEST_F(AllowedControllerDiscovery, ReplacesTheMask)
{
    Core::OperationReturn result = Run({Set("ATTR_NAME_MASK_TYPE", Operations::kMaskTypeEnabled),
                                        Set("ATTR_NAME_CONTROLLER_NAME", kMarrok),
                                        {DeviceOperation::ActionAdd, {"ATTR_NAME_CONTROLLER_NAME", kDelrock}}});
    EXPECT_TRUE(result.IsSuccess());
    EXPECT_EQ(Operations::GetAllowedControllerMaskType(), Operations::kMaskTypeEnabled);
    EXPECT_TRUE(Operations::IsControllerDiscoveryAllowed(kMarrok));
    // Only arguments of action set name controllers.
    EXPECT_FALSE(Operations::IsControllerDiscoveryAllowed(kDelrock));

    // The next run replaces both parts.
    EXPECT_TRUE(Run({Set("ATTR_NAME_MASK_TYPE", Operations::kMaskTypeDisabled), Set("ATTR_NAME_CONTROLLER_NAME", kDelrock)})
                    .IsSuccess());
    // Had the first run's name stayed listed, the deny-list would now hide it. This line therefore
    // proves that the names were replaced and not added to.
    EXPECT_TRUE(Operations::IsControllerDiscoveryAllowed(kMarrok));
    EXPECT_FALSE(Operations::IsControllerDiscoveryAllowed(kDelrock));
}

// A deny-list naming one controller is stored first, so that an unchanged mask can be told from
// one that a refused run has altered.
TEST_F(AllowedControllerDiscovery, RefusesAMaskTypeThatWouldHideEveryController)
{
    ASSERT_TRUE(Run({Set("ATTR_NAME_MASK_TYPE", Operations::kMaskTypeDisabled), Set("ATTR_NAME_CONTROLLER_NAME", kDelrock)})
                    .IsSuccess());
    // The null entry stands for a run without the mask type argument; no null value is passed to
    // the operation.
    const char* const maskTypes[] = {"", "ATTR_VALUE_MASK_TYPE_SOMETIMES", nullptr};
    for (const char* maskType : maskTypes) {
        SCOPED_TRACE(maskType == nullptr ? "(none)" : maskType);
        Core::OperationReturn result =
            maskType == nullptr ? Run({Set("ATTR_NAME_CONTROLLER_NAME", kMarrok)})
                                : Run({Set("ATTR_NAME_MASK_TYPE", maskType), Set("ATTR_NAME_CONTROLLER_NAME", kMarrok)});
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_MASK_TYPE");
        // Type and names must both survive the refusal. If the names alone were stored, MARROK
        // would be denied and DELROCK allowed, the reverse of the next two lines.
        EXPECT_EQ(Operations::GetAllowedControllerMaskType(), Operations::kMaskTypeDisabled);
        EXPECT_TRUE(Operations::IsControllerDiscoveryAllowed(kMarrok));
        EXPECT_FALSE(Operations::IsControllerDiscoveryAllowed(kDelrock));
    }
}

struct Offered {
    std::string value;
    bool isDefault;
    bool isCurrent;
};

// An instance holds its value under the name of the parameter it belongs to, so that name is read
// first and used as the key. Default and current are told by the presence of an attribute,
// whatever its value.
std::vector<Offered> InstancesOf(Core::Capability& parameter)
{
    std::string name = parameter.GetValueFor("ATTR_NAME_ATTRIBUTE_NAME");
    std::vector<Offered> offered;
    for (auto it = parameter.SubCapabilitiesBegin(); it != parameter.SubCapabilitiesEnd(); ++it)
        offered.push_back({(*it)->GetValueFor(name), (*it)->HasAttribute("ATTR_NAME_DEFAULT_VALUE"),
                           (*it)->HasAttribute("ATTR_NAME_CURRENT_VALUE")});
    return offered;
}

TEST_F(AllowedControllerDiscovery, DescribesTheMaskAndTheKnownNames)
{
    ASSERT_TRUE(Run({Set("ATTR_NAME_MASK_TYPE", Operations::kMaskTypeEnabled), Set("ATTR_NAME_CONTROLLER_NAME", kDelrock),
                     Set("ATTR_NAME_CONTROLLER_NAME", kJarmouth)})
                    .IsSuccess());
    Operations::WriteAllowedControllerDiscovery operation;
    Common::shared_ptr<Core::Capability> capability = operation.GetCapability(root);
    std::vector<Core::Capability*> parameters;
    for (auto it = capability->SubCapabilitiesBegin(); it != capability->SubCapabilitiesEnd(); ++it)
        parameters.push_back(it->get());
    // The mask type is added before the names, and the checks below index the parameters by that
    // order.
    ASSERT_EQ(parameters.size(), 2u);

    Core::Capability& maskType = *parameters[0];
    EXPECT_EQ(maskType.GetValueFor("ATTR_NAME_ATTRIBUTE_NAME"), "ATTR_NAME_MASK_TYPE");
    EXPECT_EQ(maskType.GetValueFor("ATTR_NAME_CARDINALITY"), "ATTR_VALUE_CARDINALITY_SINGLE");
    std::vector<Offered> types = InstancesOf(maskType);
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].value, Operations::kMaskTypeDisabled);
    EXPECT_TRUE(types[0].isDefault);
    EXPECT_FALSE(types[0].isCurrent);
    EXPECT_EQ(types[1].value, Operations::kMaskTypeEnabled);
    EXPECT_FALSE(types[1].isDefault);
    EXPECT_TRUE(types[1].isCurrent);

    Core::Capability& names = *parameters[1];
    EXPECT_EQ(names.GetValueFor("ATTR_NAME_CARDINALITY"), "ATTR_VALUE_CARDINALITY_MULTIPLE");
    EXPECT_EQ(names.GetValueFor("ATTR_NAME_INSTANCE_RANGE"), "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
    std::vector<Offered> offered = InstancesOf(names);
    // Every name the tables give, once: 110 from the board identifiers and
    // the full-identifier names not among them.
    EXPECT_EQ(offered.size(), 110u + 2u);
    // Key order: 472711937 comes first.
    EXPECT_EQ(offered.front().value, "ATTR_VALUE_CONTROLLER_NAME_PELSTEAD");
    for (const Offered& name : offered) {
        // The names have no default, unlike the mask type, where disabled is the default even
        // while enabled is current.
        EXPECT_FALSE(name.isDefault);
        // A listed name is current where the board identifiers offer it;
        // names only the full-identifier rows give are never current.
        EXPECT_EQ(name.isCurrent, name.value == kDelrock) << name.value;
    }
    // Names that only the full-identifier rows give are appended after those of the board
    // identifiers. The last of them therefore closes the list, and JARMOUTH is the other of the
    // two.
    EXPECT_EQ(offered.back().value, "ATTR_VALUE_CONTROLLER_NAME_FENNESS");
}

} // namespace

} // namespace DiscoveryTest
