/*
 * Checks an operation's arguments and the capability tree that says which arguments it takes. The
 * first tests fix how arguments are stored and read; the next build trees of parameters and their
 * values and search them. The last bring both together: ValidateArguments walks the tree an
 * operation returns, compares it with the arguments given, adds defaults and answers with a
 * number. Class and Instance make the nodes, which alternate down the tree: a value may have
 * further parameters below it that matter when it is chosen.
 */
#include "FakeDevices.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/ReenumerateContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

using namespace CoreTest;
using Core::AttributeValue;
using Core::Capability;
using Core::CapabilityClass;
using Core::CapabilityInstance;
using Core::DeviceOperation;
using CapabilityPtr = Common::shared_ptr<Capability>;

// Leaves the capability to the base class, so it stands for an operation that declares no
// parameters.
class PlainOperation : public DeviceOperation {
public:
    PlainOperation() : DeviceOperation(0) {}
    std::string GetOperationName() const override { return "OPERATION_PLAIN"; }
    int GetOperationKind() const override { return KindWrite; }
};

using Entry = std::tuple<int, std::string, std::string>;

// Flattens each argument to action, name and text. The text form drops the kind of value, so a
// number 2 and the text "2" look alike here although the operation keeps them apart.
std::vector<Entry> Arguments(const DeviceOperation& operation)
{
    std::vector<Entry> entries;
    for (auto it = operation.ArgumentsBegin(); it != operation.ArgumentsEnd(); ++it)
        entries.emplace_back(it->first, it->second.first, it->second.second.ToString());
    return entries;
}

TEST(DeviceOperationTest, AddArgumentDropsAnEarlierIdenticalEntry)
{
    PlainOperation operation;
    // The third call repeats this entry, so this one is dropped and the new one goes to the end: B
    // now comes before A. An entry is the same only if action, name and value agree, so the other
    // B entries stay, and the name's letter case counts.
    operation.AddArgument(DeviceOperation::ActionSet, "ATTR_NAME_A", "1");
    operation.AddArgument(DeviceOperation::ActionSet, "ATTR_NAME_B", "2");
    operation.AddArgument(DeviceOperation::ActionSet, "ATTR_NAME_A", "1");
    operation.AddArgument(DeviceOperation::ActionAdd, "ATTR_NAME_B", "2");
    // The same text held as a number is another value.
    operation.AddArgument(DeviceOperation::ActionSet, "ATTR_NAME_B", AttributeValue(2u));
    operation.AddArgument(DeviceOperation::ActionSet, "attr_name_b", "2");
    // In these entries 8 is ActionSet and 1 is ActionAdd. The name B with the text "2" appears
    // twice under 8: once held as text, once as a number.
    EXPECT_EQ(Arguments(operation), (std::vector<Entry>{{8, "ATTR_NAME_B", "2"},
                                                        {8, "ATTR_NAME_A", "1"},
                                                        {1, "ATTR_NAME_B", "2"},
                                                        {8, "ATTR_NAME_B", "2"},
                                                        {8, "attr_name_b", "2"}}));
}

TEST(DeviceOperationTest, ArgumentQueriesReadTheFirstEntryOfAName)
{
    PlainOperation operation;
    operation.AddArgument(DeviceOperation::ActionSet, "ATTR_NAME_A", "first");
    operation.AddArgument(DeviceOperation::ActionSet, "ATTR_NAME_A", "second");
    EXPECT_EQ(operation.GetArgument("ATTR_NAME_A"), "first");
    EXPECT_TRUE(operation.HasArgumentWithValue("ATTR_NAME_A", "first"));
    // The second value is stored but not looked at, because the query stops at the first entry of
    // the name.
    EXPECT_FALSE(operation.HasArgumentWithValue("ATTR_NAME_A", "second"));
    EXPECT_FALSE(operation.HasArgument("attr_name_a"));
    // An absent argument reads as an empty text, so only HasArgument can tell it from one that was
    // given empty.
    EXPECT_EQ(operation.GetArgument("ATTR_NAME_ABSENT"), "");
    EXPECT_EQ(operation.GetArgumentValue("ATTR_NAME_ABSENT").ToString(), "");
    operation.ClearArguments();
    EXPECT_FALSE(operation.HasArgument("ATTR_NAME_A"));

    // A new operation has no context; one must be set before an operation that relies on it runs.
    EXPECT_FALSE(operation.GetReenumerateContext());
    Common::shared_ptr<Core::ReenumerateContext> context(new Core::ReenumerateContext(2));
    operation.SetReenumerateContext(context);
    EXPECT_TRUE(operation.GetReenumerateContext()->IsBottomUp());
}

