#pragma once
// The whole Windows-shaped platform layer in one include, for the files that
// use many of its parts (the OS interface of the device model).
#include "platform/DeviceIo.h"
#include "platform/DiskIoctl.h"
#include "platform/MiniportLayouts.h"
#include "platform/MiniportIoctl.h"
#include "platform/Registry.h"
#include "platform/SetupApi.h"
#include "platform/StorageIoctl.h"
#include "platform/SystemServices.h"
#include "platform/TextConversion.h"
#include "platform/Volumes.h"
#include "platform/WinErrors.h"
#include "platform/WinTypes.h"
