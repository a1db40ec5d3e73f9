#pragma once
// Small pieces every target resolver shares: reading a selector's value out
// of the target words, splitting key=value words, and rebuilding the device
// list so that each device keeps its refreshed mark.
#include "app/cli/engine/StorageUTILS.h"
#include "common/Pair.h"
#include "devicemodel/core/Device.h"

#include <span>
#include <string>
#include <vector>

namespace VWDCML_PRIVATE {

// The value of the first word "key=value" with that key and a non-empty
// value; empty when none.
std::string FindTargetWordValue(std::span<const std::string> words, const std::string& key);
// The first two fields of the text split at every delimiter (empty fields
// kept); an empty second text when there is none.
Common::pair<std::string, std::string> SplitKeyValue(const std::string& text, const std::string& delimiter);
std::string ToUpperCase(const std::string& text);

// The device list becomes the found devices, each keeping the refreshed mark
// it had; once the command has failed no further entry is built.
void ReplaceTargetDevices(const Core::DeviceList& found, TargetDeviceList& devices);

// Devices of the type below (and including) the root, in search order, with
// further attribute criteria (name, text).
Core::DeviceList FindDevicesOfType(const Core::DevicePtr& root, const std::string& type,
                                   const std::vector<std::pair<std::string, std::string>>& criteria = {});

// Whether the words of the phrase stand one after another among the line's
// whole words; a quoted word never matches, so a label cannot hold a phrase.
bool HoldsWordPhrase(const std::string& line, const std::string& phrase);

// The root of the operation layer's device tree.
Core::DevicePtr GetTreeRoot();

// The device of the list's first entry; empty for an empty list.
Core::DevicePtr FirstTargetDevice(const TargetDeviceList& devices);

// The controllers above the targets, each once, in the targets' order.
Core::DeviceList ControllersOfTargets(const TargetDeviceList& devices);

std::string AttributeText(const Core::DevicePtr& device, const std::string& name);

} // namespace VWDCML_PRIVATE
