// The ordering predicates and the exchange sort, as data: which pairs are
// exchanged, what ties and missing attributes leave behind.
#include "app/webui/DeviceOrdering.h"
#include "app/webui/OPLDeviceManager.h"
#include "app/webui/OPLState.h"
#include "devicemodel/schema/LogicalDrive.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace WebUiTest {
namespace {

using namespace VWDOPL_PRIVATE;
using Attributes = std::vector<std::pair<const char*, const char*>>;

// Sorts short device lists and index lists built in code and compares the names in the order they
// come out. Device() makes a logical drive with the attributes a case gives, Sorted() passes such
// devices through a Core::DeviceList and SortDeviceList and reads their NAME attributes back, and
// the tests supply the predicate. Results for ties and missing attributes depend on the input
// order, so reordering the inputs of a case changes what it expects. The array view test also
// records its devices in the global OPL state, which its fixture resets before and after.
Core::DevicePtr Device(const std::string& name, const Attributes& attributes)
{
    Core::DevicePtr device(new Schema::LogicalDrive(0, name));
    device->SetAttribute(Core::NamedAttribute("NAME", name));
    // The device class sets a type of its own; the cases give theirs.
    device->SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TEST"));
    // The attributes of the case go on last, so one that names ATTR_NAME_TYPE replaces the test
    // type, as the logical drives of the array view do.
    for (const auto& [key, value] : attributes)
        device->SetAttribute(Core::NamedAttribute(key, value));
    return device;
}

template <class Predicate>
std::vector<std::string> Sorted(std::vector<Core::DevicePtr> devices, Predicate predicate)
{
    Core::DeviceList list;
    for (const Core::DevicePtr& device : devices)
        list.PushBack(device);
    SortDeviceList(list.Begin(), list.End(), predicate);
    std::vector<std::string> names;
    for (const Core::DevicePtr& device : list)
        names.push_back(device->GetValueFor("NAME"));
    return names;
}

// Box and bay default to 1, so cases that vary only the port tie on the other two keys.
Core::DevicePtr Port(const char* name, const char* port, const char* box = "1", const char* bay = "1")
{
    return Device(name, {{"ATTR_NAME_PORT", port}, {"ATTR_NAME_BOX", box}, {"ATTR_NAME_BAY", bay}});
}

TEST(DeviceOrdering, DriveLocationCases)
{
    struct Case {
        const char* name;
        std::vector<Core::DevicePtr> devices;
        std::vector<std::string> order;
    };
    // Several inputs are chosen so that plain text order would fail: it would put 1E before 1I, 12
    // before 1I, and bay 10 before bay 9. A tie counts as a reason to exchange, so p q r passes
    // through q p r and q r p to r q p.
    const std::vector<Case> cases = {
        {"internal before external", {Port("1E", "1E"), Port("2I", "2I"), Port("1I", "1I")}, {"1I", "2I", "1E"}},
        {"letter port before number port", {Port("12", "12"), Port("1I", "1I")}, {"1I", "12"}},
        {"shorter port first", {Port("10", "10"), Port("1", "1")}, {"1", "10"}},
        {"bay 9 before bay 10", {Port("b10", "1I", "1", "10"), Port("b9", "1I", "1", "9")}, {"b9", "b10"}},
        {"box by number", {Port("x2", "1I", "2"), Port("x1", "1I", "1")}, {"x1", "x2"}},
        {"equal keys end reversed", {Port("p", "1I"), Port("q", "1I"), Port("r", "1I")}, {"r", "q", "p"}},
        {"two equal keys swap", {Port("p", "1I"), Port("q", "1I")}, {"q", "p"}},
        {"boxes 1 and 01 swap each time", {Port("one", "1I", "1"), Port("zero-one", "1I", "01")}, {"zero-one", "one"}},
        {"missing port never moves", {Device("none", {}), Port("1I", "1I")}, {"none", "1I"}},
        {"missing port never moves, other way", {Port("2I", "2I"), Device("none", {})}, {"2I", "none"}},
        {"one element", {Port("only", "1I")}, {"only"}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Sorted(c.devices, _DriveLocationPredicate()), c.order);
    }
}

TEST(DeviceOrdering, TextAndNumberKeys)
{
    // Array numbers compare as text: "10" comes before "9" because '1' is less than '9'.
    auto array = [](const char* name, const char* number) {
        return Device(name, {{"ATTR_NAME_ARRAY_NUMBER", number}});
    };
    EXPECT_EQ(Sorted({array("nine", "9"), array("ten", "10")}, _ArrayNumberPredicate()),
              (std::vector<std::string>{"ten", "nine"}));
    // Both text order and signed order would put -1 first. The expected order fits an unsigned
    // reading, in which -1 becomes the largest value.
    auto offset = [](const char* name, const char* value) { return Device(name, {{"ATTR_NAME_DATA_OFFSET", value}}); };
    EXPECT_EQ(Sorted({offset("minus", "-1"), offset("start", "4096")}, _DataOffsetPredicate()),
              (std::vector<std::string>{"start", "minus"}));
    // Serial numbers are text too, so SN10 precedes SN2. The input is in the opposite order, so a
    // sort that did nothing would fail.
    auto serial = [](const char* name, const char* value) {
        return Device(name, {{"ATTR_NAME_SERIAL_NUMBER", value}});
    };
    EXPECT_EQ(Sorted({serial("b", "SN2"), serial("a", "SN10")}, _SerialNumberPredicate()),
              (std::vector<std::string>{"a", "b"}));
}

TEST(DeviceOrdering, ThePredicateIsNeverCalledForFewerThanTwo)
{
    int calls = 0;
    // The comma operator counts the call and then answers true, so the predicate asks for an
    // exchange on each comparison.
    auto counting = [&calls](const Core::DevicePtr&, const Core::DevicePtr&) { return ++calls, true; };
    Core::DeviceList list;
    SortDeviceList(list.Begin(), list.End(), counting);
    list.PushBack(Device("one", {}));
    SortDeviceList(list.Begin(), list.End(), counting);
    EXPECT_EQ(calls, 0);
    list.PushBack(Device("two", {}));
    list.PushBack(Device("three", {}));
    // The counter is still 0 here, so the total below belongs to this sort alone: three devices
    // give 3 * 2 / 2 = 3 calls.
    SortDeviceList(list.Begin(), list.End(), counting);
    EXPECT_EQ(calls, 3); // n(n - 1)/2, no early exit
}

class ArrayView : public testing::Test {
protected:
    void SetUp() override { ResetOPLStateForTests(); }
    void TearDown() override { ResetOPLStateForTests(); }

