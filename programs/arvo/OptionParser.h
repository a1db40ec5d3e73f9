#pragma once
// A table-driven command-line parser: option names and command words
// written with a leading "-", values after value options. A program gives
// three tables (command rows, flag options, value options); the parser
// writes the results into the targets the tables name. Names compare
// exactly, byte by byte (case matters, no abbreviations).
#include "common/Map.h"
#include "common/Set.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace ArvoHost {

struct CommandRow {
    const char* name;        // "" is the default command
    const char* required;    // option names joined by "|"
    const char* allowed;     // option names joined by "|"
    const char* compatible;  // must contain each command that may follow
};

struct FlagOption {
    const char* name;
    bool& target;
};

struct ValueOption {
    const char* name;
    std::string& target;
};

class OptionParser {
public:
    OptionParser(std::span<const CommandRow> commands, std::span<const FlagOption> flags,
                 std::span<const ValueOption> values);

    // True for a valid command line (the program name excluded). Targets are
    // written as arguments are taken and never reset: on failure they keep
    // what was written up to the failing argument, a value option's text
    // even the argument it refused.
    bool ParseArguments(const std::vector<std::string>& arguments);

    // After a parse: the commands seen in order, and every option seen added
    // to `options`.
    void GetCommandNames(std::vector<std::string>& names, Common::set<std::string>& options) const;

    bool FindCommandRow(const std::string& name, std::size_t& row) const;
    bool FindValueOption(const std::string& name, std::size_t& entry) const;

private:
    bool FindFlagOption(const std::string& name, std::size_t& entry) const;
    bool IsKnownName(const std::string& name) const;
    void RegisterCommandOptions(const std::string& name, std::size_t row, Common::set<std::string>& required,
                                Common::set<std::string>& allowed);
    bool TakeCommand(const std::string& name, std::size_t row, Common::set<std::string>& required,
                     Common::set<std::string>& allowed);

    std::span<const CommandRow> commands_;
    std::span<const FlagOption> flags_;
    std::span<const ValueOption> values_;
    std::vector<std::string> commandNames_;
    Common::map<std::string, std::size_t> commandsSeen_;
    Common::set<std::string> optionsSeen_;
};

// Splits at every occurrence of the delimiter, keeping empty pieces: "a||b"
// gives a, "", b; "" gives one empty piece.
std::vector<std::string> SplitOptionList(const std::string& text, const std::string& delimiter);

} // namespace ArvoHost