// Makes a parameter node that takes a single string from a closed list of values. Only the name
// and the action differ between the tests, and the action decides how ValidateArguments treats the
// parameter.
CapabilityPtr Class(const char* name, const char* action)
{
    return CapabilityPtr(new CapabilityClass(name, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
                                             action, "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
}

// Makes one allowed value of a parameter. Default and current are separate marks: the first is
// what validation can fill in, the second describes the device's present setting.
CapabilityPtr Instance(const char* value, bool isDefault = false, bool isCurrent = false)
{
    return CapabilityPtr(new CapabilityInstance(value, isDefault, isCurrent));
}

TEST(CapabilityTest, AnInstanceNamesItsValueByTheParameterAndReplacesItsTwin)
{
    CapabilityPtr mode = Class("ATTR_NAME_HBA_MODE", "ATTR_VALUE_ACTION_ABSOLUTE");
    CapabilityPtr first = Instance("ATTR_VALUE_HBA_MODE_ENABLE");
    CapabilityPtr other = Instance("ATTR_VALUE_HBA_MODE_DISABLE", true);
    // Has the same value as the first instance but other marks, so a match shows that the value
    // alone decides what is a twin.
    CapabilityPtr twin = Instance("ATTR_VALUE_HBA_MODE_ENABLE", false, true);
    mode->AddSubCapability(first);
    mode->AddSubCapability(other);
    mode->AddSubCapability(twin);

    std::vector<Capability*> children;
    for (auto it = mode->SubCapabilitiesBegin(); it != mode->SubCapabilitiesEnd(); ++it)
        children.push_back(it->get());
    // Pointers are compared because the two ENABLE nodes have the same text. The replaced node is
    // gone and the new one stands at the end, not in the old place.
    EXPECT_EQ(children, (std::vector<Capability*>{other.get(), twin.get()}));
    EXPECT_EQ(twin->GetValueFor("ATTR_NAME_HBA_MODE"), "ATTR_VALUE_HBA_MODE_ENABLE");
    // Under a parameter the value moves to an attribute with the parameter's name, so the general
    // instance attribute must be gone and not merely copied.
    EXPECT_FALSE(twin->HasAttribute("ATTR_NAME_CAPABILITY_INSTANCE"));
    EXPECT_EQ(twin->GetValueFor("ATTR_NAME_CURRENT_VALUE"), "ATTR_VALUE_CURRENT_VALUE_TRUE");

    // Anywhere else an instance keeps its own attribute.
    CapabilityPtr root(new Capability);
    CapabilityPtr loose = Instance("V");
    root->AddSubCapability(loose);
    EXPECT_EQ(loose->GetValueFor("ATTR_NAME_CAPABILITY_INSTANCE"), "V");
    EXPECT_EQ(root->GetName(), "ATTR_NAME_CAPABILITY");
    EXPECT_EQ(mode->GetName(), "ATTR_NAME_CAPABILITY_CLASS");
    EXPECT_EQ(loose->GetName(), "ATTR_NAME_CAPABILITY_INSTANCE");
}

TEST(CapabilityTest, FinderSearchesOneOrTwoLevelsAndDescribesPaths)
{
    CapabilityPtr root(new Capability);
    CapabilityPtr mode = Class("ATTR_NAME_HBA_MODE", "ATTR_VALUE_ACTION_ABSOLUTE");
    mode->AddSubCapability(Instance("ATTR_VALUE_HBA_MODE_ENABLE", false, true));
    CapabilityPtr disable = Instance("ATTR_VALUE_HBA_MODE_DISABLE", true);
    CapabilityPtr level = Class("ATTR_NAME_LEVEL", "ATTR_VALUE_ACTION_ABSOLUTE");
    level->AddSubCapability(Instance("ATTR_VALUE_LEVEL_HIGH", false, true));
    disable->AddSubCapability(level);
    mode->AddSubCapability(disable);
    root->AddSubCapability(mode);

    Core::CapabilityFinder current(root);
    current.AddCriterion(Core::NamedAttribute("ATTR_NAME_CURRENT_VALUE", "ATTR_VALUE_CURRENT_VALUE_TRUE"));
    // FindFirst looks at the root's direct children. The only one is the mode parameter, which
    // carries no current mark itself; the marks are on its values.
    EXPECT_FALSE(current.FindFirst());
    Core::CapabilityList twoLevels;
    current.FindAllTwoLevels(twoLevels);
    // The second level adds ENABLE and DISABLE, of which only ENABLE is current. LEVEL_HIGH is
    // current too but lies two levels deeper, out of reach.
    ASSERT_EQ(twoLevels.Size(), 1u);
    EXPECT_EQ((*twoLevels.Begin())->GetValueFor("ATTR_NAME_HBA_MODE"), "ATTR_VALUE_HBA_MODE_ENABLE");

    Core::CapabilityList found;
    Common::list<std::string> paths;
    // Goes down to any depth, and spells each match as the names and values on the way from the
    // root. DISABLE does not match itself but is still entered, which is how LEVEL_HIGH is found.
    current.DescribeTree(found, paths);
    EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.end()),
              (std::vector<std::string>{"ROOT|ATTR_NAME_HBA_MODE|ATTR_VALUE_HBA_MODE_ENABLE",
                                        "ROOT|ATTR_NAME_HBA_MODE|ATTR_VALUE_HBA_MODE_DISABLE|ATTR_NAME_LEVEL|ATTR_VALUE_LEVEL_HIGH"}));

    Core::CapabilityFinder everything(root);
    Core::CapabilityList top;
    Common::list<std::string> topPaths;
    everything.DescribeTree(top, topPaths);
    // Without criteria the mode matches at once, and the search does not go below a match: its
    // values would fit as well, yet only one path comes back.
    EXPECT_EQ(std::vector<std::string>(topPaths.begin(), topPaths.end()), (std::vector<std::string>{"ROOT|ATTR_NAME_HBA_MODE"}));
}

