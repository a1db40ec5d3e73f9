#pragma once
// A simulated machine under a fake clock with the report library started on
// it; the library's globals, its report tree and its row colouring are reset
// around each test.
#include "app/reports/HtmlReportWriter.h"
#include "app/reports/ReportGenerator.h"
#include "app/reports/ReportGlobals.h"
#include "app/reports/ReportJob.h"
#include "app/reports/ReportProperty.h"
#include "app/startup/tests/SimulatedStartupFixture.h"
#include "common/Clock.h"
#include "platform/sim/SimulatedMachine.h"

#include <functional>
#include <string>
#include <vector>

namespace ReportRunTest {

class ReportRun : public StartupTest::SimulatedStartup {
public:
    void SetUp() override
    {
        Reset();
        StartupTest::SimulatedStartup::SetUp();
    }
    void TearDown() override
    {
        Reset();
        StartupTest::SimulatedStartup::TearDown();
    }

    static void Reset()
    {
        VWDRPL_PRIVATE::ResetReportJobForTests();
        VWDRPL_PRIVATE::ResetReportGlobalsForTests();
        VWDRPL_PRIVATE::ResetReportRootForTests();
        VWDRPL_PRIVATE::ResetHtmlRowColourForTests();
    }

    template <class Description>
    void StartReportLibrary(const Description& description)
    {
        StartMachine(description);
        ASSERT_TRUE(VWDRPL::Initialize(false, nullptr));
    }

    void StartDefaultMachine() { StartReportLibrary(SimTest::ReadFile(Sim::DefaultMachinePath())); }

    // Every node below `node` (depth first, the node itself first) that
    // `wanted` picks.
    static void Collect(const VWDRPL_PRIVATE::PropertyPtr& node,
                        const std::function<bool(const VWDRPL_PRIVATE::PropertyPtr&)>& wanted,
                        std::vector<VWDRPL_PRIVATE::PropertyPtr>& found)
    {
        if (wanted(node))
            found.push_back(node);
        for (auto child = node->ChildrenBegin(); child != node->ChildrenEnd(); ++child)
            Collect(*child, wanted, found);
    }

    static std::vector<VWDRPL_PRIVATE::PropertyPtr> Named(const VWDRPL_PRIVATE::PropertyPtr& node,
                                                          const std::string& name)
    {
        std::vector<VWDRPL_PRIVATE::PropertyPtr> found;
        Collect(node, [&](const VWDRPL_PRIVATE::PropertyPtr& n) { return n->GetName() == name; }, found);
        return found;
    }

    static VWDRPL_PRIVATE::PropertyPtr Root() { return VWDRPL_PRIVATE::GetReportRoot(""); }

    // The "id" of each child of that name, in order.
    static std::vector<std::string> ChildIds(const VWDRPL_PRIVATE::PropertyPtr& node, const std::string& name)
    {
        std::vector<std::string> ids;
        for (auto child = node->ChildrenBegin(); child != node->ChildrenEnd(); ++child)
            if ((*child)->GetName() == name)
                ids.push_back((*child)->GetAttribute("id"));
        return ids;
    }

    // The one device section of the current report with that id; empty
    // when there is none.
    static VWDRPL_PRIVATE::PropertyPtr Section(const std::string& id)
    {
        std::vector<VWDRPL_PRIVATE::PropertyPtr> found;
        Collect(
            Root(),
            [&](const VWDRPL_PRIVATE::PropertyPtr& n) { return n->GetName() == "Device" && n->GetAttribute("id") == id; },
            found);
        return found.size() == 1 ? found.front() : VWDRPL_PRIVATE::PropertyPtr();
    }

    Common::FakeClock clock_;
    Common::ScopedClock scopedClock_{clock_};
};

} // namespace ReportRunTest
