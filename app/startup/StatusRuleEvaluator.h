#pragma once
// Runs status rule tables on one device: every row whose attribute tests and
// guard hold adds one message, labelled with the identifier given, to the
// set. The REST health summary and the browser interface run their own tables
// through it.
#include "app/startup/StatusMessageSet.h"
#include "app/startup/StatusRule.h"
#include "devicemodel/core/Device.h"

#include <functional>
#include <string>

namespace VWDCOMMON {

// What some rows need to know beyond the device; an empty function counts as
// "no" (and no search root).
struct StatusRuleFacts {
    // Another process holds the configuration lock of the device the user
    // works on.
    std::function<bool()> configurationLockedElsewhere;
    // The subtree in which a split-mirror half looks for its partner.
    std::function<Core::DevicePtr()> splitMirrorSearchRoot;
};

class StatusRuleEvaluator {
public:
    // The evaluator keeps references to all four: they must outlive it.
    StatusRuleEvaluator(const std::string& identifier, const Core::DevicePtr& device, StatusMessageSet& set,
                        const StatusRuleFacts& facts);

    // Rows in table order; a row standing for a sub-table runs its rows in
    // its place. One evaluator serves one run of a device's rule group, as
    // a row may depend on an earlier one of the same run.
    void Evaluate(StatusRules rules);
    void Evaluate(const StatusRule& rule);

private:
    bool GuardHolds(const StatusRule& rule);

    const std::string& identifier_;
    const Core::DevicePtr& device_;
    StatusMessageSet& set_;
    const StatusRuleFacts& facts_;
    bool cacheProblemRaised_ = false;
};

// The identifier ends in the suffix (":EM" for a controller's encryption
// view, ":CC" for its cache view); false for a shorter identifier.
bool IdentifierEndsWith(const std::string& identifier, const char* suffix);

} // namespace VWDCOMMON
