#pragma once
// One-time start-up of the device model: fixes its two diagnostic options
// (tree dump after every reenumeration, perform times) and registers the
// tree-delta event source under "EVENT_SOURCE_ZORVMOD_TREE_DELTA". Later
// calls change nothing.
void InitializeDeviceModel(const bool& treeXmlDump, const bool& performTime);

// Tests: options unset and no event source registered.
void ResetDeviceModelForTests();
