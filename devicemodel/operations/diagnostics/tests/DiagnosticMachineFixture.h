#pragma once
// The default simulated machine, discovered, for the diagnostic reads: the
// devices by attribute and the result and tree of the read on one of them.
#include "app/startup/tests/SimulatedStartupFixture.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/diagnostics/tests/DiagnosticRead.h"
#include "platform/sim/SimulatedMachine.h"

#include <utility>
#include <vector>

namespace DiagnosticsTest {

class DiagnosticMachine : public StartupTest::SimulatedStartup {
protected:
    void SetUp() override
    {
        SimulatedStartup::SetUp();
        StartMachine(SimTest::DescriptionFile{Sim::DefaultMachinePath()});
    }

    Core::DevicePtr Find(std::vector<std::pair<const char*, const char*>> criteria)
    {
        Core::DeviceFinder finder(root_);
        for (const auto& [name, value] : criteria)
            finder.AddCriterion(Core::NamedAttribute(name, value));
        return finder.FindFirst(Core::DeviceFinder::Subtree);
    }

    // The result of the read on the device and the tree it carries.
    static std::pair<Core::OperationReturn, Core::SharedAttributeComposite> Read(const Core::DevicePtr& device)
    {
        return ReadDiagnosticData(device);
    }
};

} // namespace DiagnosticsTest
