#include "app/cli/help/HelpCommand.h"

#include "app/cli/facade/CMFacade.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/grammar/CommandGrammar.h"
#include "app/cli/help/CHelpSearch.h"

#include <array>

namespace VWDCML_PRIVATE {

namespace {

const char kShowIntro[] = "The show command outputs information about a device or a list of devices.\n";
const char kModifyIntro[] = "The modify command changes the existing configuration. Where allowed, the '?' keyword "
                            "queries the current capabilities. Only one query can be issued at a time.\n";
const char kNoMatch[] =
    "No help content matches the search criteria. Please check spelling or try a different keyword.\n";
const char kNoCommonality[] = "   No help content matches the search criteria. Results are based on\n"
                              "   commonality sets and it appears there is no commonality between\n"
                              "   the specified keywords. Please check spelling, try different\n"
                              "   KEYwords, or use fewer keywords in order to broaden your search.\n";

struct HelpTopic {
    const char* word;
    const char* keywords;
};

// Each text selects the topic's rows; a leading blank limits the topic to
// rows whose keywords begin with one.
const std::array<HelpTopic, 10> kTopics = {{
    {"create", " logical drive logicaldrive logicaldrives ld volume disk ldcache max boot create array size type "
               "drives raid stripsize stripesize sectors arrayaccelerator caching drivetype parity paritygroup "
               "parallelscsi numberparitygroup parityinitializationmethod rapid ssdorrinpath "
               "ssdoverprovisioningoptimization opo plaintextvolume writepolicy "},
    {"show", " show display print "},
    {"modify", "modify"},
    {"delete", " controller controllers \"array controller\" ctrl  logical drive logicaldrive logicaldrives ld volume "
               "disk ldcache kill delete remove array take off disconnect clear configuration "},
    {"rescan", " controller controllers \"array controller\" ctrl rescan system refresh "},
    {"add", "add"},
    {"target", "set implicit target "},
    {"shorthand", "shorthand short hand abbreviations shortcut abbreviation "},
    {"remove", "remove"},
    {"diag", " controller controllers \"array controller\" ctrl  diag "},
}};

const char* const kOverview[] = {
    "",
    "CLI Syntax",
    "   A typical ARVOCLI command line consists of three parts: a target device, ",
    "   a command, and a parameter with values if necessary. Angle brackets ",
    "   denote a required variable and plain brackets denote an optional ",
    "   variable. The structure of a command line is:",
    "",
    "      <target> <command> [parameter=value]",
    "",
    "   <target> is of format:",
    "      [controller all|slot=#|serialnumber=#]",
    "      [array all|<id>]",
    "      [physicaldrive all|allunassigned|[#:]#:#|[#:]#:#-[#:]#:#]",
    "      [ssdphysicaldrive all|allunassigned|[#:]#:#|[#:]#:#-[#:]#:#]",
    "      [logicaldrive all|#]",
    "      [enclosure all|#:#|serialnumber=#]",
    "      [ssdinfo]",
    "      Note 1: The #:#:# syntax is only needed for systems that",
    "              specify port:box:bay. Other physical drive targeting",
    "              schemes are box:bay and port:id.",
    "",
    "   Example targets:",
    "      controller slot=5",
    "      controller serialnumber=P21DA2322S",
    "      controller slot=7 array A",
    "      controller slot=5 logicaldrive 5",
    "      controller slot=5 physicaldrive 1:5",
    "      controller slot=5 physicaldrive 1E:2:3",
    "      controller slot=5 ssdphysicaldrive all",
    "      controller slot=5 enclosure 4E:1 show",
    "",
    "For detailed command information type any of the following: ",
    "   help add",
    "   help create",
    "   help delete",
    "   help diag",
    "   help flash",
    "   help heal",
    "   help modify",
    "   help remove",
    "   help shorthand",
    "   help show",
    "   help target",
    "   help rescan",
    "   help version",
    "",
    "Encryption related commands:",
    "   help ctrlpasswdstate",
    "   help clearencryptionconfig",
    "   help encode",
    "   help encrypt",
    "   help enableencryption",
    "   help encryption",
    "   help eula",
    "   help fwlock",
    "   help import",
    "   help instantsecureerase",
    "   help localkeymanagermode",
    "   help login",
    "   help logout",
    "   help recoverpassword",
    "   help rekey",
    "   help remotekey",
    "   help removectrlpasswd",
    "   help rescankeys",
    "   help setmasterkeycache",
    "   help setctrlpasswd",
    "   help setpasswd",
    "   help setrecoveryparams",
    "   help unlockvolumes",
    "",
    "Help also accepts commonly used CLI parameters and ARVO keywords. Adding",
    "additional keywords will further filter the help output. Examples: ",
    "   help migrate",
    "   help expand",
    "   help extend",
    "   help <keyword> <keyword> ... <keyword>",
    "",
};

std::string TopicIntro(const std::string& topic)
{
    if (topic == "show")
        return kShowIntro;
    if (topic == "modify")
        return kModifyIntro;
    return " ";
}

void PrintTopic(const std::string& topic, const std::string& keywords, const CLIPrinter& printer)
{
    // Every topic text matches at least one row, so found is not asked.
    const CHelpSearch search(keywords, TopicIntro(topic));
    printer.Print("\n" + search.GetDocumentation());
    printer.PrintLine("\n" + search.GetExamples(false));
}

void PrintKeywordSearch(const std::string& searchText, std::size_t wordCount, const CLIPrinter& printer, bool mixedMode)
{
    const CHelpSearch search(searchText, "");
    printer.PrintLine();
    if (!search.Found()) {
        printer.PrintError(wordCount <= 2 ? kNoMatch : kNoCommonality);
        return;
    }
    printer.PrintLine(search.GetDocumentation());
    printer.PrintLine(search.GetExamples(mixedMode));
}

} // namespace

void PrintCliSyntax(const CLIPrinter& printer)
{
    for (const char* line : kOverview)
        printer.PrintLine(line);
}

Common::map<std::string, std::string> BuildHelpTopics()
{
    Common::map<std::string, std::string> topics;
    for (const HelpTopic& topic : kTopics)
        topics[topic.word] = topic.keywords;
    return topics;
}

bool SupportsHbaMixedMode(Core::DevicePtr firstTargetDevice)
{
    if (!firstTargetDevice)
        return false;
    Core::DevicePtr controller = firstTargetDevice;
    if (!CMFacade::IsDeviceOfType(controller, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        controller = FindNamedControllerAncestor(controller);
    return controller && controller->HasAttributeWithValue("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED",
                                                           "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE");
}

void RunHelpCommand(const std::string& helpLine, const CLIPrinter& printer,
                    const std::function<Core::DevicePtr()>& firstImplicitTargetDevice)
{
    const std::vector<std::string> words = SplitCommandLine(helpLine, false, ' ');
    if (words.size() < 2) {
        PrintCliSyntax(printer);
        return;
    }
    Common::map<std::string, std::string> topics = BuildHelpTopics();
    if (words.size() == 2) {
        const auto topic = topics.Find(words[1]);
        if (topic != topics.End()) {
            PrintTopic(topic->first, topic->second, printer);
            return;
        }
    }
    const std::size_t firstBlank = helpLine.find(' ');
    const std::string searchText = firstBlank == std::string::npos ? std::string() : helpLine.substr(firstBlank + 1);
    if (searchText.empty()) {
        PrintCliSyntax(printer);
        return;
    }
    const bool mixedMode = firstImplicitTargetDevice && SupportsHbaMixedMode(firstImplicitTargetDevice());
    PrintKeywordSearch(searchText, words.size(), printer, mixedMode);
}

} // namespace VWDCML_PRIVATE
