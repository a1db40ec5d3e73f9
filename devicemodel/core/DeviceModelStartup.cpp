#include "devicemodel/core/DeviceModelStartup.h"

#include "common/DeviceModelOptions.h"
#include "devicemodel/core/EventSource.h"
#include "devicemodel/core/EventSourceZORVModTreeDelta.h"

void InitializeDeviceModel(const bool& treeXmlDump, const bool& performTime)
{
    if (!InitializeDeviceModelOptions(treeXmlDump, performTime))
        return;
    Core::RegisterEventSourceCreator(
        "EVENT_SOURCE_ZORVMOD_TREE_DELTA",
        Common::shared_ptr<Core::EventSourceCreatorBase>(new Core::EventSourceCreator<Core::EventSourceZORVModTreeDelta>));
}

void ResetDeviceModelForTests()
{
    ResetDeviceModelOptionsForTests();
    Core::ResetEventSourceRegistryForTests();
}
