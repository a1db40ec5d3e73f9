// Parameter resolution transcripts: what a command's parameter list becomes
// and what is printed, for queries, scopes, sizes, cache ratios, strip sizes,
// parity initialisation, heal drives and erase patterns.
#include "app/cli/facade/CMFacade.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/show/DisplayTexts.h"
#include "app/cli/tests/FacadeTestTree.h"
#include "common/TextConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace VWDCML_PRIVATE {
namespace {

using FacadeTest::Make;
using FacadeTest::Node;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Entry order is kept both here and in ToPairs, which the tests rely on: an entry resolved early
// decides what a later one can find.
ParameterList ToList(const Pairs& pairs)
{
    ParameterList list;
    for (const auto& [name, value] : pairs)
        list.PushBack({name, value});
    return list;
}

// Turns the list back into plain pairs, so that one comparison checks names, values and order
// together.
Pairs ToPairs(const ParameterList& list)
{
    Pairs pairs;
    for (const auto& entry : list)
        pairs.emplace_back(entry.first, entry.second);
    return pairs;
}

// What PrintError writes.
std::string Error(const std::string& message, const std::string& detail = "")
{
    // The message's empty lines print empty, without the indent's blanks.
    std::string wrapped = WordWrap(message, "Error: ");
    // WordWrap indents continuation lines by the seven blanks of "Error: ", so an empty line
    // arrives as newline, seven blanks, newline: nine characters. The search starts again from the
    // front after each replacement because the newline that ends one match may begin the next, as
    // with two empty lines in a row.
    for (std::size_t at = wrapped.find("\n       \n"); at != std::string::npos; at = wrapped.find("\n       \n"))
        wrapped.replace(at, 9, "\n\n");
    // A message that ends in a newline leaves an indent with nothing after it. Only the seven
    // blanks go and the newline stays. The size test comes first because the unsigned subtraction
    // would wrap on a shorter text.
    if (wrapped.size() >= 8 && wrapped.compare(wrapped.size() - 8, 8, "\n       ") == 0)
        wrapped.erase(wrapped.size() - 7);
    // The detail is added after wrapping, so option lists passed this way keep their own
    // three-blank indent. Without a detail the text ends in two newlines.
    return "\n" + wrapped + "\n" + detail + "\n";
}

const char kCreate[] = "OPERATION_WRITE_CREATE_LOGICAL_DRIVE";
// Indentation gives the nesting, with parameter names and their values on alternating levels.
// Strip size and size exist only below RAID 5, RAID 1 has nothing below it, and parity
// initialisation stands at the top level. The numbers are blocks of 512 bytes.
const char kCreateCapability[] = "ATTR_NAME_RAID\n"
                                 "  ATTR_VALUE_RAID_5 default\n"
                                 "    ATTR_NAME_STRIPE_SIZE\n"
                                 "      32\n"
                                 "      256 default\n"
                                 "      7\n"
                                 "    ATTR_NAME_USEABLE_BLOCKS open ATTR_NAME_MINIMUM_VALUE=3072 "
                                 "ATTR_NAME_MAXIMUM_VALUE=8388608\n"
                                 "      0\n"
                                 "  ATTR_VALUE_RAID_1\n"
                                 "ATTR_NAME_PARITY_INITIALIZATION_METHOD\n"
                                 "  ATTR_VALUE_PARITY_INITIALIZATION_METHOD_DEFAULT\n";
// Blocks are halved to give KiB: 32 become 16, 256 become 128, and 7 become 3 with the half
// dropped. Four drives under RAID 5 leave three for data, so the full stripes are 48, 384 and,
// from 21 blocks, 10.
const char kStripOptions[] = "\nAvailable options are:\n   16 kb / Full Stripe Size: 48 kb\n"
                             "   128 kb / 384 kb (default value)\n   3 kb / 10 kb\n";
// One MB is 2048 blocks. 8388608 blocks are exactly 4096 MB, while 3072 blocks are 1.5 MB and are
// shown as 2.
const char kSizeOptions[] = "\nAvailable options are:\n   Max: 4096 (Units in MB)\n   Min: 2 (Units in MB)\n";

class FacadeParameterQuery : public FacadeTest::TreeTest {
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        controller_ = AddController("CTRL");
        array_ =
            Add(controller_, "ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_UNIQUE_ID", "ARR"}, {"ATTR_NAME_ARRAY_LABEL", "A"}});
        // Drive PDn sits at location 1I:1:n, which is how the expected texts name it.
        for (const char* bay : {"1", "2", "3", "4", "5", "6", "7"})
            drives_.push_back(Add(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                                  {{"ATTR_NAME_UNIQUE_ID", std::string("PD") + bay},
                                   {"ATTR_NAME_PORT", "1I"},
                                   {"ATTR_NAME_BOX", "1"},
                                   {"ATTR_NAME_BAY", bay}}));
        // Only the first four drives belong to the array. Their number fixes the full stripe sizes
        // in kStripOptions, so changing it means changing those texts. PD5 to PD7 stay outside for
        // the heal test.
        FacadeTest::Associate(array_, "ASSOCIATION_DATA_DRIVE", {drives_[0], drives_[1], drives_[2], drives_[3]});
        // The array alone offers the create operation. The controller does not, and the first test
        // depends on that.
        array_->Offer(kCreate, kCreateCapability);
    }

    // Runs the resolution; answers its result, the list after it and the
    // printed text.
    bool Resolve(const Core::DevicePtr& device, const std::string& operation, Pairs& pairs, std::string& printed)
    {
        // A new printer for each call keeps earlier output out of the result. The command error
        // flag is not reset here, so a test that goes on after a failure calls ResetCommandFlags
        // itself.
        FacadeTest::CapturedPrinter output;
        ParameterList list = ToList(pairs);
        const bool result = CMFacade(output.printer).AnswerParameterQuery(device, operation, list);
        // The caller's pairs are overwritten with the resolved list, so a test that runs again
        // must fill them anew.
        pairs = ToPairs(list);
        printed = output.Text();
        return result;
    }

    Node controller_, array_;
    std::vector<Node> drives_;
};

