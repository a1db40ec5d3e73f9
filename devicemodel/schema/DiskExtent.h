#pragma once
// One extent (partition) of the operating-system disk behind a storage
// volume, found under the volume. Extents offer no operations.
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationRegistry.h"

#include <cstdint>
#include <string>

namespace Schema {

class DiskExtent : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, DiskExtent>,
                   public Core::DeviceOperationRegistry<DiskExtent> {
public:
    // An empty mount point is published as "Offline".
    DiskExtent(std::uint32_t extentNumber, std::uint64_t offset, std::uint64_t size, const std::string& mountPoint);
    DiskExtent(const DiskExtent& other) = default;

    // A disk extent with the same extent number text.
    bool IsSameDevice(Core::DevicePtr other) override;
    // The storage volume's identifier, ",DE:" and the extent number.
    std::string BuildUniqueId() override;
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& operation) override;
};

} // namespace Schema
