/*
 * Turns a list of arguments into flags set and texts stored in a program's own variables, as its
 * tables direct. ParseArguments walks the list once and takes each dashed name as a command, a
 * flag or a value option, while the commands it meets fill a required and an allowed set. The
 * options seen are held against both sets only after the walk. The names collected on the way stay
 * in the parser for GetCommandNames until the next parse clears them.
 */
#include "programs/arvo/OptionParser.h"

namespace ArvoHost {

namespace {

void InsertAll(const char* list, Common::set<std::string>& into)
{
    // An empty list must stop here: splitting "" gives one empty piece, which would put an option
    // named "" into the set.
    if (list == nullptr || *list == '\0')
        return;
    for (const std::string& name : SplitOptionList(list, "|"))
        into.Insert(name);
}

// The first entry of exactly that name.
template <class Entry>
bool FindByName(std::span<const Entry> table, const std::string& name, std::size_t& index)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (name == table[i].name) {
            index = i;
            return true;
        }
    }
    // The index stays as it was when nothing matches, so callers use it only after true.
    return false;
}

} // namespace

std::vector<std::string> SplitOptionList(const std::string& text, const std::string& delimiter)
{
    std::vector<std::string> pieces;
    // An empty delimiter is found at every position without moving the start on, so the loop below
    // would never end.
    if (delimiter.empty())
        return {text};
    std::size_t start = 0;
    // For "a||b" the delimiter is found at 1 and 2, giving "a" and "", and the rest after the loop
    // gives "b".
    for (std::size_t at = text.find(delimiter); at != std::string::npos; at = text.find(delimiter, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

OptionParser::OptionParser(std::span<const CommandRow> commands, std::span<const FlagOption> flags,
                           std::span<const ValueOption> values)
    : commands_(commands), flags_(flags), values_(values)
{
}

bool OptionParser::FindCommandRow(const std::string& name, std::size_t& row) const
{
    return FindByName(commands_, name, row);
}

bool OptionParser::FindValueOption(const std::string& name, std::size_t& entry) const
{
    return FindByName(values_, name, entry);
}

bool OptionParser::FindFlagOption(const std::string& name, std::size_t& entry) const
{
    return FindByName(flags_, name, entry);
}

bool OptionParser::IsKnownName(const std::string& name) const
{
    std::size_t index = 0;
    return FindCommandRow(name, index) || FindFlagOption(name, index) || FindValueOption(name, index);
}

void OptionParser::RegisterCommandOptions(const std::string& name, std::size_t row,
                                          Common::set<std::string>& required, Common::set<std::string>& allowed)
{
    commandNames_.push_back(name);
    commandsSeen_.Insert(Common::map<std::string, std::size_t>::value_type(name, row));
    InsertAll(commands_[row].required, required);
    // Required options are allowed as well, so a row need not name them twice.
    InsertAll(commands_[row].required, allowed);
    InsertAll(commands_[row].allowed, allowed);
}

bool OptionParser::TakeCommand(const std::string& name, std::size_t row, Common::set<std::string>& required,
                               Common::set<std::string>& allowed)
{
    // Each command once, and only after commands that name it as compatible.
    if (commandsSeen_.Contains(name))
        return false;
    // Every command seen so far must accept the new one, not just the last; the first command
    // meets an empty loop and always passes.
    for (const auto& seen : commandsSeen_) {
        const char* compatible = commands_[seen.second].compatible;
        if (compatible == nullptr || std::string(compatible).find(name) == std::string::npos)
            return false;
    }
    RegisterCommandOptions(name, row, required, allowed);
    return true;
}

bool OptionParser::ParseArguments(const std::vector<std::string>& arguments)
{
    commandNames_.clear();
    commandsSeen_.Clear();
    optionsSeen_.Clear();
    Common::set<std::string> required;
    Common::set<std::string> allowed;
    const ValueOption* pending = nullptr;

    for (const std::string& argument : arguments) {
        // An empty argument counts as undashed: it can be a value but is refused where a name is
        // expected.
        const bool dashed = !argument.empty() && argument[0] == '-';
        const std::string name = dashed ? argument.substr(1) : std::string();
        if (pending != nullptr) {
            // The value is stored before it is checked, as callers may rely on.
            pending->target = argument;
            // A known name here means that the value was left out. Other dashed text, such as "-5"
            // when no table has the name "5", is a proper value.
            if (dashed && IsKnownName(name))
                return false;
            optionsSeen_.Insert(pending->name);
            pending = nullptr;
            continue;
        }
        if (!dashed)
            return false;
        std::size_t index = 0;
        // Commands are looked up first, then flags, then value options, so a name found in two
        // tables is taken from the earlier one.
        if (FindCommandRow(name, index)) {
            if (!TakeCommand(name, index, required, allowed))
                return false;
        } else if (FindFlagOption(name, index)) {
            optionsSeen_.Insert(name);
            flags_[index].target = true;
        } else if (FindValueOption(name, index)) {
            pending = &values_[index];
        } else {
            return false;
        }
    }
    // The last argument was a value option with nothing after it.
    if (pending != nullptr)
        return false;

    std::size_t defaultRow = 0;
    // Options without a command fall under the "" row. If the tables have no such row, the allowed
    // set stays empty and the check below refuses them. An empty command line registers nothing
    // and passes.
    if (commandNames_.empty() && !optionsSeen_.IsEmpty() && FindCommandRow("", defaultRow))
        RegisterCommandOptions("", defaultRow, required, allowed);
    // Checking after the walk lets options stand before or after their command, and lets one
    // command allow an option that another does not name.
    for (const auto& name : required) {
        if (!optionsSeen_.Contains(name.first))
            return false;
    }
    for (const auto& name : optionsSeen_) {
        if (!allowed.Contains(name.first))
            return false;
    }
    return true;
}

void OptionParser::GetCommandNames(std::vector<std::string>& names, Common::set<std::string>& options) const
{
    // The names replace what the caller's vector held, while the options join what its set already
    // has.
    names = commandNames_;
    for (const auto& name : optionsSeen_)
        options.Insert(name.first);
}

} // namespace ArvoHost
