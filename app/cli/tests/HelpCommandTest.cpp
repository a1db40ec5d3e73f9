// The help command as the console prints it: the syntax overview, topic
// answers with their intros, keyword searches, the no-match errors and the
// mixed-mode examples that follow the implicit target's controller.
#include "app/cli/help/HelpCommand.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/tests/FacadeTestTree.h"

#include <gtest/gtest.h>

#include <string>

namespace VWDCML_PRIVATE {
namespace {

using FacadeTest::CapturedPrinter;

// The raw string starts with the line break right after its opening parenthesis, so the expected
// text begins with a blank line. It is compared whole: the blanks at the ends of some lines, as
// after "a target device,", and the empty line at the end are part of the match, and an editor
// that strips trailing blanks would break the test.
const char kOverview[] = R"(
CLI Syntax
   A typical ARVOCLI command line consists of three parts: a target device, 
   a command, and a parameter with values if necessary. Angle brackets 
   denote a required variable and plain brackets denote an optional 
   variable. The structure of a command line is:

      <target> <command> [parameter=value]

   <target> is of format:
      [controller all|slot=#|serialnumber=#]
      [array all|<id>]
      [physicaldrive all|allunassigned|[#:]#:#|[#:]#:#-[#:]#:#]
      [ssdphysicaldrive all|allunassigned|[#:]#:#|[#:]#:#-[#:]#:#]
      [logicaldrive all|#]
      [enclosure all|#:#|serialnumber=#]
      [ssdinfo]
      Note 1: The #:#:# syntax is only needed for systems that
              specify port:box:bay. Other physical drive targeting
              schemes are box:bay and port:id.

   Example targets:
      controller slot=5
      controller serialnumber=P21DA2322S
      controller slot=7 array A
      controller slot=5 logicaldrive 5
      controller slot=5 physicaldrive 1:5
      controller slot=5 physicaldrive 1E:2:3
      controller slot=5 ssdphysicaldrive all
      controller slot=5 enclosure 4E:1 show

For detailed command information type any of the following: 
   help add
   help create
   help delete
   help diag
   help flash
   help heal
   help modify
   help remove
   help shorthand
   help show
   help target
   help rescan
   help version

Encryption related commands:
   help ctrlpasswdstate
   help clearencryptionconfig
   help encode
   help encrypt
   help enableencryption
   help encryption
   help eula
   help fwlock
   help import
   help instantsecureerase
   help localkeymanagermode
   help login
   help logout
   help recoverpassword
   help rekey
   help remotekey
   help removectrlpasswd
   help rescankeys
   help setmasterkeycache
   help setctrlpasswd
   help setpasswd
   help setrecoveryparams
   help unlockvolumes

Help also accepts commonly used CLI parameters and ARVO keywords. Adding
additional keywords will further filter the help output. Examples: 
   help migrate
   help expand
   help extend
   help <keyword> <keyword> ... <keyword>

)";

// Runs the help command in process on a device tree that each test may fill with controllers;
// tests that add none search the help text alone.
class HelpCommand : public FacadeTest::TreeTest {
protected:
    // Each call prints into a printer of its own, so the result holds that call's text only. No
    // command flags are reset here; a test that checks the error flag after a second search resets
    // it in between.
    std::string Help(const std::string& line, Core::DevicePtr implicitTarget = {})
    {
        CapturedPrinter out;
        // The target is handed over as a callable that captures the parameter by reference, so it
        // may be used only until this call returns. The default null pointer means that there is
        // no implicit target.
        RunHelpCommand(line, out.printer, [&] { return implicitTarget; });
        return out.Text();
    }

    static bool StartsWith(const std::string& text, const std::string& start)
    {
        // compare cuts the range at the end of the text, so a text shorter than the start gives
        // false instead of an exception: "ab" against "abc" compares unequal.
        return text.compare(0, start.size(), start) == 0;
    }

    std::size_t Count(const std::string& text, const std::string& piece)
    {
        std::size_t count = 0;
        // The search goes on one character after the last match, so overlapping matches count too:
        // "aa" is found twice in "aaa".
        for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
            ++count;
        return count;
    }
};

TEST_F(HelpCommand, OneWordOrNothingAfterTheBlankPrintsTheOverview)
{
    EXPECT_EQ(Help("help"), kOverview);
    EXPECT_EQ(Help("orrinhelp"), kOverview);
    // A trailing blank with nothing behind it still counts as one word, and the word itself need
    // not be "help".
    EXPECT_EQ(Help("zaruroror "), kOverview);
    EXPECT_TRUE(IsCommandErrorFree());
}

TEST_F(HelpCommand, VersionIsAKeywordSearchWithTheStandardHeader)
{
    EXPECT_EQ(Help("help version"), "\n"
                                    "The following documentation pertains to your search:\n"
                                    "\n"
                                    "  version\n"
                                    "   Displays the current version of the application and other software layers\n"
                                    "   \n"
                                    "Examples:\n"
                                    "   version\n"
                                    "\n");
    EXPECT_TRUE(IsCommandErrorFree());
}

TEST_F(HelpCommand, ShorthandListsItsFortyPairsWithoutHeaderOrSyntaxLine)
{
    const std::string text = Help("help shorthand");
    EXPECT_TRUE(StartsWith(text, "\n   Shorthand symbols can be used wherever")) << text;
    EXPECT_NE(text.find("keystrokes.\n   \nExamples:\n   aa   = arrayaccelerator\n   au  = allunassigned\n"),
              std::string::npos);
    // Names are padded to line up, but only the last blank before the sign belongs to the piece,
    // so each pair counts once whatever its padding. The count covers the whole answer, so the
    // same piece in the introduction would change it too.
    EXPECT_EQ(Count(text, " = "), 40u);
    // The expected ending is 21 characters long, and the number must change with it. On an answer
    // shorter than that the subtraction wraps round and substr throws, which fails the test as
    // well.
    EXPECT_EQ(text.substr(text.size() - 21), "\n   x    = exit\n   \n\n");
}

TEST_F(HelpCommand, ShowAndModifyTopicsOpenWithTheirIntros)
{
    const std::string show = Help("help show");
    EXPECT_TRUE(StartsWith(show, "\nThe show command outputs information about a device or a list of devices.\n"
                                 "\n<target> show [config]"))
        << show;
    // The blank at the end is part of the piece, so a syntax line that stops right after "show"
    // would not be counted.
    EXPECT_EQ(Count(show, "<target> show "), 3u);
    EXPECT_EQ(show.find("tapedrive"), std::string::npos);

    const std::string modify = Help("help modify");
    EXPECT_TRUE(StartsWith(modify, "\nThe modify command changes the existing configuration. Where allowed, the '?'\n"
                                   "keyword queries the current capabilities. Only one query can be issued at a\n"
                                   "time.\n"
                                   "\n<target> modify [arrayaccelerator="))
        << modify;
    EXPECT_EQ(Count(modify, "<target> modify "), 50u);
    // This line is not among the 50 above, because there "modify" must follow the target directly.
    EXPECT_EQ(Count(modify, "<target> create modify "), 1u);
    // Never the mixed-mode examples, whatever the implicit target.
    EXPECT_EQ(modify.find("CN0:1:1"), std::string::npos);
}

TEST_F(HelpCommand, AddTopicStartsWithItsSyntaxLine)
{
    const std::string text = Help("help add");
    EXPECT_TRUE(StartsWith(text, "\n<target> add [drives=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...|allunassigned]\n"));
    // A further word makes it a keyword search with the standard header.
    EXPECT_EQ(Help("help add drives").substr(0, 56), "\nThe following documentation pertains to your search:\n\n<");
}

TEST_F(HelpCommand, SearchesThatFindNothingFailWithOneOrFourLines)
{
    EXPECT_EQ(Help("help xyz"), "\n"
                                "\n"
                                "Error: No help content matches the search criteria. Please check spelling or\n"
                                "       try a different keyword.\n"
                                "\n"
                                "\n");
    EXPECT_FALSE(IsCommandErrorFree());

    // Clears the error left by the first search, so that the last check proves the second search
    // failed by itself.
    ResetCommandFlags();
    // Two keywords get the longer message about commonality, where a single unknown word gets the
    // short one.
    EXPECT_EQ(Help("help xyz abc"), "\n"
                                    "\n"
                                    "Error:    No help content matches the search criteria. Results are based on\n"
                                    "          commonality sets and it appears there is no commonality between\n"
                                    "          the specified keywords. Please check spelling, try different\n"
                                    "          KEYwords, or use fewer keywords in order to broaden your search.\n"
                                    "\n"
                                    "\n");
    EXPECT_FALSE(IsCommandErrorFree());
}

TEST_F(HelpCommand, BootvolumeAddsMixedModeExamplesForAMixedModeImplicitTarget)
{
    const FacadeTest::Node mixed = AddController("MIXED");
    mixed->Set("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE");
    const FacadeTest::Node drive = Add(Add(mixed, "ATTR_VALUE_TYPE_ARRAY"), "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    const FacadeTest::Node plain = AddController("PLAIN");
    // Set to false rather than left out, so the zero count below depends on the attribute's value
    // and not on its mere presence.
    plain->Set("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_FALSE");

    const std::string lines = "   controller slot=1 ld 1 modify bootvolume=none\n"
                              "   controller slot=1 pd CN0:1:1 modify bootvolume=primary\n"
                              "   controller slot=1 pd cn0:1:1 modify bootvolume=none\n\n";
    // The implicit target below the controller finds it on the way up.
    EXPECT_EQ(Help("help bootvolume", drive).substr(Help("help bootvolume", drive).size() - lines.size()), lines);
    // The match is case-sensitive: of the three example lines only the one with "primary" has the
    // upper-case form, so one match means the examples were printed once.
    EXPECT_EQ(Count(Help("help bootvolume", mixed), "CN0:1:1"), 1u);
    EXPECT_EQ(Count(Help("help bootvolume", plain), "CN0:1:1"), 0u);
    // The mixed-mode controller is still in the tree here, so its presence alone must not bring
    // the examples; only the implicit target may.
    EXPECT_EQ(Count(Help("help bootvolume"), "CN0:1:1"), 0u);
    EXPECT_TRUE(IsCommandErrorFree());
}

} // namespace
} // namespace VWDCML_PRIVATE
