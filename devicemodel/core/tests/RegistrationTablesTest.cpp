/*
 * Checks the tables that tie device type names to operation lists and operation names to creators.
 * Types are registered first, then creators, which either place an instance in the type's list at
 * once or wait for EnableOperation. The lists belong to the device classes and are reached through
 * static accessors, so the fixture resets the tables before and after each test. Duplicates,
 * unknown names and overlong names are tried along the way.
 */
#include "FakeDevices.h"

#include "devicemodel/core/DeviceOperationCreator.h"
#include "devicemodel/core/RegistrationTables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace CoreTest;
using Core::DeviceOperation;
using Creator = Common::shared_ptr<Core::DeviceOperationCreatorBase>;

// Variants 1 and 3 give the same name but are different types, so a dynamic_cast can tell which
// creator made an instance.
template <int Variant>
class NamedOperation : public DeviceOperation {
public:
    NamedOperation() : DeviceOperation(FlagsAutomatic) {}
    std::string GetOperationName() const override { return Variant == 2 ? "OPERATION_B" : "OPERATION_A"; }
    int GetOperationKind() const override { return KindRead; }
};
using OperationA = NamedOperation<1>;
using OperationB = NamedOperation<2>;
using SecondMakerOfA = NamedOperation<3>; // another class answering "OPERATION_A"

template <class Op>
Creator CreatorOf()
{
    return Creator(new Core::DeviceOperationCreator<Op>);
}

class RegistrationTablesTest : public ::testing::Test {
protected:
    void SetUp() override { Core::ResetRegistrationTablesForTests(); }
    void TearDown() override { Core::ResetRegistrationTablesForTests(); }

    // Fetched once per test: the pointers refer to the per-class lists, not to copies, and so show
    // every later registration.
    Core::OperationRegistryList* controllers = Core::DeviceOperationRegistry<FakeController>::GetOperationList();
    Core::OperationRegistryList* drives = Core::DeviceOperationRegistry<FakeDrive>::GetOperationList();

    // Called by the tests and not by SetUp, because one of them first looks up a type that is not
    // registered yet.
    void RegisterTypes()
    {
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", controllers);
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", drives);
    }
    // The pointers are borrowed from the list and are valid only while it holds the operations.
    static std::vector<DeviceOperation*> Entries(Core::OperationRegistryList* list)
    {
        std::vector<DeviceOperation*> entries;
        for (const auto& operation : *list)
            entries.push_back(operation.get());
        return entries;
    }
};

TEST_F(RegistrationTablesTest, RegistryTableKeepsTheFirstListOfAType)
{
    EXPECT_EQ(Core::FindRegistryIndex("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"), -1);
    RegisterTypes();
    // Offers a different list for a known type. The index stays 0, and the creator registered
    // below lands in the controllers' list, so the first list won.
    Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", drives);
    EXPECT_EQ(Core::FindRegistryIndex("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"), 0);
    EXPECT_EQ(Core::FindRegistryIndex("ATTR_VALUE_TYPE_PHYSICAL_DRIVE"), 1);
    // The lookup is case-sensitive; -1 stands for not found.
    EXPECT_EQ(Core::FindRegistryIndex("attr_value_type_array_controller"), -1);

    Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", CreatorOf<OperationA>(), true);
    EXPECT_EQ(Entries(controllers).size(), 1u);
    EXPECT_TRUE(Entries(drives).empty());
}

