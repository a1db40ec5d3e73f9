#pragma once
// Gives a logical drive another number on its controller: the drive that
// holds the requested number takes the old one, every other drive keeps its
// own. The controller applies the new numbering from a reorder table.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Operations {

extern const OperationRow kWriteRenumberLogicalDrive;

class WriteRenumberLogicalDrive : public Schema::VisitorLogicalDrive,
                                  public CatalogueOperation<kWriteRenumberLogicalDrive>,
                                  public Core::CapabilityPublisher {
public:
    // The numbers 0 to the controller's logical-drive limit less one, the
    // drive's own marked default and current.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    // A number that is missing, has no digits, is negative or lies beyond
    // the limit is refused before anything is sent.
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
    using CatalogueOperation<kWriteRenumberLogicalDrive>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteRenumberLogicalDriveFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// The reorder table (REORDER_LOGICAL_DRIVES) that swaps two numbers under a
// limit of `limit` drives: one byte per drive up to 32 drives, else a header
// and 16-bit entries from byte 44, in a structure of at least 512 bytes.
std::vector<std::uint8_t> BuildReorderTable(std::uint16_t limit, std::uint16_t from, std::uint16_t to);

// A drive number as text: blanks, an optional sign, then digits; nothing
// for a text without digits or a negative number.
std::optional<std::uint32_t> ParseDriveNumber(const std::string& text);

} // namespace Operations
