#pragma once
// Member names of an enclosure's subcomponent versions: one per element
// type of the enclosure services pages, and one per component type of the
// vendor version list.
#include <span>

std::span<const char* const> ElementTypeSlotLabels();
std::span<const char* const> ComponentTypeSlotLabels();
