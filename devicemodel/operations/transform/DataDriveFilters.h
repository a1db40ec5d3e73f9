#pragma once
// Whether each of the five changes of an array's data drives is possible
// now: expanding, moving, shrinking, replacing by another interface and
// mirroring. The manage-data-drives operation asks them for its filter and
// its tree.
#include "devicemodel/core/Filter.h"

namespace Operations {

// The owning controller supports ACE (moving data between drive sets).
class ACERequirementFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class AllowExpandArrayFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class AllowMoveArrayFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class AllowShrinkArrayFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// Enough unassigned drives of one other interface; their shortfall is
// reported even over a missing ACE support.
class AllowReplaceArrayFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// Every volume OK and RAID 0, and as many unassigned drives as data drives.
class AllowMirrorArrayFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