// root
//   ATTR_NAME_HBA_MODE (absolute): ENABLE | DISABLE (default)
//       below DISABLE: ATTR_NAME_DEPENDENT (absolute): D1 (default)
//   ATTR_NAME_REQUIRED (absolute): R1, no default
//   ATTR_NAME_OPTIONAL (none): O1 (default)
//       below O1: ATTR_NAME_UNDER_OPTIONAL (both): U1 (default)
//   ATTR_NAME_DRIVES (relative): D-1 (default) | D-2
class ParameterizedOperation : public DeviceOperation {
public:
    ParameterizedOperation() : DeviceOperation(0) {}
    std::string GetOperationName() const override { return "OPERATION_WRITE_PARAMETERS"; }
    int GetOperationKind() const override { return KindWrite; }
    // Ignores the device, which lets the tests below validate with an empty pointer.
    Common::shared_ptr<Capability> GetCapability(Core::DevicePtr) override
    {
        CapabilityPtr root(new Capability);
        CapabilityPtr mode = Class("ATTR_NAME_HBA_MODE", "ATTR_VALUE_ACTION_ABSOLUTE");
        mode->AddSubCapability(Instance("ATTR_VALUE_HBA_MODE_ENABLE"));
        CapabilityPtr disable = Instance("ATTR_VALUE_HBA_MODE_DISABLE", true);
        CapabilityPtr dependent = Class("ATTR_NAME_DEPENDENT", "ATTR_VALUE_ACTION_ABSOLUTE");
        dependent->AddSubCapability(Instance("D1", true));
        disable->AddSubCapability(dependent);
        mode->AddSubCapability(disable);
        root->AddSubCapability(mode);

        CapabilityPtr required = Class("ATTR_NAME_REQUIRED", "ATTR_VALUE_ACTION_ABSOLUTE");
        required->AddSubCapability(Instance("R1"));
        root->AddSubCapability(required);

        CapabilityPtr optional = Class("ATTR_NAME_OPTIONAL", "ATTR_VALUE_ACTION_NONE");
        CapabilityPtr o1 = Instance("O1", true);
        CapabilityPtr under = Class("ATTR_NAME_UNDER_OPTIONAL", "ATTR_VALUE_ACTION_BOTH");
        under->AddSubCapability(Instance("U1", true));
        o1->AddSubCapability(under);
        optional->AddSubCapability(o1);
        root->AddSubCapability(optional);

        CapabilityPtr drives = Class("ATTR_NAME_DRIVES", "ATTR_VALUE_ACTION_RELATIVE");
        drives->AddSubCapability(Instance("D-1", true));
        drives->AddSubCapability(Instance("D-2"));
        root->AddSubCapability(drives);
        return root;
    }
};