TEST_F(RegistrationTablesTest, AutoRunPlacesAnInstanceAndEnablingAddsOnDemandPairsOnce)
{
    RegisterTypes();
    Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", CreatorOf<OperationA>(), true);
    // Without auto-run only the pair and its creator are recorded, so the list still holds one
    // entry.
    Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", CreatorOf<OperationB>(), false);
    ASSERT_EQ(Entries(controllers).size(), 1u);
    EXPECT_EQ(Entries(controllers)[0]->GetName(), "OPERATION_A");

    Core::EnableOperation("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_B");
    Core::EnableOperation("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_B");
    // The first operation is already in the list through auto-run. Three enabling calls therefore
    // add a single entry, taking the size from 1 to 2.
    Core::EnableOperation("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_A");
    ASSERT_EQ(Entries(controllers).size(), 2u);
    EXPECT_EQ(Entries(controllers)[1]->GetName(), "OPERATION_B");

    // Registered on the controller only: nothing for the drive.
    Core::EnableOperation("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "OPERATION_B");
    Core::EnableOperation("ATTR_VALUE_TYPE_UNKNOWN", "OPERATION_B");
    EXPECT_TRUE(Entries(drives).empty());
}

TEST_F(RegistrationTablesTest, APairRegisteredTwiceKeepsItsFirstRegistration)
{
    RegisterTypes();
    EXPECT_TRUE(Core::AddSupportedOperation("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_B"));
    EXPECT_FALSE(Core::AddSupportedOperation("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_B"));

    Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", CreatorOf<OperationA>(), false);
    // The pair is already known, so the auto-run flag of the second call has no effect and no
    // instance is placed.
    Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", CreatorOf<OperationA>(), true);
    EXPECT_TRUE(Entries(controllers).empty()) << "still on demand";
}

TEST_F(RegistrationTablesTest, ASecondCreatorOfAKnownNameIsNotKeptButItsPairIs)
{
    RegisterTypes();
    Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", CreatorOf<OperationA>(), false);
    Core::RegisterOperationCreator("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", CreatorOf<SecondMakerOfA>(), true);
    ASSERT_EQ(Entries(drives).size(), 1u);
    // Auto-run uses the creator passed in this very call, even though the name already has another
    // creator on record.
    EXPECT_NE(dynamic_cast<SecondMakerOfA*>(Entries(drives)[0]), nullptr);

    // Enabling uses the creator kept first.
    Core::EnableOperation("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_A");
    ASSERT_EQ(Entries(controllers).size(), 1u);
    // Enabling looks the creator up by name, so the controller gets the type registered first and
    // not the drive's variant.
    EXPECT_NE(dynamic_cast<OperationA*>(Entries(controllers)[0]), nullptr);
}

TEST_F(RegistrationTablesTest, NamesLongerThanTheTablesKeepAreRefused)
{
    std::string longName(100, 'X');
    Core::RegisterOperationRegistry(longName, controllers);
    EXPECT_EQ(Core::FindRegistryIndex(longName.c_str()), -1);
    // The limit lies between 99 and 100 characters: 100 are refused, and 99 are accepted below.
    EXPECT_FALSE(Core::AddSupportedOperation("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", longName));
    EXPECT_TRUE(Core::AddSupportedOperation("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", std::string(99, 'X')));
}

TEST(OperationRegistryTest, EveryDeviceOfAClassSeesTheSameList)
{
    Core::DevicePtr first = Make<FakeDrive>(1);
    Core::DevicePtr second = Make<FakeDrive>(2);
    auto* a = dynamic_cast<Core::OperationRegistry*>(first.get());
    auto* b = dynamic_cast<Core::OperationRegistry*>(second.get());
    ASSERT_TRUE(a && b);
    // The test starts from an empty list and runs without the fixture, which is why it clears the
    // list itself further down.
    EXPECT_EQ(a->OperationsBegin(), a->OperationsEnd());
    a->AddOperation(Core::DeviceOperationPtr(new OperationA));
    // Added through one drive and seen through the other, at the same address: the list belongs to
    // the class, not to the object.
    EXPECT_EQ(b->OperationsBegin()->get(), a->OperationsBegin()->get());
    EXPECT_EQ(Core::DeviceOperationRegistry<FakeDrive>::GetOperationList()->Size(), 1u);
    Core::DeviceOperationRegistry<FakeDrive>::GetOperationList()->Clear();

    Core::DeviceOperationCreator<OperationA> creator;
    Core::DeviceOperationPtr one = creator.Create();
    Core::DeviceOperationPtr two = creator.Create();
    EXPECT_NE(one.get(), two.get());
    // The creator keeps no share of what it makes; the caller is the sole owner.
    EXPECT_EQ(one.UseCount(), 1);
}

} // namespace
