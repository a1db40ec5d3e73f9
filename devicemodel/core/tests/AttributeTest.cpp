/*
 * Pins down how attribute values, sources, groups and operation answers behave. The value tests
 * come first, since the later types hand out and compare such values: they fix which type is held,
 * what its text is, when two values are equal and who owns the contents. The source and group
 * tests then cover naming, order and sharing, and the last ones the status and availability
 * answers built on attributes. Each test makes its own objects, so they can run in any order.
 */
#include "devicemodel/core/AttributeComposite.h"
#include "devicemodel/core/AttributeSource.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/OperationReturn.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

using Core::AttributeValue;
using Core::NamedAttribute;

// Exists for its pointer type: the record pointer test needs a type that differs from std::string,
// and reads nothing through the pointer.
struct CommandRecordStandIn {
    int opcode;
};

// Runs a table of values through ToString, with the largest number of several unsigned widths to
// show that none is cut or read as signed. An empty value, a null char pointer and a map all read
// as "", so the text alone cannot tell them apart.
TEST(AttributeValueTest, HeldTypesGiveTheirTexts)
{
    Core::AttributeValue constant;
    constant = static_cast<const char*>("ATTR_VALUE_X");
    Core::AttributeValue nullText;
    // A null pointer must give an empty text and must not be read as a string.
    nullText = static_cast<const char*>(nullptr);

    struct Case {
        AttributeValue value;
        const char* text;
    };
    std::vector<Case> cases = {
        {AttributeValue(), ""},
        {AttributeValue("text"), "text"},
        {AttributeValue(static_cast<unsigned char>(255)), "255"},
        {AttributeValue(static_cast<unsigned short>(65535)), "65535"},
        {AttributeValue(4000000000u), "4000000000"},
        {AttributeValue(-7), "-7"},
        {AttributeValue(0ull), "0"},
        {AttributeValue(18446744073709551615ull), "18446744073709551615"},
        {AttributeValue(3.5), "3.500000"},
        {constant, "ATTR_VALUE_X"},
        {nullText, ""},
        {AttributeValue(Core::AttributeMap()), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.ToString(), c.text);
}

TEST(AttributeValueTest, EqualityNeedsTheSameHeldType)
{
    // A writable array, because a literal cannot be pointed to by a plain char*. Both values get
    // this same address, which leaves the pointer type as their one difference.
    static char text[] = "7";
    AttributeValue constant;
    constant = static_cast<const char*>(text);
    AttributeValue mutableText;
    mutableText = static_cast<char*>(text);
    EXPECT_EQ(constant.ToString(), mutableText.ToString());
    EXPECT_FALSE(constant.Equals(mutableText));

    // Both read as "7", yet a text never equals a number.
    EXPECT_FALSE(AttributeValue("7").Equals(AttributeValue(static_cast<unsigned short>(7))));
    EXPECT_TRUE(AttributeValue("7").Equals(AttributeValue(std::string("7"))));

    // The rule reaches into maps: name and number agree here, but one 5 is held as unsigned char
    // and the other as unsigned short.
    Core::AttributeMap narrow;
    narrow.Insert(NamedAttribute("N", AttributeValue(static_cast<unsigned char>(5))));
    Core::AttributeMap wide;
    wide.Insert(NamedAttribute("N", AttributeValue(static_cast<unsigned short>(5))));
    EXPECT_FALSE(AttributeValue(narrow).Equals(AttributeValue(wide)));
}

TEST(AttributeValueTest, MapsAreEqualWhateverTheInsertionOrder)
{
    Core::AttributeMap first;
    first.Insert(NamedAttribute("A", "1"));
    first.Insert(NamedAttribute("B", "2"));
    Core::AttributeMap second;
    second.Insert(NamedAttribute("B", "2"));
    second.Insert(NamedAttribute("A", "1"));
    EXPECT_TRUE(AttributeValue(first).Equals(AttributeValue(second)));
    // Replaces the value of "A", so both maps still have two entries with the same names and only
    // a comparison of the values can tell them apart.
    second.Insert(NamedAttribute("A", "3"));
    EXPECT_FALSE(AttributeValue(first).Equals(AttributeValue(second)));
}

// Order is ignored but the number of repeats counts, so an element may be matched only once.
TEST(AttributeValueTest, ListsCompareAsMultisets)
{
    auto list = [](std::initializer_list<const char*> texts) {
        Core::AttributeValueList values;
        for (const char* text : texts)
            values.PushBack(AttributeValue(text));
        return AttributeValue(values);
    };
    EXPECT_TRUE(list({"a", "b"}).Equals(list({"b", "a"})));
    // Tried both ways round: looking up each left element on the right would find "a" twice and
    // call these equal, while the swapped pair would fail on "b".
    EXPECT_FALSE(list({"a", "a"}).Equals(list({"a", "b"})));
    EXPECT_FALSE(list({"a", "b"}).Equals(list({"a", "a"})));
    EXPECT_FALSE(list({"a"}).Equals(list({"a", "a"})));
    EXPECT_TRUE(list({"a", "b", "a"}).Equals(list({"a", "a", "b"})));

    // Lists give their elements no text: n values read as n - 1 blanks.
    EXPECT_EQ(list({"a", "b", "c"}).ToString(), "  ");
    EXPECT_EQ(list({"a", "b"}).ToList().Size(), 2u);
    // A value that holds no list gives an empty one, not a list of itself.
    EXPECT_EQ(AttributeValue("a").ToList().Size(), 0u);
}

// Compares lists of operation results by how many succeeded and failed, in any order. The mixed
// and uniform pairs have equal lengths, so a check of the size alone would not pass.
TEST(AttributeValueTest, ResultListsCompareSuccessStatesAsMultisets)
{
    auto results = [](std::initializer_list<const char*> statuses) {
        Core::OperationReturnList list;
        for (const char* status : statuses)
            list.PushBack(Core::OperationReturn(status));
        return AttributeValue(list);
    };
    const char* ok = "ATTR_VALUE_STATUS_SUCCESS";
    const char* failed = "ATTR_VALUE_STATUS_FAILURE";
    EXPECT_TRUE(results({ok, failed}).Equals(results({failed, ok})));
    EXPECT_FALSE(results({ok, ok}).Equals(results({ok, failed})));
    EXPECT_FALSE(results({failed, failed}).Equals(results({ok, failed})));
    // Like plain lists, two results read as the one blank between them.
    EXPECT_EQ(results({ok, ok}).ToString(), " ");
}

// Shows the two kinds of ownership: a map is copied with its value, while a group stays one object
// that each holder points to.
TEST(AttributeValueTest, CopiesOfMapsAreIndependentAndGroupsAreShared)
{
    Core::AttributeMap map;
    map.Insert(NamedAttribute("A", "1"));
    AttributeValue original(map);
    AttributeValue copy(original);
    map.Insert(NamedAttribute("B", "2"));
    // The original takes the larger map after the copy was made; the copy must still have its
    // single entry.
    original = map;
    EXPECT_EQ(copy.ToMap().Size(), 1u);
    EXPECT_EQ(original.ToMap().Size(), 2u);

    Core::SharedAttributeComposite group(new Core::AttributeComposite("GROUP", "x"));
    AttributeValue held(group);
    AttributeValue sameGroup(held);
    EXPECT_EQ(*held.Held<Core::SharedAttributeComposite>(), group);
    EXPECT_TRUE(held.Equals(sameGroup));
    // Groups compare by identity: a second group with the same kind and text is not equal.
    EXPECT_FALSE(held.Equals(AttributeValue(Core::SharedAttributeComposite(new Core::AttributeComposite("GROUP", "x")))));
    // The text names the group and its current count.
    std::string text = held.ToString();
    EXPECT_NE(text.find(':'), std::string::npos);
    // One more holder raises the count, so the same group now reads differently from the text
    // saved above. Such a text is no stable key.
    AttributeValue another(group);
    EXPECT_NE(another.ToString(), text);
}

// Assigns a value from its own contents, where releasing the old contents before copying the new
// would read freed memory. The long text matters: it lives outside the string object, so a copy
// made too late would not come through intact.
TEST(AttributeValueTest, AHeldMapIsReadInPlaceAndSurvivesItsOwnAssignment)
{
    Core::AttributeMap map;
    map["ATTR_NAME_A"] = std::string("a text well past the inline length of a string");
    AttributeValue value(map);
    // Held gives a pointer into the value, or null when another type is held; ToMap is used below
    // where a map of its own will do.
    ASSERT_NE(value.Held<Core::AttributeMap>(), nullptr);
    EXPECT_EQ(value.Type(), typeid(Core::AttributeMap));
    EXPECT_EQ(value.Held<std::string>(), nullptr);
    EXPECT_TRUE(value.HoldsValue());

    // The map assigned may be the one the value holds.
    value = *value.Held<Core::AttributeMap>();
    EXPECT_EQ(value.ToMap().FindConst("ATTR_NAME_A")->second.ToString(), "a text well past the inline length of a string");
    // So may one of its values.
    value = value.Held<Core::AttributeMap>()->FindConst("ATTR_NAME_A")->second;
    // The value has changed from a map to a text, and the map that owned this text is gone.
    EXPECT_EQ(value.ToString(), "a text well past the inline length of a string");

    // A moved map leaves its value holding nothing.
    AttributeValue holder{Core::AttributeMap(map)};
    AttributeValue taken(std::move(holder));
    EXPECT_EQ(taken.ToMap().Size(), 1u);
    EXPECT_FALSE(holder.HoldsValue()); // NOLINT(bugprone-use-after-move)
}

TEST(AttributeValueTest, AssignedTextsReplaceWhateverWasHeld)
{
    // Past the inline length, so this text needs its own block; the vocabulary text below is
    // instead held as a pointer to a shared copy. Replacing one by the other must release the
    // right thing.
    const std::string longText = "a text well past the inline length of a string";
    const std::string vocabulary = "ATTR_VALUE_STATUS_OK";
    Core::AttributeMap map;
    map["ATTR_NAME_A"] = std::string("a");

    struct Case {
        const char* what;
        AttributeValue before;
    };
    const std::vector<Case> cases = {
        {"a short text", AttributeValue("short")},
        {"a long text", AttributeValue(longText)},
        {"a shared text", AttributeValue(vocabulary)},
        {"a number", AttributeValue(7u)},
        {"a map", AttributeValue(map)},
    };
    // Five earlier contents times three new texts, each assigned by copy and by move: thirty
    // replacements in all.
    for (const Case& c : cases) {
        for (const std::string& text : {std::string("x"), longText, vocabulary}) {
            // Starts from a fresh copy each time, so that one replacement cannot affect the next.
            AttributeValue copied = c.before;
            copied = text;
            AttributeValue moved = c.before;
            // The temporary makes this an assignment from an rvalue, leaving `text` intact for the
            // checks.
            moved = std::string(text);
            for (const AttributeValue* value : {&copied, &moved}) {
                ASSERT_NE(value->Held<std::string>(), nullptr) << c.what << " <- " << text;
                EXPECT_EQ(*value->Held<std::string>(), text) << c.what;
                EXPECT_EQ(value->Type(), typeid(std::string)) << c.what;
            }
        }
    }
    // A vocabulary text is the one shared copy, however it came in.
    AttributeValue moved("x");
    moved = std::string(vocabulary);
    // Compares addresses, not texts: a private copy with equal characters would fail.
    EXPECT_EQ(moved.Held<std::string>(), Core::InternedAttributeText(vocabulary));
    AttributeValue copied("x");
    copied = vocabulary;
    EXPECT_EQ(copied.Held<std::string>(), Core::InternedAttributeText(vocabulary));
}

// A pointer comes back only as the exact type it was stored with. Its text is the address in
// decimal, which is for reading and cannot be used to get the pointer back.
TEST(AttributeValueTest, RecordPointersAreReadOnlyAsTypedHolders)
{
    CommandRecordStandIn record{0x11};
    AttributeValue handed(&record);
    EXPECT_EQ(handed.HeldPointer<CommandRecordStandIn>(), &record);
    EXPECT_EQ(handed.ToString(), std::to_string(reinterpret_cast<std::uintptr_t>(&record)));

    // The same address as text is never turned back into a pointer.
    AttributeValue spelled(handed.ToString());
    EXPECT_EQ(spelled.HeldPointer<CommandRecordStandIn>(), nullptr);
    // Nor is a pointer of another type.
    std::string other;
    EXPECT_EQ(AttributeValue(&other).HeldPointer<CommandRecordStandIn>(), nullptr);
    // The same kind of value does give its pointer when asked for the right type, so the null
    // above comes from the type check.
    EXPECT_EQ(AttributeValue(&other).HeldPointer<std::string>(), &other);
}

// Setting a name again replaces its value and still returns true, so the result does not tell a
// new name from an old one.
TEST(AttributeSourceTest, KeepsOneEntryPerNameInNameOrder)
{
    Core::AttributeSource source;
    EXPECT_TRUE(source.SetAttribute(NamedAttribute("ATTR_NAME_SERIAL_NUMBER", "S")));
    EXPECT_TRUE(source.SetAttribute(NamedAttribute("ATTR_NAME_NAME_FORMAT", "F")));
    EXPECT_TRUE(source.SetAttribute(NamedAttribute("ATTR_NAME_NAME", "first")));
    EXPECT_TRUE(source.SetAttribute(NamedAttribute("ATTR_NAME_NAME", "second")));

    std::vector<std::string> names;
    for (auto it = source.AttributesBegin(); it != source.AttributesEnd(); ++it)
        names.push_back(it->first);
    // Four settings leave three entries, and "ATTR_NAME_NAME" comes before the longer name it
    // begins.
    EXPECT_EQ(names, (std::vector<std::string>{"ATTR_NAME_NAME", "ATTR_NAME_NAME_FORMAT", "ATTR_NAME_SERIAL_NUMBER"}));
    EXPECT_EQ(source.GetValueFor("ATTR_NAME_NAME"), "second");

    // The result says whether there was anything to remove.
    EXPECT_FALSE(source.RemoveAttribute("ATTR_NAME_ABSENT"));
    EXPECT_TRUE(source.RemoveAttribute("ATTR_NAME_NAME"));
    EXPECT_FALSE(source.HasAttribute("ATTR_NAME_NAME"));
}

// GetValueFor gives "" both for an absent name and for an empty value. Code that must tell them
// apart has to ask HasAttribute or HasAttributeWithValue.
TEST(AttributeSourceTest, MissingAndEmptyAreDifferent)
{
    Core::AttributeSource source;
    EXPECT_EQ(source.GetValueFor("ATTR_NAME_X"), "");
    EXPECT_FALSE(source.HasAttributeWithValue("ATTR_NAME_X", ""));
    EXPECT_EQ(source.GetAttribute("ATTR_NAME_X").ToString(), "");

    source.SetAttributeUnlessEmpty(NamedAttribute("ATTR_NAME_X", ""));
    EXPECT_FALSE(source.HasAttribute("ATTR_NAME_X"));
    // The second argument overrides the skipping, and the empty value is stored.
    source.SetAttributeUnlessEmpty(NamedAttribute("ATTR_NAME_X", ""), true);
    EXPECT_TRUE(source.HasAttributeWithValue("ATTR_NAME_X", ""));

    // An empty optional value leaves an earlier one in place.
    source.SetAttribute(NamedAttribute("ATTR_NAME_Y", "kept"));
    source.SetAttributeUnlessEmpty(NamedAttribute("ATTR_NAME_Y", ""));
    EXPECT_EQ(source.GetValueFor("ATTR_NAME_Y"), "kept");
}

// A value counts as true or false only on an exact match, capitals included. Anything else, like
// an absent attribute, is neither, so "not true" must not be taken for "false".
TEST(AttributeSourceTest, TwoStateAttributes)
{
    struct Case {
        const char* value; // null: absent
        bool isTrue;
        bool isFalse;
    };
    for (const Case& c : {Case{"ATTR_VALUE_RESET_SEP_TRUE", true, false}, Case{"ATTR_VALUE_RESET_SEP_FALSE", false, true},
                          Case{nullptr, false, false}, Case{"ATTR_VALUE_RESET_SEP_TRUEX", false, false},
                          Case{"ATTR_VALUE_RESET_SEP_true", false, false}, Case{"SHORT", false, false}}) {
        // A new source for each case, or the absent case would find the value set before it.
        Core::AttributeSource source;
        if (c.value != nullptr)
            source.SetAttribute(NamedAttribute("ATTR_NAME_RESET_SEP", c.value));
        EXPECT_EQ(source.IsAttributeTrue("ATTR_NAME_RESET_SEP"), c.isTrue) << (c.value ? c.value : "absent");
        EXPECT_EQ(source.IsAttributeFalse("ATTR_NAME_RESET_SEP"), c.isFalse) << (c.value ? c.value : "absent");
    }
}

// Names present in both take the other source's value, new names are added, and names the other
// source lacks stay.
TEST(AttributeSourceTest, CopyAttributesFromMerges)
{
    Core::AttributeSource target;
    target.SetAttribute(NamedAttribute("ATTR_NAME_A", "old"));
    target.SetAttribute(NamedAttribute("ATTR_NAME_ONLY_HERE", "stays"));
    Core::AttributeSource other;
    other.SetAttribute(NamedAttribute("ATTR_NAME_A", "new"));
    other.SetAttribute(NamedAttribute("ATTR_NAME_B", "added"));
    target.CopyAttributesFrom(other);
    EXPECT_EQ(target.GetValueFor("ATTR_NAME_A"), "new");
    EXPECT_EQ(target.GetValueFor("ATTR_NAME_B"), "added");
    EXPECT_EQ(target.GetValueFor("ATTR_NAME_ONLY_HERE"), "stays");
}

// A group may be a child more than once, and each place counts as an owner. Removal takes out the
// first match only and returns the position after it.
TEST(AttributeCompositeTest, ChildrenAreSharedInOrder)
{
    Core::AttributeComposite parent("PARENT", "");
    Core::SharedAttributeComposite first(new Core::AttributeComposite("FIRST", "1"));
    Core::SharedAttributeComposite second(new Core::AttributeComposite("SECOND", "2"));
    // The reservation is no limit: three children follow.
    parent.ReserveChildren(1); // fewer than are added
    parent.AddChild(first);
    parent.AddChild(second);
    parent.AddChild(first);
    // One for the variable and two for its places in the parent.
    EXPECT_EQ(first.UseCount(), 3);
    auto next = parent.RemoveChild(first);
    EXPECT_EQ(next->get(), second.get());
    EXPECT_EQ(first.UseCount(), 2);
    // From first, second, first the leading entry went, which leaves second, first.
    EXPECT_EQ(parent.ChildrenBegin()->get(), second.get());
    EXPECT_EQ((parent.ChildrenBegin() + 1)->get(), first.get());
    // A group that is no child is not found.
    const Core::SharedAttributeComposite stranger(new Core::AttributeComposite("STRANGER", ""));
    // The end position also comes back when the last child was removed, so it does not prove by
    // itself that nothing was found; the count below does.
    EXPECT_EQ(parent.RemoveChild(stranger), parent.ChildrenEnd());
    EXPECT_EQ(parent.ChildrenEnd() - parent.ChildrenBegin(), 2);
}

TEST(AttributeCompositeTest, KindsAreSharedNamesUnlessTooLong)
{
    const Core::AttributeComposite member("ATTR_NAME_MEMBER", "");
    // Compares addresses: the kind refers to the shared name and is no copy of it.
    EXPECT_EQ(&member.first, Core::InternedAttributeName("ATTR_NAME_MEMBER"));
    // A kind past the shared table's bounds is the group's own.
    const std::string longKind(300, 'K');
    Core::SharedAttributeComposite own(new Core::AttributeComposite(longKind, AttributeValue(std::string("v"))));
    EXPECT_EQ(own->first, longKind);
    EXPECT_EQ(own->second.ToString(), "v");
    const Core::AttributeComposite unnamed;
    EXPECT_EQ(unnamed.first, "");
    EXPECT_EQ(unnamed.second.ToString(), "");
}

// A default result is a success, but one built from an empty text is not. The comparison is with
// the whole text, so a longer status that begins like success fails as well.
TEST(OperationReturnTest, OnlyTheExactSuccessTextIsSuccess)
{
    EXPECT_TRUE(Core::OperationReturn().IsSuccess());
    EXPECT_EQ(Core::OperationReturn().GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_SUCCESS");
    Core::OperationReturn empty("");
    EXPECT_FALSE(empty.IsSuccess());
    // The empty status is stored as given, neither dropped nor replaced by the default.
    EXPECT_TRUE(empty.HasAttributeWithValue("ATTR_NAME_STATUS", ""));
    EXPECT_FALSE(Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS_PARTLY").IsSuccess());
    EXPECT_FALSE(Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE").IsSuccess());
}

// Availability follows the reason attribute: setting one state must add or remove the other, also
// in a copy.
TEST(FilterReturnTest, AvailabilityAndReasonStayInStep)
{
    Core::FilterReturn answer("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    answer.SetUnavailableComment("Explanation.");
    answer.SetFixAdvice("Advice.");
    EXPECT_FALSE(answer.IsAvailable());

    Core::FilterReturn copy(answer);
    EXPECT_FALSE(copy.IsAvailable());

    // Becoming available removes the reason alone. The comment and the advice stay, so their
    // presence does not mean the operation is unavailable.
    answer.SetAvailable(true);
    EXPECT_TRUE(answer.IsAvailable());
    EXPECT_FALSE(answer.HasAttribute("ATTR_NAME_UNAVAILABLE_REASON"));
    EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), "Explanation.");
    EXPECT_EQ(answer.GetValueFor("ATTR_NAME_FIX_ADVICE"), "Advice.");

    // The copy was already unavailable as not applicable, and the call still replaces that reason
    // with the unknown one. Set a specific reason after this call, not before it.
    copy.SetAvailable(false);
    EXPECT_EQ(copy.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN");

    // Accepts even a null device, and its answer is available with no attributes at all.
    Core::NullFilter always;
    Core::FilterReturn open = always.Apply(Common::shared_ptr<Core::Device>());
    EXPECT_TRUE(open.IsAvailable());
    EXPECT_EQ(open.AttributesBegin(), open.AttributesEnd());
}

} // namespace