TEST(ValidateArgumentsTest, AddsDefaultsAndAnswersMissingOrInvalid)
{
    // The answer is 0 when the arguments fit, 1 when a required one is missing and 2 when a value
    // is not allowed. The entries in added are those that validation is expected to put in beside
    // the given ones.
    struct Case {
        std::vector<std::pair<const char*, const char*>> given;
        int answer;
        std::vector<Entry> added;
    };
    // No case gives a drive, so these two are expected each time: the default D-1 is added with
    // action 1, and the other value, D-2, with action 4.
    const std::vector<Entry> relativeDrives = {{1, "ATTR_NAME_DRIVES", "D-1"}, {4, "ATTR_NAME_DRIVES", "D-2"}};
    auto with = [&](std::vector<Entry> entries) {
        entries.insert(entries.end(), relativeDrives.begin(), relativeDrives.end());
        return entries;
    };
    // A chosen value opens the parameters below it, a default included: with no mode given,
    // DISABLE is filled in and brings D1 with it, while ENABLE brings nothing. A bogus mode is not
    // replaced by the default, so D1 stays out. The optional parameter never gets its own default
    // O1 added, yet U1 below it is. The missing or invalid required argument does not stop the
    // walk, so the additions after it still appear.
    std::vector<Case> cases = {
        // Nothing given: defaults added, the required one is missing.
        {{},
         1,
         with({{8, "ATTR_NAME_HBA_MODE", "ATTR_VALUE_HBA_MODE_DISABLE"},
               {8, "ATTR_NAME_DEPENDENT", "D1"},
               {8, "ATTR_NAME_UNDER_OPTIONAL", "U1"}})},
        // Everything needed given; the dependent parameter only below the value chosen.
        {{{"ATTR_NAME_REQUIRED", "R1"}, {"ATTR_NAME_HBA_MODE", "ATTR_VALUE_HBA_MODE_ENABLE"}},
         0,
         with({{8, "ATTR_NAME_UNDER_OPTIONAL", "U1"}})},
        // An invalid value wins over a missing argument checked after it.
        {{{"ATTR_NAME_HBA_MODE", "ATTR_VALUE_HBA_MODE_BOGUS"}}, 2, with({{8, "ATTR_NAME_UNDER_OPTIONAL", "U1"}})},
        // ... and over one checked before it.
        {{{"ATTR_NAME_REQUIRED", "R9"}}, 2,
         with({{8, "ATTR_NAME_HBA_MODE", "ATTR_VALUE_HBA_MODE_DISABLE"},
               {8, "ATTR_NAME_DEPENDENT", "D1"},
               {8, "ATTR_NAME_UNDER_OPTIONAL", "U1"}})},
        // Two allowed values: both accepted, the dependents of each checked.
        {{{"ATTR_NAME_REQUIRED", "R1"},
          {"ATTR_NAME_HBA_MODE", "ATTR_VALUE_HBA_MODE_ENABLE"},
          {"ATTR_NAME_HBA_MODE", "ATTR_VALUE_HBA_MODE_DISABLE"}},
         0,
         with({{8, "ATTR_NAME_DEPENDENT", "D1"}, {8, "ATTR_NAME_UNDER_OPTIONAL", "U1"}})},
    };

    for (std::size_t i = 0; i < cases.size(); ++i) {
        ParameterizedOperation operation;
        std::vector<Entry> expected;
        for (auto [name, value] : cases[i].given) {
            operation.AddArgument(DeviceOperation::ActionSet, name, value);
            expected.emplace_back(8, name, value);
        }
        expected.insert(expected.end(), cases[i].added.begin(), cases[i].added.end());
        // Validation also changes the operation, so the arguments are read only after this call.
        EXPECT_EQ(operation.ValidateArguments(Core::DevicePtr()), cases[i].answer) << "case " << i;
        // The order of additions follows the tree; compare as sets of entries.
        std::vector<Entry> actual = Arguments(operation);
        std::sort(actual.begin(), actual.end());
        // Sorting keeps repeated entries, so an argument added twice would still make the
        // comparison fail.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(actual, expected) << "case " << i;
    }
}

TEST(ValidateArgumentsTest, AnOperationWithoutParametersFitsAlways)
{
    PlainOperation operation;
    operation.AddArgument(DeviceOperation::ActionSet, "ATTR_NAME_ANYTHING", "x");
    // With no parameters declared there is nothing to check against, so even an argument of an
    // unknown name is accepted.
    EXPECT_EQ(operation.ValidateArguments(Core::DevicePtr()), 0);
}

} // namespace
