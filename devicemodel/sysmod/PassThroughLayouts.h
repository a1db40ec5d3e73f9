#pragma once
// The miniport request layouts live in the platform layer; these names keep
// the files that still include this header building. New code includes
// platform/MiniportLayouts.h.
#include "platform/MiniportLayouts.h"

namespace Interface::SysMod {

namespace CsmiSspLayout = win::CsmiSspLayout;
namespace CsmiSmpLayout = win::CsmiSmpLayout;
namespace AacRawSrbLayout = win::AacRawSrbLayout;
namespace AacAdapterCommandLayout = win::AacAdapterCommandLayout;
namespace NvmePassThroughLayout = win::NvmePassThroughLayout;

} // namespace Interface::SysMod
