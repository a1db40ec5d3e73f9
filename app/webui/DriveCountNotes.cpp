// Notes of the pages that change how many drives an array has: how many an
// expansion may add to a group, how many a shrink may remove or must leave,
// and what happens to removed drives and spares. The counts come from the
// page's selection limits or from the capability tree.
#include "app/webui/HandlerPredicates.h"
#include "app/webui/OperationHandler.h"
#include "app/webui/OperationNotes.h"
#include "common/TextConversion.h"

#include <cstdint>
#include <initializer_list>
#include <iterator>

namespace VWDOPL {

namespace {

// The selection limits of the first control offered under a choice; 0 for
// what is absent.
struct ChoiceLimits {
    // The value of the choice, such as an expand or shrink type; ExpandGroupLine picks its wording
    // by it.
    std::string key;
    int min = 0;
    int max = 0;
    int inc = 0;
};

// Reads the first child control and ignores later ones. A choice without children keeps 0 for each
// limit, so its minimum and maximum agree and RangeLine treats it as an exact count.
ChoiceLimits ChoiceLimitsOf(std::string key, const OperationControls& children)
{
    ChoiceLimits group{std::move(key)};
    if (!children.empty()) {
        const OperationControl& limits = children.front();
        group.min = Common::DecimalTextToInt(limits.GetValue("MINIMUM_SELECTION"));
        group.max = Common::DecimalTextToInt(limits.GetValue("MAXIMUM_SELECTION"));
        group.inc = Common::DecimalTextToInt(limits.GetValue("INCREMENT"));
    }
    return group;
}

// Joins a text key and its numbers with bars: the key "K" with 2, 8 and 2 becomes "K|2|8|2". The
// order of the numbers must match what the text behind the key expects.
std::string CountLine(const char* key, std::initializer_list<int> numbers)
{
    std::string line = key;
    for (int number : numbers) {
        // Two appends: GCC 12 reports a false -Wrestrict on "text" + std::string.
        line += '|';
        line += Common::IntToString(number);
    }
    return line;
}

// An exact count when the limits agree, else the range and its step.
std::string RangeLine(const ChoiceLimits& group, const char* exactKey, const char* rangeKey)
{
    // Limits of 4 and 4 give the exact key with "|4"; limits of 2 to 8 in steps of 2 give the
    // range key with "|2|8|2".
    return group.min == group.max ? CountLine(exactKey, {group.min})
                                  : CountLine(rangeKey, {group.min, group.max, group.inc});
}

// The original expand type is told as drives added to a group; any other key is told as added
// parity groups.
std::string ExpandGroupLine(const ChoiceLimits& group)
{
    if (group.key == "ATTR_VALUE_EXPAND_TYPE_ORIGINAL")
        return RangeLine(group, "STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_GROUP_EXACT",
                         "STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_GROUP");
    return RangeLine(group, "STR_NOTE_EXPAND_ARRAY_ADD_PARITY_GROUPS_EXACT", "STR_NOTE_EXPAND_ARRAY_ADD_PARITY_GROUPS");
}

// The first control offers the expand types; a nested array offers two, one
// per level. A page that lists fewer choices than it offers has no counts
// to tell.
void ExpandArray(NoteContext& context)
{
    context.Add("NOTE", "STR_NOTE_EXPAND_ARRAY");
    if (IsMultiPathController(context.parent))
        context.Add("NOTE", "STR_NOTE_MIXED_1P_2P_SAS_DRIVES");
    // The general notes above need no page; the counts below do, so a missing or empty page ends
    // here with those notes in place.
    if (!context.page || context.page->Controls.empty())
        return;
    const OperationControl& types = context.page->Controls.front();
    const std::size_t offered = types.Values.size();
    const auto& choices = types.ValuesAndChildren;
    // Guards the indexing below: one offered type needs choices[0], several need choices[1] as
    // well. With more than two types, the first two are still the ones described.
    if (offered == 0 || choices.size() < (offered > 1 ? 2u : 1u))
        return;
    const ChoiceLimits first = ChoiceLimitsOf(choices[0].first, choices[0].second);
    // Starting at one and going up in steps of one is no restriction worth a note, so the general
    // text stands alone.
    if (first.min == 1 && first.inc == 1)
        return;
    // With one type on offer, the note first says which way of growing is available, then gives
    // its count.
    if (offered == 1) {
        const char* only = first.key == "ATTR_VALUE_EXPAND_TYPE_ORIGINAL" ? "STR_NOTE_EXPAND_ARRAY_NDPG_ONLY"
                                                                          : "STR_NOTE_EXPAND_ARRAY_NPG_ONLY";
        context.Add("NOTE", std::vector<std::string>{only, "STR_BREAK", "STR_BREAK", ExpandGroupLine(first)});
        return;
    }
    const ChoiceLimits second = ChoiceLimitsOf(choices[1].first, choices[1].second);
    context.Add("NOTE",
                std::vector<std::string>{"STR_NOTE_EXPAND_ARRAY_NESTED_RAID", "STR_BREAK", "STR_BREAK",
                                         ExpandGroupLine(first), "STR_BREAK", "STR_BREAK", ExpandGroupLine(second)});
}

// The three wordings of one kind of shrink. They differ in the numbers they take: minimum, maximum
// and step for the first, minimum and maximum for the second, a single count for the last.
struct ShrinkKeys {
    const char* minMaxIncrement;
    const char* minMax;
    const char* exact;
};

constexpr ShrinkKeys kShrinkDrives{"STR_NOTE_SHRINK_ARRAY_REMOVE_DRIVES_MIN_MAX_INCREMENT",
                                   "STR_NOTE_SHRINK_ARRAY_REMOVE_DRIVES_MIN_MAX",
                                   "STR_NOTE_SHRINK_ARRAY_REMOVE_DRIVES_EXACT"};
constexpr ShrinkKeys kShrinkNdpg{"STR_NOTE_SHRINK_ARRAY_REMOVE_NDPG_MIN_MAX_INCREMENT",
                                 "STR_NOTE_SHRINK_ARRAY_REMOVE_NDPG_MIN_MAX",
                                 "STR_NOTE_SHRINK_ARRAY_REMOVE_NDPG_EXACT"};
constexpr ShrinkKeys kShrinkNpg{"STR_NOTE_SHRINK_ARRAY_REMOVE_NPG_MIN_MAX_INCREMENT",
                                "STR_NOTE_SHRINK_ARRAY_REMOVE_NPG_MIN_MAX", "STR_NOTE_SHRINK_ARRAY_REMOVE_NPG_EXACT"};

const char* kShrink = "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY";
const char* kShrinkNdpgType = "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NDPG";
const char* kShrinkNpgType = "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NPG";

bool IsShrinkType(const std::string& type)
{
    return type == kShrink || type == kShrinkNdpgType || type == kShrinkNpgType;
}

// With a single shrink type on offer the group kinds need not be told apart.
std::string ShrinkLine(const std::string& type, std::size_t shrinkTypes, const ChoiceLimits& group)
{
    // The "or" binds before the "?", so a lone shrink type gets the plain drive texts whatever its
    // kind. If the NDPG and NPG types are both offered, each gets its own texts.
    const ShrinkKeys& keys = type == kShrink || shrinkTypes == 1 ? kShrinkDrives
                             : type == kShrinkNdpgType           ? kShrinkNdpg
                                                                 : kShrinkNpg;
    // Equality is tested first because a fixed count has no use for a step: 2 to 2 gives the exact
    // key with "|2" whatever the increment is.
    if (group.min == group.max)
        return CountLine(keys.exact, {group.min});
    // A step of 1 goes without saying: 2 to 6 by 2 gives "|2|6|2", while 2 to 6 by 1 gives "|2|6".
    if (group.inc != 1)
        return CountLine(keys.minMaxIncrement, {group.min, group.max, group.inc});
    return CountLine(keys.minMax, {group.min, group.max});
}

// The page's transformation choice lists what may happen to the array's
// drives; each choice tells its own count.
void ManageDataDrives(NoteContext& context)
{
    const OperationControl* choice =
        context.page ? context.page->FindControl("ATTR_NAME_TRANSFORMATION_TYPE", false) : nullptr;
    // Without the control the list is empty and the loops below do not run, which is what allows
    // them to use the choice pointer unchecked.
    const std::vector<std::string> types = choice ? choice->Values : std::vector<std::string>();
    // Counted ahead of the main loop because the wording of the first shrink line already depends
    // on how many shrink types there are.
    std::size_t shrinkTypes = 0;
    for (const std::string& type : types)
        shrinkTypes += IsShrinkType(type) ? 1 : 0;

    const std::string interface = AttributeOf(context.device, "ATTR_NAME_INTERFACE");
    // The note on mixed drives needs both a SAS interface of the array and a multipath controller
    // as its parent.
    if ((interface == "ATTR_VALUE_INTERFACE_SAS" || interface == "ATTR_VALUE_INTERFACE_SAS_SSD") &&
        IsMultiPathController(context.parent))
        context.Add("NOTE", "STR_NOTE_MIXED_1P_2P_SAS_DRIVES");
    const bool spares = context.device && context.device->HasAssociation("ASSOCIATION_SPARE_DRIVE");

    // Moving and shrinking both remove drives, and a page may offer several such types. The flag
    // lets the note appear once, just ahead of the first of them.
    bool removedNoted = false;
    auto noteRemovedDrives = [&] {
        if (!removedNoted)
            context.Add("NOTE", "STR_NOTE_REMOVED_DRIVES_WILL_BE_IN_TRANSIENT_STATE");
        removedNoted = true;
    };
    for (const std::string& type : types) {
        const ChoiceLimits group = ChoiceLimitsOf(type, choice->GetChildren(type));
        if (type == "ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY") {
            noteRemovedDrives();
            // Added as a warning, unlike the other entries here, and only if the array has spare
            // drives to lose.
            if (spares)
                context.Add("WARNING", "STR_NOTE_MOVE_ARRAY_WILL_DROP_SPARES");
        } else if (type == "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY") {
            // Left out when drives can be added one by one from one upwards. The two group
            // variants below write their line without this test.
            if (group.min != 1 || group.inc != 1)
                context.Add("NOTE", RangeLine(group, "STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_RAID_KTW_EXACT",
                                              "STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_RAID_KTW"));
        } else if (type == "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NDPG") {
            context.Add("NOTE", RangeLine(group, "STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_GROUP_EXACT",
                                          "STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_GROUP"));
        } else if (type == "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NPG") {
            context.Add("NOTE", RangeLine(group, "STR_NOTE_EXPAND_ARRAY_ADD_PARITY_GROUPS_EXACT",
                                          "STR_NOTE_EXPAND_ARRAY_ADD_PARITY_GROUPS"));
        } else if (IsShrinkType(type)) {
            noteRemovedDrives();
            context.Add("NOTE", ShrinkLine(type, shrinkTypes, group));
        } else if (type == "ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY") {
            // Replacing and mirroring are told with a single number, the minimum; the maximum and
            // the step are not used.
            context.Add("NOTE", CountLine("STR_NOTE_REPLACE_ARRAY_NUM_DRIVES", {group.min}));
        } else if (type == "ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY") {
            context.Add("NOTE", CountLine("STR_NOTE_MIRROR_ARRAY_NUM_DRIVES", {group.min}));
        }
    }
}

// How far one kind of shrink may go, from the capability.
struct ShrinkLimit {
    // Tells a kind that the capability lists from one it does not, since a listed kind may have
    // zero limits as well.
    bool offered = false;
    int maximum = 0;
    int increment = 0;
};

// The drives left after removing the most the capability allows. A maximum
// beyond the array's drives leaves none rather than a wrapped count.
std::string RemainingDrives(std::uint64_t drives, int maximum)
{
    // Signed arithmetic lets the difference drop below zero so that it can be caught: 8 drives
    // less 6 leave 2, while 3 less 5 give -2 and are told as 0.
    const long long remaining = static_cast<long long>(drives) - maximum;
    return Common::UInt64ToString(remaining < 0 ? 0 : static_cast<unsigned long long>(remaining));
}

// A RAID 50 or 60 logical drive makes the array nested: drives go by parity
// group or by drives per group.
void ShrinkArray(NoteContext& context)
{
    context.Add("NOTE", "STR_NOTE_SHRINK_ARRAY");
    // One logical drive of either level is enough to count the whole array as nested.
    const bool nested = CountLogicalDrivesWithRaid(context.device, "ATTR_VALUE_RAID_50") > 0 ||
                        CountLogicalDrivesWithRaid(context.device, "ATTR_VALUE_RAID_60") > 0;
    const std::uint64_t drives = GetDataDriveIds(context.device).size();

    ShrinkLimit original;
    ShrinkLimit parity;
    // The first sub-capability names the attribute that is being chosen, and its own children are
    // the alternatives. Without it both limits stay as not offered.
    if (const CapabilityPtr parameter = FirstSubCapability(context.capability)) {
        const std::string name = GetAttributeText(parameter.get(), "ATTR_NAME_ATTRIBUTE_NAME");
        for (auto it = parameter->SubCapabilitiesBegin(); it != parameter->SubCapabilitiesEnd(); ++it) {
            // The attribute to read is itself named by the parameter, so the type is found in two
            // steps: first the name, then the value under that name.
            const std::string type = GetAttributeText(it->get(), name);
            ShrinkLimit* limit = type == "ATTR_VALUE_SHRINK_TYPE_ORIGINAL"               ? &original
                                 : type == "ATTR_VALUE_SHRINK_TYPE_REMOVE_PARITY_GROUPS" ? &parity
                                                                                         : nullptr;
            // Shrink types other than the two known ones are passed over without a note.
            if (limit == nullptr)
                continue;
            // The numbers sit one level below the type, in its first sub-capability. If a type is
            // listed twice, the later entry replaces the earlier one.
            const CapabilityPtr count = FirstSubCapability(*it);
            *limit = {
                true, Common::DecimalTextToInt(GetAttributeText(count.get(), "ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM")),
                Common::DecimalTextToInt(GetAttributeText(count.get(), "ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT"))};
        }
    }

    // An array that is not nested shrinks by plain drives, so the original limits alone are used
    // and a parity-group limit has no effect on the text.
    if (!nested) {
        std::vector<std::string> lines{"STR_NOTE_SHRINK_MINIMUM_DRIVES|" + RemainingDrives(drives, original.maximum)};
        // A step of 1 allows any number of drives up to the maximum, so the line about steps is
        // added for other values only.
        if (original.increment != 1)
            lines.push_back(CountLine("STR_NOTE_SHRINK_ARRAY_NOT_NESTED", {original.increment}));
        context.Add("NOTE", std::move(lines));
        return;
    }
    context.Add("NOTE", "STR_NOTE_SHRINK_ARRAY_NESTED_RAID");
    // With both ways open, each gets a note with its own step and its own remaining count. For 12
    // drives, a parity maximum of 6 leaves 6 and an original maximum of 4 leaves 8.
    if (original.offered && parity.offered) {
        context.Add("NOTE", std::vector<std::string>{
                                CountLine("STR_NOTE_SHRINK_ARRAY_NPG", {parity.increment}), "STR_BREAK",
                                "STR_NOTE_SHRINK_MINIMUM_DRIVES_NESTED|" + RemainingDrives(drives, parity.maximum)});
        context.Add("NOTE", std::vector<std::string>{
                                CountLine("STR_NOTE_SHRINK_ARRAY_NDPG", {original.increment}), "STR_BREAK",
                                "STR_NOTE_SHRINK_MINIMUM_DRIVES_NESTED|" + RemainingDrives(drives, original.maximum)});
    } else if (parity.offered) {
        // With a single way open, the first note says which it is and gives its step, and the
        // drives that must remain follow as a note of their own.
        context.Add("NOTE",
                    std::vector<std::string>{"STR_NOTE_SHRINK_ARRAY_NPG_ONLY",
                                             CountLine("STR_NOTE_SHRINK_ARRAY_NOT_NESTED", {parity.increment})});
        context.Add("NOTE", "STR_NOTE_SHRINK_MINIMUM_DRIVES|" + RemainingDrives(drives, parity.maximum));
    } else if (original.offered) {
        context.Add("NOTE",
                    std::vector<std::string>{"STR_NOTE_SHRINK_ARRAY_NDPG_ONLY", "STR_BREAK",
                                             CountLine("STR_NOTE_SHRINK_ARRAY_NOT_NESTED", {original.increment})});
        context.Add("NOTE", "STR_NOTE_SHRINK_MINIMUM_DRIVES|" + RemainingDrives(drives, original.maximum));
    }
}

// Ties an operation name to the function that writes its notes. A further page of this kind needs
// a function above and a row here.
constexpr NoteRow kDriveCountNoteRows[] = {
    {"OPERATION_WRITE_EXPAND_ARRAY", ExpandArray},
    {"OPERATION_WRITE_MANAGE_DATA_DRIVES", ManageDataDrives},
    {"OPERATION_WRITE_SHRINK_ARRAY", ShrinkArray},
};

} // namespace

// Hands out the static table itself, which lives as long as the program. The count is taken from
// the array, so it follows when rows are added or removed.
const NoteRow* DriveCountNoteRows(std::size_t& count)
{
    count = std::size(kDriveCountNoteRows);
    return kDriveCountNoteRows;
}

} // namespace VWDOPL
