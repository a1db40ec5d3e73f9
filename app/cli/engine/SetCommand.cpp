// The "set" command: the view and exit-on-error settings kept between turns.
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/show/CommandFlags.h"

namespace VWDCML_PRIVATE {

namespace {

const char kSetSyntaxError[] = "Syntax error. Use \"help set\" to see supported settings.";

} // namespace

// Changes only this interpreter's fields; RunInterpreter copies them into the carried settings
// after the command, which is how they reach the next turn. A missing or unknown value prints the
// syntax error and leaves the setting as it was.
void StorageCLI::Set()
{
    ParameterList& parameters = utilities_->parameters;
    if (parameters.IsEmpty()) {
        printer_.PrintError(kSetSyntaxError);
        return;
    }
    // Only the first setting counts; later ones are ignored.
    const std::string name = parameters.Begin()->first;
    // The name is compared as a copy because taking the parameter erases the entry it came from.
    if (name == "view") {
        const std::string value = TakeParameterValue(parameters, "view", std::string());
        printer_.PrintLine();
        if (value == "physical" || value == "p") {
            physicalView_ = true;
            printer_.PrintLine("   view=physical");
        } else if (value == "logical" || value == "l") {
            physicalView_ = false;
            printer_.PrintLine("   view=logical");
        } else {
            printer_.PrintError(kSetSyntaxError);
        }
        printer_.PrintLine();
    } else if (name == "exitonerror") {
        const std::string value = TakeParameterValue(parameters, "exitonerror", std::string());
        printer_.PrintLine();
        if (value == "enable") {
            exitOnError_ = true;
            printer_.PrintLine("   exitonerror=enabled");
        } else if (value == "disable") {
            exitOnError_ = false;
            printer_.PrintLine("   exitonerror=disabled");
        } else {
            printer_.PrintError(kSetSyntaxError);
        }
        // The global flag is set from the field after any value, so the two agree; a refused value
        // just stores the old setting again.
        SetExitOnErrorEnabled(exitOnError_);
        printer_.PrintLine();
    } else {
        printer_.PrintError(kSetSyntaxError);
    }
}

} // namespace VWDCML_PRIVATE
