#pragma once
// Splits a mirrored array like the split operation into a primary array and
// a backup array that is always hidden and marked, with the time of the
// backup, so that it can later be re-mirrored, rolled back or activated.
// Needs roll-back support instead of the offline environment.
#include "devicemodel/operations/transform/WriteSplitArray.h"

namespace Operations {

extern const OperationRow kWriteCreateSplitMirrorBackup;

class WriteCreateSplitMirrorBackup : public WriteSplitArray {
public:
    static constexpr const OperationRow& kRow = kWriteCreateSplitMirrorBackup;

    std::string GetOperationName() const override { return kRow.name; }

    // The pair or group classes alone: a backup is always hidden.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // The split, then each new volume marked as backup with one time stamp
    // for the whole call.
    Core::OperationReturn visit(Schema::Array& array) override;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
