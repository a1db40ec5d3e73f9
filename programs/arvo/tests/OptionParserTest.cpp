// The parser over the desktop program's tables, and over tables with
// several commands.
#include "programs/arvo/DesktopHost.h"
#include "programs/arvo/OptionParser.h"

#include <gtest/gtest.h>

namespace {

using ArvoHost::CommandRow;
using ArvoHost::DesktopOptions;
using ArvoHost::FlagOption;
using ArvoHost::OptionParser;
using ArvoHost::ValueOption;

TEST(OptionParser, DesktopCommandLines)
{
    struct Case {
        std::vector<std::string> arguments;
        bool valid;
        std::string lang;
        bool nosession = false;
        bool nobrowser = false;
    } cases[] = {
        {{}, true, ""},
        {{"-lang", "de"}, true, "de"},
        {{"-lang"}, false, ""},
        // A known name is no value; the value is stored before the check.
        {{"-lang", "-nosession"}, false, "-nosession"},
        {{"-lang", "-x"}, true, "-x"},
        {{"-lang", ""}, true, ""},
        {{"-base", "/srv/web", "-server"}, false, ""},
        {{"lang", "de"}, false, ""},
        {{""}, false, ""},
        {{"-"}, true, ""},
        {{"-", "-"}, false, ""},
        {{"-nosession", "-nosession"}, true, "", true},
        {{"-LANG", "en"}, false, ""},
        {{"-nobrowser", "-lang", "ja"}, true, "ja", false, true},
        // Only "-" starts an option: "/lang" is no name.
        {{"/lang", "de"}, false, ""},
        {{"-server", "host:8080", "-base", "/srv/web", "-updatesfile", "u", "-vlogfile", "v"}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        DesktopOptions options;
        EXPECT_EQ(ArvoHost::ParseDesktopArguments(c.arguments, options), c.valid);
        EXPECT_EQ(options.lang, c.lang);
        EXPECT_EQ(options.nosession, c.nosession);
        EXPECT_EQ(options.nobrowser, c.nobrowser);
    }
}

TEST(OptionParser, OfflineIsKnownButAllowedByNoCommand)
{
    DesktopOptions options;
    EXPECT_FALSE(ArvoHost::ParseDesktopArguments({"-offline"}, options));
    EXPECT_TRUE(options.offline);
}

class CommandTables : public testing::Test {
protected:
    bool verbose = false;
    std::string target;
    const CommandRow commands_[4] = {
        {"", "", "verbose", ""},
        {"copy", "target", "verbose", "verify|list"},
        {"verify", "", "", ""},
        {"list", "", "", "copy"},
    };
    const FlagOption flags_[1] = {{"verbose", verbose}};
    const ValueOption values_[1] = {{"target", target}};
    OptionParser parser_{commands_, flags_, values_};

    std::vector<std::string> Commands()
    {
        std::vector<std::string> names;
        Common::set<std::string> options;
        parser_.GetCommandNames(names, options);
        return names;
    }
};

TEST_F(CommandTables, CommandsFollowOnlyCompatibleOnes)
{
    EXPECT_TRUE(parser_.ParseArguments({"-copy", "-target", "t", "-verify"}));
    EXPECT_EQ(Commands(), (std::vector<std::string>{"copy", "verify"}));
    // verify's compatible text is empty: nothing may follow it.
    EXPECT_FALSE(parser_.ParseArguments({"-verify", "-copy", "-target", "t"}));
    // copy allows list, but list must also be in every earlier command's text.
    EXPECT_TRUE(parser_.ParseArguments({"-list", "-copy", "-target", "t"}));
    EXPECT_FALSE(parser_.ParseArguments({"-copy", "-target", "t", "-list", "-verify"}));
    EXPECT_FALSE(parser_.ParseArguments({"-copy", "-copy", "-target", "t"}));
}

TEST_F(CommandTables, RequiredAndAllowedOptions)
{
    EXPECT_FALSE(parser_.ParseArguments({"-copy"}));             // target is required
    EXPECT_TRUE(parser_.ParseArguments({"-copy", "-target", "t", "-verbose"}));
    EXPECT_FALSE(parser_.ParseArguments({"-verify", "-verbose"}));  // verify allows nothing
    // Without a command the default row gives the rules, and is registered.
    EXPECT_TRUE(parser_.ParseArguments({"-verbose"}));
    EXPECT_EQ(Commands(), (std::vector<std::string>{""}));
    EXPECT_FALSE(parser_.ParseArguments({"-target", "t"}));
    // No command and no option: nothing registered.
    EXPECT_TRUE(parser_.ParseArguments({}));
    EXPECT_TRUE(Commands().empty());
}

TEST(SplitOptionList, KeepsEmptyPieces)
{
    using List = std::vector<std::string>;
    EXPECT_EQ(ArvoHost::SplitOptionList("a||b", "|"), (List{"a", "", "b"}));
    EXPECT_EQ(ArvoHost::SplitOptionList("", "|"), (List{""}));
    EXPECT_EQ(ArvoHost::SplitOptionList("a|", "|"), (List{"a", ""}));
    EXPECT_EQ(ArvoHost::SplitOptionList("lang|base", "|"), (List{"lang", "base"}));
}

} // namespace
