#pragma once
// The read-only REST view of the machine's storage for the application
// "ris": elements and collections below "/rest/v1/Systems/1", built once
// from a full discovery at start-up and only rendered afterwards. Lookups
// and renderings run under the application lock.
#include "app/client/HttpMessages.h"
#include "common/SharedPtr.h"
#include "devicemodel/core/Device.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ARVORIS {

class RISElement;
using ElementPtr = Common::shared_ptr<RISElement>;

// One REST object.
class RISElement {
public:
    // The type key must be a key of the resource type table.
    RISElement(const std::string& typeKey, const std::string& name, const std::string& path);

    void AddProperty(const std::string& name, const std::string& value) { properties.emplace_back(name, value); }
    void AddStatus(const std::string& name, const std::string& value) { status.emplace_back(name, value); }
    void AddLink(const std::string& name, const RISElement* element) { links.emplace_back(name, element); }

    std::string path;
    std::string typeKey;
    std::string name;
    std::string type;
    std::string description;
    // Each collection's path is the element's path, "/" and the name.
    std::vector<std::string> collectionNames;
    // Links point both ways (a volume and its drive), so they do not own
    // their targets; the element registry keeps every element alive.
    std::vector<std::pair<std::string, const RISElement*>> links;
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<std::pair<std::string, std::string>> status;
};

class RISCollection {
public:
    RISCollection(const std::string& key, const std::string& path) : path(path), key(key) {}
    std::string path;
    std::string key;
    std::vector<ElementPtr> members;
};
using CollectionPtr = Common::shared_ptr<RISCollection>;

struct ResourceType {
    const char* key;
    const char* type;
    const char* description;
};
struct CollectionType {
    const char* key;
    const char* name;
    const char* description;
    const char* memberType;
};
// Null for a key the table lacks.
const ResourceType* FindResourceType(const std::string& key);
const CollectionType* FindCollectionType(const std::string& key);
std::size_t ResourceTypeCount();
std::size_t CollectionTypeCount();

// Empties the registries, reenumerates the whole device tree and builds the
// tree again.
void InitializeRestTree();
void RebuildRestTree(Core::DevicePtr root);
void BuildRootResource(Core::DevicePtr root);

void RegisterElement(const std::string& key, const ElementPtr& element);
// Collections answered by path, or reached only through links.
void RegisterCollection(bool answeredByPath, const CollectionPtr& collection);
// Exact paths, with or without the base path in front.
ElementPtr FindElement(const std::string& path);
CollectionPtr FindCollection(const std::string& path);
CollectionPtr FindAnyCollection(const std::string& path);
// The element of a device's unique id.
ElementPtr FindElementByKey(const std::string& key);

// Writes the answer into the acceptor and flushes it; answers the status.
int ServeRestRequest(const std::string& method, const std::string& path, VWDCLIENT_PRIVATE::HTTPOutputAcceptor& output);
std::string RenderElement(const RISElement& element);
std::string RenderCollection(const RISCollection& collection);
// The schema file of a type under the web root's "Schemas"; empty when none.
std::string ReadSchemaFile(const std::string& type);
// The build time in UTC, "2026-12-14T14:37:00Z".
std::string FormatIso8601Utc();

// The first request that names a Host fixes the base of every href; later
// calls change nothing.
void RecordRestBaseFromHost(const std::string& host);
std::string GetRestBasePath();

// Tests: every registry, the base and the build time empty.
void ResetRestTreeForTests();

} // namespace ARVORIS
