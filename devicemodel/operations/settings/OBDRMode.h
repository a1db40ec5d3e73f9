#pragma once
// One-button disaster recovery: a tape drive in this mode presents itself
// as a CD-ROM to boot from. A vendor mode page switches it; at most one
// drive keeps the mode on, so enabling one switches every other off first.
// No front end enables these; a caller must enable them for tape drives.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <array>
#include <cstdint>

namespace Operations {

extern const OperationRow kWriteEnableOBDRMode;
extern const OperationRow kWriteDisableOBDRMode;

class WriteEnableOBDRMode : public Schema::VisitorTapeDrive, public CatalogueOperation<kWriteEnableOBDRMode> {
public:
    // Every drive of the tree that may switch the mode off does so, through
    // its own operation; the first failure ends the run with its result and
    // this drive stays off.
    Core::OperationReturn visit(Schema::TapeDrive& tape) override;
    using CatalogueOperation<kWriteEnableOBDRMode>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteDisableOBDRMode : public Schema::VisitorTapeDrive, public CatalogueOperation<kWriteDisableOBDRMode> {
public:
    Core::OperationReturn visit(Schema::TapeDrive& tape) override;
    using CatalogueOperation<kWriteDisableOBDRMode>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// A drive that reports the mode and has it off.
class WriteEnableOBDRModeFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// A drive that reports the mode and has it on.
class WriteDisableOBDRModeFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// The MODE SELECT(6) parameter list: no block descriptor, then page 0x3E of
// two bytes whose bit 0 switches the mode.
std::array<std::uint8_t, 8> OBDRModePage(bool enable);

} // namespace Operations