TEST_F(FacadeParameterQuery, OneQueryAtATimeOnOfferedOperations)
{
    std::string printed;
    Pairs two = {{"ATTR_NAME_RAID", "?"}, {"ATTR_NAME_STRIPE_SIZE", "?"}};
    // The query count comes first, even where the operation is not offered.
    EXPECT_FALSE(Resolve(controller_, kCreate, two, printed));
    EXPECT_EQ(printed, Error("Only one query can be issued at a time."));
    // A refused list keeps its entries as they were typed.
    EXPECT_EQ(two[0].second, "?");

    struct Case {
        const char* reason;
        // False means that Withhold is not called at all, so the operation is simply unknown to
        // the device. True with a null reason means it is withheld without saying why. Both must
        // end in the same general message.
        bool withStatus;
        const char* message;
    };
    const Case cases[] = {
        {"ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED", true,
         "This operation cannot be completed because the maximum number of logical drives supported on this "
         "controller has been reached."},
        {nullptr, true,
         "This operation is not supported with the current configuration. Use the \"show\" command on devices to "
         "show additional details about the configuration."},
        {nullptr, false,
         "This operation is not supported with the current configuration. Use the \"show\" command on devices to "
         "show additional details about the configuration."},
    };
    for (const Case& c : cases) {
        // Without the reset, the flag left by the previous failure would satisfy the last check of
        // this round by itself.
        ResetCommandFlags();
        // Each case gets its own array, so that an operation withheld in one round does not carry
        // over to the next.
        const Node other = Add(controller_, "ATTR_VALUE_TYPE_ARRAY", {});
        if (c.withStatus)
            other->Withhold(kCreate, c.reason);
        // There is no "?" in this list, so the query count cannot be what refuses it.
        Pairs pairs = {{"ATTR_NAME_RAID", "5"}};
        EXPECT_FALSE(Resolve(other, kCreate, pairs, printed));
        EXPECT_EQ(printed, Error(c.message));
        EXPECT_FALSE(IsCommandErrorFree());
    }
}

