// The parameter tree of a new volume: golden dumps for arrays made on a
// simulated controller, and fixtures for the size, count and encryption rules.
#include "devicemodel/operations/create/VolumeCreationCapability.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/operations/create/WriteCreateArray.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/tests/CreationMachine.h"
#include "devicemodel/operations/tests/CreationTestSupport.h"
#include "devicemodel/operations/tests/ScriptedEncryptionController.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"

#include <gtest/gtest.h>

#include <string>

namespace Operations::Test {

namespace {

// Strips the prefix only when the text starts with it: rfind with position 0 can match nowhere but
// at the front. Any other text comes back whole, so an unexpected type or range name stays visible
// in a dump instead of being cut.
std::string Short(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0 ? text.substr(std::string(prefix).size()) : text;
}

// One line per node, indented by depth: a parameter with its type and range
// (and bounds), an allowed value with its marks.
void Dump(const Core::Capability& node, int depth, std::string& out)
{
    // Two spaces per level; the expected text in the tests and the golden files depend on this
    // width.
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    // A node that is neither a class nor an instance prints no line of its own, but its children
    // are still visited below.
    if (node.GetName() == "ATTR_NAME_CAPABILITY_CLASS") {
        out += indent + node.GetValueFor("ATTR_NAME_ATTRIBUTE_NAME") + " " +
               Short(node.GetValueFor("ATTR_NAME_INSTANCE_TYPE"), "ATTR_VALUE_INSTANCE_TYPE_") + " " +
               Short(node.GetValueFor("ATTR_NAME_INSTANCE_RANGE"), "ATTR_VALUE_INSTANCE_RANGE_");
        // The minimum stands for both bounds: when it is present the maximum is read without a
        // check of its own.
        if (node.HasAttribute("ATTR_NAME_MINIMUM_VALUE"))
            out +=
                " " + node.GetValueFor("ATTR_NAME_MINIMUM_VALUE") + ".." + node.GetValueFor("ATTR_NAME_MAXIMUM_VALUE");
        out += "\n";
    } else if (node.GetName() == "ATTR_NAME_CAPABILITY_INSTANCE") {
        std::string value;
        // The value sits under an attribute named after its parameter (a RAID level keeps it in
        // ATTR_NAME_RAID), so it is found by leaving out the two marks, not by name. Should other
        // attributes be present as well, the last one visited wins.
        for (auto it = node.AttributesBegin(); it != node.AttributesEnd(); ++it)
            if (it->first != "ATTR_NAME_DEFAULT_VALUE" && it->first != "ATTR_NAME_CURRENT_VALUE")
                value = it->second.ToString();
        out += indent + "= \"" + value + "\"" + (node.HasAttribute("ATTR_NAME_DEFAULT_VALUE") ? " default" : "") +
               (node.HasAttribute("ATTR_NAME_CURRENT_VALUE") ? " current" : "") + "\n";
    }
    // Children of an ATTR_NAME_CAPABILITY node keep its depth, because that node printed nothing;
    // below other nodes they move in by one. Parameters under the root therefore start at column 0
    // and their values at column 2.
    for (auto it = node.SubCapabilitiesBegin(); it != node.SubCapabilitiesEnd(); ++it)
        Dump(**it, node.GetName() == "ATTR_NAME_CAPABILITY" ? depth : depth + 1, out);
}

// Starts the recursive overload at depth 0 with an empty buffer. The tree is dereferenced, so it
// must not be null.
std::string Dump(const Common::shared_ptr<Core::Capability>& tree)
{
    std::string out;
    Dump(*tree, 0, out);
    return out;
}

// The first parameter of that name, depth first.
Common::shared_ptr<Core::Capability> FindParameter(const Common::shared_ptr<Core::Capability>& node,
                                                   const std::string& name)
{
    // The node itself is tested before its children, so a search can start at a parameter as well
    // as at a value above it.
    if (node->HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME", name))
        return node;
    // The first child's whole subtree is searched before the second child. A name that occurs
    // under several values yields the one below the earliest value, so callers that want a
    // particular one pass in that value as the start.
    for (auto it = node->SubCapabilitiesBegin(); it != node->SubCapabilitiesEnd(); ++it)
        if (auto found = FindParameter(*it, name))
            return found;
    // An empty pointer means not found; it also lets the recursive call above fail its test and
    // move on to the next child.
    return Common::shared_ptr<Core::Capability>();
}

// The stripe sizes offered for a level ("*" marks the default), wherever the
// level puts them.
std::string StripesOf(const Common::shared_ptr<Core::Capability>& tree, const std::string& level)
{
    // The result is used unchecked, so the tree must offer a RAID parameter.
    Common::shared_ptr<Core::Capability> raid = FindParameter(tree, "ATTR_NAME_RAID");
    for (auto it = raid->SubCapabilitiesBegin(); it != raid->SubCapabilitiesEnd(); ++it) {
        if ((*it)->GetValueFor("ATTR_NAME_RAID") != level)
            continue;
        std::string text;
        // The search starts at the level, not at the tree, so that another level's stripe sizes
        // cannot be picked up.
        Common::shared_ptr<Core::Capability> stripes = FindParameter(*it, "ATTR_NAME_STRIPE_SIZE");
        for (auto s = stripes->SubCapabilitiesBegin(); s != stripes->SubCapabilitiesEnd(); ++s)
            text += (text.empty() ? "" : " ") + (*s)->GetValueFor("ATTR_NAME_STRIPE_SIZE") +
                    ((*s)->HasAttribute("ATTR_NAME_DEFAULT_VALUE") ? "*" : "");
        return text;
    }
    // Tells a level that is not offered apart from one that is offered with no stripe sizes, which
    // gives empty text.
    return "absent";
}

} // namespace

class VolumeParameters : public CreationMachine {
protected:
    // A new array of the first `drives` drives, read as discovery reads it.
    Common::shared_ptr<Core::Capability> TreeForNewArray(unsigned drives)
    {
        Core::DevicePtr controller = Discover("data/capability_machine.json", "1");
        std::vector<unsigned> numbers;
        // Drives are picked by index from 0, so 3 gives drives 0, 1 and 2.
        for (unsigned i = 0; i < drives; ++i)
            numbers.push_back(i);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns a tree.
        EXPECT_TRUE(RunWithDrives(controller, Core::DeviceOperationPtr(new WriteCreateArray), numbers).IsSuccess());
        Core::DevicePtr array = *FindArrays(controller).Begin();
        array->Refresh();
        WriteCreateLogicalDrive operation;
        return operation.GetCapability(array);
    }
};

TEST_F(VolumeParameters, GoldenTreesOfNewArrays)
{
    // The two-drive tree has to be taken before the mask is switched on below, as its golden file
    // is the one that covers the size-mode parameters.
    ExpectGolden(Dump(TreeForNewArray(2)), "capability_2_drives.txt");
    // The size-mode parameters go with the TKV mask; the rest stays.
    Schema::SetTkvCapabilityMaskEnabled(true);
    ExpectGolden(Dump(TreeForNewArray(3)), "capability_3_drives_tkv.txt");
    ExpectGolden(Dump(TreeForNewArray(6)), "capability_6_drives_tkv.txt");
    ExpectGolden(Dump(TreeForNewArray(8)), "capability_8_drives_tkv.txt");
}

TEST_F(VolumeParameters, UnsafeFullStripesAreLeftOut)
{
    Schema::SetTkvCapabilityMaskEnabled(true);
    Core::DevicePtr controller = Discover("data/capability_machine.json", "1");
    // Set after discovery, which creates the controller device, and before the tree is built, so
    // that the limit is in place when stripe sizes are chosen.
    controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE", "256"));
    // ASSERT stops the test here if the array was not made, before the first array is dereferenced
    // below.
    ASSERT_TRUE(
        RunWithDrives(controller, Core::DeviceOperationPtr(new WriteCreateArray), {0, 1, 2, 3, 4, 5}).IsSuccess());
    Core::DevicePtr array = *FindArrays(controller).Begin();
    array->Refresh();
    Common::shared_ptr<Core::Capability> tree = WriteCreateLogicalDrive().GetCapability(array);
    // RAID 5 over six drives: 6 × 64 exceeds 256 and the default goes to the
    // last stripe left; RAID 50 in two groups: 6 × 64 / 2 does not.
    EXPECT_EQ(StripesOf(tree, "ATTR_VALUE_RAID_5"), "16 32*");
    // With 64 the product is 6 × 64 / 2 = 192, within 256. For RAID 5 the last size that fits is
    // 32, with 6 × 32 = 192.
    EXPECT_EQ(StripesOf(tree, "ATTR_VALUE_RAID_50"), "16 32 64*");
}

// A single-drive array with a RAID 0 level of one stripe size.
struct OneDriveArray {
    // Builds the smallest input the capability builder accepts in these tests: an array on drive
    // 0, a controller with room for volumes, and a RAID tree of level, stripe parameter and stripe
    // value. Tests then overwrite single attributes before they ask for a tree.
    OneDriveArray()
    {
        PhysicalDriveMap data(limits);
        data.SetDrive(0);
        // One empty map serves for the four other drive maps the array takes, so drive 0 appears
        // in the data map alone.
        PhysicalDriveMap empty(limits);
        array = Common::shared_ptr<Schema::Array>(new Schema::Array(
            0, LogicalDriveMap(limits), data, empty, empty, empty, empty, Schema::LogicalDriveAddressList(), 0, 0));
        // Ten cylinders of 255 × 63 = 16,065 blocks, the same space as the ten-cylinder cases
        // below.
        Set(*array, "ATTR_NAME_FREE_BLOCKS", "160650");
        Set(controller, "ATTR_NAME_MAX_LOGICAL_VOLUMES", "64");
        Set(controller, "ATTR_NAME_LOGICAL_DRIVE_COUNT", "0");
        raid = Common::shared_ptr<Core::Capability>(new Core::CapabilityClass(
            "ATTR_NAME_RAID", "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
            "ATTR_VALUE_ACTION_NONE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
        Common::shared_ptr<Core::Capability> level(new Core::CapabilityInstance("ATTR_VALUE_RAID_0", false, false));
        Common::shared_ptr<Core::Capability> stripes(new Core::CapabilityClass(
            "ATTR_NAME_STRIPE_SIZE", "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
            "ATTR_VALUE_ACTION_NONE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
        stripes->AddSubCapability(
            Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance("16", true, false)));
        level->AddSubCapability(stripes);
        raid->AddSubCapability(level);
    }

    // Static and taking the base device, so that it works on the array and the controller alike.
    static void Set(Core::Device& device, const char* name, const char* value)
    {
        device.SetAttribute(Core::NamedAttribute(name, value));
    }

    // "sectors: maximum of the volume count" per geometry offered.
    std::string Geometries(Encryption& session)
    {
        // The tree is built anew on each call, so attributes changed since construction take
        // effect.
        Common::shared_ptr<Core::Capability> tree = BuildVolumeCreationCapability(*array, controller, raid, session);
        std::string text;
        Common::shared_ptr<Core::Capability> sectors = FindParameter(tree, "ATTR_NAME_SECTORS");
        // When no volume fits, the sector parameter is missing altogether, not present without
        // values.
        if (!sectors)
            return "none";
        for (auto it = sectors->SubCapabilitiesBegin(); it != sectors->SubCapabilitiesEnd(); ++it) {
            // Count and size are looked up below this geometry's value, since each geometry has
            // its own limits. A search from the root would return the first geometry's numbers
            // each time.
            Common::shared_ptr<Core::Capability> count = FindParameter(*it, "ATTR_NAME_VOLUMES_TO_CREATE");
            Common::shared_ptr<Core::Capability> size = FindParameter(*it, "ATTR_NAME_USEABLE_BLOCKS");
            text += (*it)->GetValueFor("ATTR_NAME_SECTORS") +
                    ((*it)->HasAttribute("ATTR_NAME_DEFAULT_VALUE") ? "*" : "") + ": " +
                    size->GetValueFor("ATTR_NAME_MINIMUM_VALUE") + ".." + size->GetValueFor("ATTR_NAME_MAXIMUM_VALUE") +
                    " x" + count->GetValueFor("ATTR_NAME_MAXIMUM_VALUE") + "; ";
        }
        return text;
    }

    Schema::BmicTransport limits{"", 32, 128};
    // Declared before the session at the end, which keeps a pointer to it. Members are initialised
    // in order of declaration, so this order must stay; a copied fixture would still point at the
    // first one's controller.
    ScriptedEncryptionController controller{"K"};
    Common::shared_ptr<Schema::Array> array;
    Common::shared_ptr<Core::Capability> raid;
    // Nobody logged in; the controller answers no encryption command.
    Encryption noSession{&controller};
};

TEST(VolumeCreationCapability, GeometriesSizesAndCounts)
{
    // Sizes are whole cylinders of 255 heads times the sector count. From 160,650 free blocks, 63
    // sectors give 10 × 16,065 = 160,650, and 32 sectors give 19 × 8,160 = 155,040. The count is
    // how many smallest volumes fit: 160,650 / 32,130 = 5 and 160,650 / 32,640 = 4, rounded down.
    const struct {
        const char* freeBlocks;
        // In bytes, while free space is in blocks of 512: 1,048,576 bytes are 2,048 blocks. A
        // smallest volume of 32,130 blocks then takes up 32,768 before the next may start, so the
        // fifth would end at 4 × 32,768 + 32,130 = 163,202.
        const char* alignmentBytes;
        const char* maximumVolumes;
        // Subtracted from the maximum: 64 - 61 leaves 3, while 4 - 6 must come out as 0 and not
        // wrap round to a huge count. The size range is still offered in that case.
        const char* presentVolumes;
        const char* geometries;
    } cases[] = {
        // One cylinder of 63 sectors is too small; two are the smallest volume.
        {"16065", "", "64", "0", "none"},
        {"32130", "", "64", "0", "63*: 32130..32130 x1; "},
        {"32640", "", "64", "0", "63: 32130..32130 x1; 32*: 32640..32640 x1; "},
        // Ten cylinders: five smallest volumes, or four when each must start
        // on a 1 MiB boundary (the fifth would need 163,202 blocks).
        {"160650", "", "64", "0", "63: 32130..160650 x5; 32*: 32640..155040 x4; "},
        {"160650", "1048576", "64", "0", "63: 32130..160650 x4; 32*: 32640..155040 x4; "},
        // The controller's room for volumes caps the count; more present than
        // allowed leaves none.
        {"160650", "", "64", "61", "63: 32130..160650 x3; 32*: 32640..155040 x3; "},
        {"160650", "", "4", "6", "63: 32130..160650 x0; 32*: 32640..155040 x0; "},
        // An alignment below one block counts as one block.
        {"160650", "256", "64", "0", "63: 32130..160650 x5; 32*: 32640..155040 x4; "},
    };
    for (const auto& c : cases) {
        // A new fixture per case, so that an alignment set for one case does not carry over into
        // the next.
        OneDriveArray tree;
        OneDriveArray::Set(*tree.array, "ATTR_NAME_FREE_BLOCKS", c.freeBlocks);
        if (*c.alignmentBytes != '\0')
            OneDriveArray::Set(*tree.array, "ATTR_NAME_ALIGNMENT_SIZE", c.alignmentBytes);
        OneDriveArray::Set(tree.controller, "ATTR_NAME_MAX_LOGICAL_VOLUMES", c.maximumVolumes);
        OneDriveArray::Set(tree.controller, "ATTR_NAME_LOGICAL_DRIVE_COUNT", c.presentVolumes);
        EXPECT_EQ(tree.Geometries(tree.noSession), c.geometries) << c.freeBlocks << " " << c.alignmentBytes;
    }
}

TEST(VolumeCreationCapability, EmptyWithoutTheControllersLevels)
{
    OneDriveArray tree;
    // The levels are passed as a null pointer here. The builder must still return a tree, because
    // Dump dereferences it.
    EXPECT_EQ(Dump(BuildVolumeCreationCapability(*tree.array, tree.controller, Common::shared_ptr<Core::Capability>(),
                                                 tree.noSession)),
              "");
    // No level fits: only the reenumeration and visibility choices remain.
    OneDriveArray::Set(*tree.array, "ATTR_NAME_FREE_BLOCKS", "0");
    // Unlike above, the controller's levels are given but the array has no free blocks. The RAID
    // parameter disappears as a whole instead of staying with no values.
    EXPECT_EQ(Dump(BuildVolumeCreationCapability(*tree.array, tree.controller, tree.raid, tree.noSession)),
              "ATTR_NAME_AUTO_REENUMERATE STRING CLOSED\n  = \"YES\"\n  = \"NO\" default\n"
              "ATTR_NAME_VOLUME_VISIBLE STRING CLOSED\n  = \"ATTR_VALUE_VOLUME_VISIBLE_TRUE\" default\n"
              "  = \"ATTR_VALUE_VOLUME_VISIBLE_FALSE\"\n");
}

TEST(VolumeCreationCapability, NeverOffersRaid1E)
{
    OneDriveArray tree;
    Common::shared_ptr<Core::Capability> level(new Core::CapabilityInstance("ATTR_VALUE_RAID_1E", false, false));
    // Hands RAID 1E the stripe parameter of the RAID 0 level: the first child of the tree is that
    // level, and its first child the stripes. The new level thus has a stripe size to offer and
    // cannot drop out for lack of one.
    level->AddSubCapability(*(*tree.raid->SubCapabilitiesBegin())->SubCapabilitiesBegin());
    tree.raid->AddSubCapability(level);
    Common::shared_ptr<Core::Capability> offered = FindParameter(
        BuildVolumeCreationCapability(*tree.array, tree.controller, tree.raid, tree.noSession), "ATTR_NAME_RAID");
    // RAID 0 must still be offered, so a missing parameter is a failure; stopping here also keeps
    // the loop from using a null pointer.
    ASSERT_TRUE(offered);
    std::string levels;
    for (auto it = offered->SubCapabilitiesBegin(); it != offered->SubCapabilitiesEnd(); ++it)
        levels += (*it)->GetValueFor("ATTR_NAME_RAID") + " ";
    EXPECT_EQ(levels, "ATTR_VALUE_RAID_0 ");
}

TEST(VolumeCreationCapability, PlaintextVolumeFollowsTheEncryptionSession)
{
    // Without a session the creator has to log in as part of the request: with a password alone,
    // or with role and password once a user password is set. A session with the right role needs
    // neither, and one without it loses the whole parameter.
    const struct {
        bool userPassword;
        bool session;
        bool mayCreate;
        const char* parameters; // below the plaintext TRUE value, or "absent"
    } cases[] = {
        {false, false, false, "ATTR_NAME_ENCRYPTION_PASSWORD"},
        {true, false, false, "ATTR_NAME_ENCRYPTION_MYROLE ATTR_NAME_ENCRYPTION_PASSWORD"},
        {true, true, true, ""},
        {true, true, false, "absent"},
    };
    for (const auto& c : cases) {
        OneDriveArray tree;
        // Encryption and mixed volumes are on in all four cases, so the differences come from the
        // password, the login and the role alone.
        OneDriveArray::Set(tree.controller, "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
        OneDriveArray::Set(tree.controller, "ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED",
                           "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE");
        if (c.userPassword)
            OneDriveArray::Set(tree.controller, "ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET",
                               "ATTR_VALUE_ENCRYPTION_USER_PASSWORD_SET_TRUE");
        // A live login whose role may or may not rekey (which makes a volume
        // plaintext).
        Encryption::ResetSessionsForTests();
        // The roles are set before the login below, so the session is opened with them already in
        // place.
        tree.controller.SetRoles(c.mayCreate ? 0x40 : 0x1, 0, 0);
        Encryption session(&tree.controller);
        // A local copy, so the controller's own password is not the object handed to the login.
        std::string password = tree.controller.password;
        if (c.session) {
            ASSERT_TRUE(session.VerifyPassword(Encryption::kCryptoOfficer, password));
        }
        auto tree_ = BuildVolumeCreationCapability(*tree.array, tree.controller, tree.raid, session);
        auto plaintext = FindParameter(tree_, "ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME");
        std::string below = "absent";
        // Clearing the text separates a parameter that is offered with nothing below it, as for a
        // session that may create, from one that is not offered and keeps "absent".
        if (plaintext) {
            below.clear();
            // Relies on the TRUE value being the first child; if the builder changed the order,
            // this would look below the other value.
            auto yes = *plaintext->SubCapabilitiesBegin();
            for (auto it = yes->SubCapabilitiesBegin(); it != yes->SubCapabilitiesEnd(); ++it)
                below += (below.empty() ? "" : " ") + (*it)->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME");
        }
        EXPECT_EQ(below, c.parameters) << c.userPassword << c.session << c.mayCreate;
    }
    // Login state is reset through a static call and is not tied to one session object, so the
    // last case's login is cleared for tests that run later in the same process.
    Encryption::ResetSessionsForTests();
}

} // namespace Operations::Test
