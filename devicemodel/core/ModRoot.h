#pragma once
// The root of the device tree, standing for the whole machine. Controllers,
// host bus adapters and the other top-level devices are discovered as its
// children by the operations registered for it.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationRegistry.h"

#include <string>

namespace Schema {

class ModRoot;

// Implemented by operations that serve the root.
class VisitorModRoot {
public:
    virtual ~VisitorModRoot() = default;
    virtual Core::OperationReturn visit(ModRoot& root) = 0;
};

// A root is only ever held through shared pointers that share one count:
// Create and Clone hand out the first share, GetSharedThis further ones.
// The root keeps a share of itself to make them; a root whose only share
// is its own is released by ReleaseUnusedRoots, which every new root runs.
class ModRoot : public Core::DeviceComposite, public Core::DeviceOperationRegistry<ModRoot> {
public:
    // A new root, "MR:" and the next number of the process-wide counter.
    static Core::DevicePtr Create();
    ~ModRoot() override;

    // Another root is the same root when its identifier is the same.
    bool IsSameDevice(Core::DevicePtr other) override;
    Core::DevicePtr GetSharedThis() override;
    std::string BuildUniqueId() override;
    // A copy with the same identifier, as the first share of the copy.
    Core::DevicePtr Clone() const override;
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& visitor) override;

    // Releases every root that nobody but itself still shares.
    static void ReleaseUnusedRoots();
    // Tests: the next root made by Create is "MR:0" again.
    static void ResetInstanceCounterForTests();

private:
    ModRoot();
    ModRoot(const ModRoot& other);

    std::string identifier_;
};

} // namespace Schema