TEST_F(FacadeParameterQuery, ScopesOpenWithEachAcceptedValue)
{
    std::string printed;
    // The strip sizes under RAID 5, with the full stripes of its four drives.
    Pairs pairs = {{"ATTR_NAME_RAID", "5"}, {"ATTR_NAME_STRIPE_SIZE", "?"}};
    EXPECT_TRUE(Resolve(array_, kCreate, pairs, printed));
    // The typed "5" is replaced by the full value name, while the answered query keeps its "?".
    EXPECT_EQ(pairs, (Pairs{{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"}, {"ATTR_NAME_STRIPE_SIZE", "?"}}));
    EXPECT_EQ(printed, std::string(kStripOptions) + "\n");

    // Before a RAID level is chosen there are no strip sizes to offer.
    pairs = {{"ATTR_NAME_STRIPE_SIZE", "?"}, {"ATTR_NAME_RAID", "5"}};
    EXPECT_TRUE(Resolve(array_, kCreate, pairs, printed));
    EXPECT_EQ(printed, "\n   There are no options currently available.\n\n");

    // Two values deep, the top level is out of reach.
    pairs = {{"ATTR_NAME_RAID", "5"},
             {"ATTR_NAME_STRIPE_SIZE", "128"},
             {"ATTR_NAME_USEABLE_BLOCKS", "100"},
             {"ATTR_NAME_PARITY_INITIALIZATION_METHOD", "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID"}};
    EXPECT_TRUE(Resolve(array_, kCreate, pairs, printed));
    // Typed units become blocks: 128 KiB are 256 blocks and 100 MB are 204800. The capability does
    // not offer the RAPID value anywhere, so the true result and the empty output show that the
    // entry was passed over, not accepted.
    EXPECT_EQ(pairs,
              (Pairs{{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"},
                     {"ATTR_NAME_STRIPE_SIZE", "256"},
                     {"ATTR_NAME_USEABLE_BLOCKS", "204800"},
                     {"ATTR_NAME_PARITY_INITIALIZATION_METHOD", "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID"}}));
    EXPECT_EQ(printed, "");

    // A word the capability does not offer there is refused with the list,
    // and the resolution fails.
    pairs = {{"ATTR_NAME_PARITY_INITIALIZATION_METHOD", "slow"}, {"ATTR_NAME_RAID", "5"}};
    EXPECT_FALSE(Resolve(array_, kCreate, pairs, printed));
    // Here the options are part of the message itself, so they are wrapped and indented with it.
    // Its closing newline is the case for which Error strips the trailing blanks.
    EXPECT_EQ(printed, Error("Invalid parameters. parityinitializationmethod \n"
                             "\nAvailable options are:\n   default\n"));
    // Resolution stopped at the refused entry, so the RAID level after it was never translated.
    EXPECT_EQ(pairs[1].second, "5");
}

TEST_F(FacadeParameterQuery, SizesMapToTheExactLimits)
{
    struct Case {
        const char* typed;
        const char* blocks;
    };
    // "max" and "default" both give the upper limit, although the capability marks no default
    // size. "2" is the rounded minimum that the options show, and it must give the exact 3072
    // blocks, not 2 * 2048 = 4096. "100" lies between the limits and is simply multiplied by 2048.
    for (const Case& c : {Case{"max", "8388608"}, Case{"default", "8388608"}, Case{"min", "3072"}, Case{"2", "3072"},
                          Case{"4096", "8388608"}, Case{"100", "204800"}}) {
        std::string printed;
        Pairs pairs = {{"ATTR_NAME_RAID", "5"}, {"ATTR_NAME_USEABLE_BLOCKS", c.typed}};
        EXPECT_TRUE(Resolve(array_, kCreate, pairs, printed)) << c.typed;
        EXPECT_EQ(pairs[1].second, c.blocks) << c.typed;
        EXPECT_EQ(printed, "");
    }
    std::string printed;
    Pairs pairs = {{"ATTR_NAME_RAID", "5"}, {"ATTR_NAME_USEABLE_BLOCKS", "?"}};
    EXPECT_TRUE(Resolve(array_, kCreate, pairs, printed));
    EXPECT_EQ(printed, std::string(kSizeOptions) + "\n");

    // 2 TiB do not fit: "maxmbr" is refused with the limits.
    for (const char* refused : {"maxmbr", "1", "5000"}) {
        // Each refusal sets the error flag, so it is cleared before the next. "1" is 2048 blocks
        // and falls below the minimum of 3072; "5000" is 10240000 blocks and exceeds 8388608.
        ResetCommandFlags();
        pairs = {{"ATTR_NAME_RAID", "5"}, {"ATTR_NAME_USEABLE_BLOCKS", refused}};
        EXPECT_FALSE(Resolve(array_, kCreate, pairs, printed));
        EXPECT_EQ(printed,
                  Error("\"size=" + std::string(refused) + "\" is not a valid option for array A", kSizeOptions));
        // The refused text stays in the list as typed, not converted to blocks.
        EXPECT_EQ(pairs[1].second, refused);
    }
}

TEST_F(FacadeParameterQuery, StripSizesMustBeKnownSizes)
{
    std::string printed;
    // "7" is offered as blocks but is no strip size in KiB.
    Pairs pairs = {{"ATTR_NAME_RAID", "5"}, {"ATTR_NAME_STRIPE_SIZE", "7"}};
    EXPECT_FALSE(Resolve(array_, kCreate, pairs, printed));
    // The list still shows this entry as "3 kb / 10 kb", so being listed does not make a size
    // acceptable.
    EXPECT_EQ(printed, Error("\"stripsize=7\" is not a valid option for array A", kStripOptions));

    ResetCommandFlags();
    // RAID 1 has no strip sizes below it, so there is nothing to translate "default" into. The
    // word stays in the list and the resolution still succeeds.
    pairs = {{"ATTR_NAME_RAID", "1"}, {"ATTR_NAME_STRIPE_SIZE", "default"}};
    EXPECT_TRUE(Resolve(array_, kCreate, pairs, printed));
    EXPECT_EQ(pairs, (Pairs{{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"}, {"ATTR_NAME_STRIPE_SIZE", "default"}}));
    EXPECT_EQ(printed, "");
}

TEST_F(FacadeParameterQuery, CacheRatios)
{
    const char* operation = "OPERATION_WRITE_SET_CACHE_RATIO";
    // The value is the read share alone, open from 0 to 100 in steps of 5; the write share is what
    // remains to 100.
    controller_->Offer(operation, "ATTR_NAME_CACHE_RATIO_READ_PERCENT open ATTR_NAME_MINIMUM_VALUE=0 "
                                  "ATTR_NAME_MAXIMUM_VALUE=100 ATTR_NAME_CACHE_RATIO_INCREMENT=5\n"
                                  "  0\n"
                                  "  25 default\n");
    // The current ratio comes from this attribute of the controller, not from a mark in the
    // capability.
    controller_->Set("ATTR_NAME_CACHE_RATIO", "ATTR_VALUE_CACHE_RATIO_10_90");
    // The list shows both limits and the current value, with dots for the steps between them. The
    // 25 marked as default gets no line of its own.
    const std::string marked = "\nAvailable options are:\n   0% read / 100% write\n   .\n   .\n"
                               "   10% read / 90% write (current value)\n   .\n   .\n   100% read / 0% write\n\n"
                               "   Values must be in increments of 5%\n";
    struct Case {
        const char* typed;
        bool result;
        const char* value;
        std::string printed;
    };
    // The limits come back as written in the capability, "0" and "100", while 25 comes back with
    // six decimals, whether typed or taken from "default". "25.0/75" and "50" do not have the
    // accepted form and get the short error. "30/60" has the form but adds up to 90, so it is
    // refused with the options.
    const Case cases[] = {
        {"25/75", true, "25.000000", ""},
        {"0/100", true, "0", ""},
        {"100/0", true, "100", ""},
        {"max", true, "100", ""},
        {"default", true, "25.000000", ""},
        {"?", true, "?", marked + "\n"},
        {"25.0/75", false, "25.0/75", Error("Invalid cache ratio.")},
        {"50", false, "50", Error("Invalid cache ratio.")},
        {"30/60", false, "30/60", Error("\"cacheratio=30/60\" is not a valid option for Unknown Controller", marked)},
    };
    for (const Case& c : cases) {
        ResetCommandFlags();
        std::string printed;
        Pairs pairs = {{"ATTR_NAME_CACHE_RATIO_READ_PERCENT", c.typed}};
        EXPECT_EQ(Resolve(controller_, operation, pairs, printed), c.result) << c.typed;
        EXPECT_EQ(pairs[0].second, c.value) << c.typed;
        EXPECT_EQ(printed, c.printed) << c.typed;
    }
}

TEST_F(FacadeParameterQuery, AdvancedParametersLiveUnderTheCustomProfile)
{
    const char* operation = "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS";
    // The sort and queue settings are nested below the custom profile value, not at the top level.
    controller_->Offer(operation, "ATTR_NAME_PERFORMANCE_PROFILE\n"
                                  "  ATTR_VALUE_PERFORMANCE_PROFILE_DEFAULT\n"
                                  "  ATTR_VALUE_PERFORMANCE_PROFILE_CUSTOM\n"
                                  "    ATTR_NAME_ELEVATOR_SORT\n"
                                  "      ATTR_VALUE_ELEVATOR_SORT_ENABLED\n"
                                  "      ATTR_VALUE_ELEVATOR_SORT_DISABLED current\n"
                                  "    ATTR_NAME_QUEUE_DEPTH\n"
                                  "      ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC\n");
    std::string printed;
    // The list never names the profile, yet both settings are found below it, and no profile entry
    // is added to the result.
    Pairs pairs = {{"ATTR_NAME_ELEVATOR_SORT", "enable"}, {"ATTR_NAME_QUEUE_DEPTH", "automatic"}};
    EXPECT_TRUE(Resolve(controller_, operation, pairs, printed));
    EXPECT_EQ(pairs, (Pairs{{"ATTR_NAME_ELEVATOR_SORT", "ATTR_VALUE_ELEVATOR_SORT_ENABLED"},
                            {"ATTR_NAME_QUEUE_DEPTH", "ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC"}}));
    EXPECT_EQ(printed, "");

    // An error printed before the call stops every entry.
    SetCommandErrorFlag();
    pairs = {{"ATTR_NAME_ELEVATOR_SORT", "sideways"}};
    // "sideways" is not an offered value, so the true result with no output shows that the entry
    // was not looked at.
    EXPECT_TRUE(Resolve(controller_, operation, pairs, printed));
    EXPECT_EQ(pairs[0].second, "sideways");
    EXPECT_EQ(printed, "");
}

TEST_F(FacadeParameterQuery, HealDrivesAreNamed)
{
    const char* operation = "OPERATION_WRITE_HEAL_ARRAY";
    // The capability offers drives by unique ID, while the printed options name them by port, box
    // and bay.
    array_->Offer(operation, "ATTR_NAME_UNIQUE_ID\n  PD5\n  PD6\n");
    const std::string offered = "\nAvailable options are:\n   physicaldrive 1I:1:5\n   physicaldrive 1I:1:6";
    struct Case {
        const char* typed;
        const char* value;
        std::string printed;
    };
    // PD7 exists but is not offered, so the error can name its location. "nodrive" matches no
    // drive and gets the syntax error instead.
    const Case cases[] = {
        {"PD5", "PD5", ""},
        // For a heal "?" is no query of its own: the drives are listed.
        {"?", "?", offered + "\n"},
        {"PD7", "PD7", Error("Invalid drive(s) specified: 1I:1:7" + offered)},
        {"nodrive", "nodrive", Error("Syntax Error." + offered)},
    };
    for (const Case& c : cases) {
        ResetCommandFlags();
        std::string printed;
        Pairs pairs = {{"ATTR_NAME_UNIQUE_ID", c.typed}};
        // Resolution answers true even for refused drives, unlike the other parameters. In this
        // test only the printed text tells the cases apart.
        EXPECT_TRUE(Resolve(array_, operation, pairs, printed)) << c.typed;
        EXPECT_EQ(pairs[0].second, c.value);
        EXPECT_EQ(printed, c.printed) << c.typed;
    }
}

TEST_F(FacadeParameterQuery, ErasePatternsPrintPlainLines)
{
    const char* operation = "OPERATION_WRITE_ERASE_DRIVE";
    drives_[0]->Offer(operation, "ATTR_NAME_ERASE_PATTERN\n  ATTR_VALUE_ERASE_PATTERN_2 default\n");
    // The wording is taken from the display texts in lower case, so the test follows a change of
    // those texts.
    const std::string options =
        "\nAvailable options are:\n   " +
        Common::ToLower(GetAttributeValueText("ATTR_NAME_ERASE_PATTERN", "ATTR_VALUE_ERASE_PATTERN_2", "")) +
        " (default value)\n";
    std::string printed;
    Pairs pairs = {{"ATTR_NAME_ERASE_PATTERN", "?"}};
    EXPECT_TRUE(Resolve(drives_[0], operation, pairs, printed));
    // A query puts a blank between the location and the options; the refusal further down does
    // not.
    EXPECT_EQ(printed, "physicaldrive 1I:1:1 " + options + "\n");

    pairs = {{"ATTR_NAME_ERASE_PATTERN", "zero"}};
    // "zero" is accepted as a typed word for the one pattern on offer and replaced by its value
    // name.
    EXPECT_TRUE(Resolve(drives_[0], operation, pairs, printed));
    EXPECT_EQ(pairs[0].second, "ATTR_VALUE_ERASE_PATTERN_2");

    // Refused without "Error: ", yet the command has failed.
    pairs = {{"ATTR_NAME_ERASE_PATTERN", "crypto"}};
    EXPECT_FALSE(Resolve(drives_[0], operation, pairs, printed));
    EXPECT_EQ(printed, "\"erasepattern=crypto\" is not a valid option for physicaldrive 1I:1:1" + options + "\n");
    // The printed text lacks the usual prefix, so the flag is checked separately.
    EXPECT_FALSE(IsCommandErrorFree());
}

} // namespace
} // namespace VWDCML_PRIVATE
