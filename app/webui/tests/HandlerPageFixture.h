#pragma once
// The default machine for tests that open operation pages and submit them
// as the browser does, with the pieces those tests share: opening a page,
// the confirmation pair, the notes as lines, results to script.
#include "app/webui/OperationExecution.h"
#include "app/webui/OperationLayer.h"
#include "app/webui/tests/DefaultMachineFixture.h"

#include <string>
#include <vector>

namespace WebUiTest {

class HandlerPageFixture : public DefaultMachineFixture {
public:
    using Lines = std::vector<std::string>;

protected:
    // The page of the id with the device selected.
    VWDOPL::OperationPage Open(const std::string& id, const std::string& device)
    {
        EXPECT_TRUE(VWDOPL::SelectDevice(device));
        VWDOPL::SelectOperation(id);
        return VWDOPL::GetOperationDetails(id);
    }

    // The pairs as the browser sends them once the user confirmed.
    static VWDOPL::TextPairs Confirmed(VWDOPL::TextPairs pairs)
    {
        pairs.emplace_back("Confirmed", "Yes");
        return pairs;
    }

    // "TYPE line" for every line of every note.
    static Lines NoteLines(const VWDOPL::OperationPage& page)
    {
        Lines lines;
        for (const VWDOPL::OperationMessage& note : page->Notes) {
            for (const std::string& line : note.NoteContent)
                lines.push_back(note.NoteType + " " + line);
        }
        return lines;
    }

    static Core::OperationReturn Success(const char* name = nullptr, const std::string& value = {})
    {
        Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
        if (name != nullptr)
            result.SetAttribute(Core::NamedAttribute(name, value));
        return result;
    }

    static Core::OperationReturn Failure(const std::string& reason)
    {
        Core::OperationReturn result("ATTR_VALUE_STATUS_FAILURE");
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON", reason));
        return result;
    }
};

} // namespace WebUiTest