    std::string Record(const Core::DevicePtr& device)
    {
        const std::string id = device->GetValueFor("NAME");
        // The predicate under test receives only ids, so the devices must be in the global device
        // manager under those ids before the sort.
        GetOPLState().deviceManager.AddDevice(id, device);
        return id;
    }
};

// Logical drives by array, then data drives, then every other drive.
TEST_F(ArrayView, MembersComeInKindOrder)
{
    Core::DevicePtr array1 = Device("array1", {{"ATTR_NAME_ARRAY_NUMBER", "1"}});
    Core::DevicePtr array0 = Device("array0", {{"ATTR_NAME_ARRAY_NUMBER", "0"}});
    // Parents are found only inside a tree.
    Core::DevicePtr root = Device("root", {});
    root->AddChild(array1);
    root->AddChild(array0);
    // Attaching names a device by its class; the arrays keep their own ids.
    array1->SetAttribute(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", "A:1"));
    array0->SetAttribute(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", "A:0"));
    // In array 0 the drive number and the data offset both place ld0a before ld0b, so this case
    // does not show which of the two keys decides.
    auto logical = [](const char* name, const char* number, const char* offset) {
        return Device(name, {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"},
                             {"ATTR_NAME_DRIVE_NUMBER", number},
                             {"ATTR_NAME_DATA_OFFSET", offset}});
    };
    Core::DevicePtr ld1 = logical("ld1", "2", "0");
    Core::DevicePtr ld0b = logical("ld0b", "1", "8192");
    Core::DevicePtr ld0a = logical("ld0a", "0", "0");
    array1->AddChild(ld1);
    array0->AddChild(ld0b);
    array0->AddChild(ld0a);
    // Port and box are the same for these drives, which leaves the bay to order data1 before
    // data2. The spare also sits in bay 1 but is expected last, so the kind outweighs the
    // location.
    auto drive = [](const char* name, const char* type, const char* bay) {
        return Device(
            name,
            {{"ATTR_NAME_DRIVE_TYPE", type}, {"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", bay}});
    };
    const std::vector<Core::DevicePtr> devices = {drive("spare", "ATTR_VALUE_DRIVE_TYPE_SPARE", "1"),
                                                  drive("data2", "ATTR_VALUE_DRIVE_TYPE_DATA", "2"),
                                                  ld1,
                                                  drive("data1", "ATTR_VALUE_DRIVE_TYPE_DATA", "1"),
                                                  ld0b,
                                                  ld0a};
    IdList ids;
    for (const Core::DevicePtr& device : devices)
        ids.push_back(Record(device));

    // Positions are sorted, not ids, so ids must keep its order until the names are read back. The
    // expected result corresponds to the positions 5, 4, 2, 3, 1, 0.
    IndexVector positions;
    for (std::uint64_t i = 0; i < ids.size(); ++i)
        positions.push_back(i);
    SortIndexes(positions.begin(), positions.end(), _ArrayMemberPredicate(ids));
    std::vector<std::string> order;
    for (std::uint64_t position : positions)
        order.push_back(ids[position]);
    EXPECT_EQ(order, (std::vector<std::string>{"ld0a", "ld0b", "ld1", "data1", "data2", "spare"}));
}

TEST(DeviceOrdering, ArraySortAndSlotPredicates)
{
    // The numbers after the last colon are compared as numbers; as text, 10 would come before 9.
    EXPECT_TRUE(_ArraySortPredicate("AC:1,A:9", "AC:1,A:10"));
    EXPECT_FALSE(_ArraySortPredicate("AC:1,A:10", "AC:1,A:9"));
    EXPECT_FALSE(_ArraySortPredicate("AC:1,A:3", "AC:2,A:3")); // same number: equal
    EXPECT_TRUE(_ArraySortPredicate("2x", "AC:1,A:3")); // no ":": the leading number
    auto slot = [](const char* name, const char* value) { return Device(name, {{"ATTR_NAME_SLOT", value}}); };
    // Slots 3 and 1 never meet: the comparisons are between neighbours, and the device without a
    // slot stays between them.
    EXPECT_EQ(Sorted({slot("three", "3"), Device("none", {}), slot("one", "1")}, _SlotPredicate()),
              (std::vector<std::string>{"three", "none", "one"})); // the slotless device blocks
    EXPECT_EQ(Sorted({slot("five", "5"), slot("three", "3"), slot("one", "1")}, _SlotPredicate()),
              (std::vector<std::string>{"one", "three", "five"}));
}

} // namespace
} // namespace WebUiTest
