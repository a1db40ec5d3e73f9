#include "app/client/RestResources.h"

#include "app/client/ClientSettings.h"
#include "app/client/JsonWriter.h"
#include "app/client/RestDeviceResources.h"
#include "app/client/WebRoot.h"
#include "app/startup/LibraryStartup.h"
#include "common/TextConversion.h"
#include "common/Time.h"
#include "devicemodel/core/DeviceFactory.h"

#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <unordered_map>

namespace ARVORIS {

namespace {

constexpr int kAnswered = 200;
constexpr int kNotFound = 401;
const char kBasePath[] = "/rest/v1/Systems/1";

struct RestTree {
    // Every element, alive as long as the tree: links point to them.
    std::vector<ElementPtr> elements;
    std::map<std::string, ElementPtr> elementsByKey;
    // Hashed: every GET finds its element or collection here, and the cost
    // of a look-up must not grow with the machine.
    std::unordered_map<std::string, ElementPtr> elementsByPath;
    std::unordered_map<std::string, CollectionPtr> collections;
    std::unordered_map<std::string, CollectionPtr> linkCollections;
    std::string baseUrl;
    std::string basePath;
    std::string schemaFolder;
    std::int64_t buildTime = 0;
};

RestTree& Tree()
{
    static auto* tree = new RestTree;
    return *tree;
}

std::string StripBase(const std::string& path)
{
    const std::string& base = Tree().basePath;
    if (!base.empty() && path.compare(0, base.size(), base) == 0)
        return path.substr(base.size());
    return path;
}

VWDCOMMON::JSONConstant Quoted(const std::string& text)
{
    return VWDCOMMON::JSONConstant(text, true, false);
}

std::string Href(const std::string& path)
{
    return Tree().baseUrl + Tree().basePath + path;
}

VWDCOMMON::JSONObject Link(const std::string& comment, const std::string& path)
{
    VWDCOMMON::JSONObject link;
    link.Add(VWDCOMMON::JSONMember(".comment", Quoted(comment)));
    link.Add(VWDCOMMON::JSONMember("href", Quoted(Href(path))));
    return link;
}

// Properties in order of first appearance; a name that appears more than
// once is written once, its values as an array in row order, so that a
// client's parser keeps every one of them.
// The members every element writes itself. A property of the same name
// (a device's "Status" attribute beside the status object) would make a
// second member that JSON readers drop one of; it goes under the element
// type's name in front ("PhysicalDriveStatus").
bool IsElementMemberName(const std::string& name)
{
    for (const char* own : {"Name", "Type", "Description", "Modified", "Status", "links"}) {
        if (name == own)
            return true;
    }
    return false;
}

void AddProperties(const RISElement& element, VWDCOMMON::JSONObject& object)
{
    std::vector<std::string> names;
    std::map<std::string, std::vector<std::string>> values;
    for (const auto& [propertyName, value] : element.properties) {
        const std::string name = IsElementMemberName(propertyName) ? element.typeKey + propertyName : propertyName;
        auto& list = values[name];
        if (list.empty())
            names.push_back(name);
        list.push_back(value);
    }
    for (const std::string& name : names) {
        const std::vector<std::string>& list = values[name];
        if (list.size() == 1) {
            object.Add(VWDCOMMON::JSONMember(name, Quoted(list.front())));
            continue;
        }
        VWDCOMMON::JSONArray array;
        for (const std::string& value : list)
            array.Add(Quoted(value));
        object.Add(VWDCOMMON::JSONMember(name, array));
    }
}

} // namespace

RISElement::RISElement(const std::string& typeKey, const std::string& name, const std::string& path)
    : path(path), typeKey(typeKey), name(name)
{
    if (const ResourceType* row = FindResourceType(typeKey)) {
        type = row->type;
        description = row->description;
    }
}

void InitializeRestTree()
{
    Core::DevicePtr root = Core::DeviceFactory().GetRootDevice();
    VWDCOMMON::EnableDiscoveryOperations();
    RebuildRestTree(root);
}

void RebuildRestTree(Core::DevicePtr root)
{
    RestTree& tree = Tree();
    tree.elements.clear();
    tree.elementsByKey.clear();
    tree.elementsByPath.clear();
    tree.collections.clear();
    tree.linkCollections.clear();
    Core::Device::ReenumeratePredicate everything;
    root->Reenumerate(everything);
    tree.buildTime = Common::time::Now();
    BuildRootResource(root);
}

void BuildRootResource(Core::DevicePtr root)
{
    ElementPtr element(new RISElement("OrrinStorage", "OrrinStorage Object", "/OrrinStorage"));
    RegisterElement(root->GetValueFor("ATTR_NAME_UNIQUE_ID"), element);
    CollectionPtr arrays(new RISCollection("OrrinArrays", "/OrrinStorage/OrrinArrays"));
    AddOrrinArrays(root, arrays);
    element->collectionNames.push_back("OrrinArrays");
    CollectionPtr adapters(new RISCollection("HostBusAdapters", "/OrrinStorage/HostBusAdapters"));
    AddHostBusAdapters(root, adapters);
    element->collectionNames.push_back("HostBusAdapters");
}

void RegisterElement(const std::string& key, const ElementPtr& element)
{
    Tree().elementsByKey[key] = element;
    Tree().elements.push_back(element);
    // Of two elements of one path, the first registered answers it.
    Tree().elementsByPath.emplace(element->path, element);
}

void RegisterCollection(bool answeredByPath, const CollectionPtr& collection)
{
    (answeredByPath ? Tree().collections : Tree().linkCollections)[collection->path] = collection;
}

ElementPtr FindElement(const std::string& path)
{
    auto found = Tree().elementsByPath.find(StripBase(path));
    return found == Tree().elementsByPath.end() ? ElementPtr() : found->second;
}

CollectionPtr FindCollection(const std::string& path)
{
    auto found = Tree().collections.find(StripBase(path));
    return found == Tree().collections.end() ? CollectionPtr() : found->second;
}

CollectionPtr FindAnyCollection(const std::string& path)
{
    if (CollectionPtr collection = FindCollection(path))
        return collection;
    auto found = Tree().linkCollections.find(StripBase(path));
    return found == Tree().linkCollections.end() ? CollectionPtr() : found->second;
}

ElementPtr FindElementByKey(const std::string& key)
{
    auto found = Tree().elementsByKey.find(key);
    return found == Tree().elementsByKey.end() ? ElementPtr() : found->second;
}

int ServeRestRequest(const std::string& method, const std::string& path, VWDCLIENT_PRIVATE::HTTPOutputAcceptor& output)
{
    int status = kAnswered;
    std::string answer;
    if (method != "GET") {
        answer = "Method Not Implemented: " + method;
        status = kNotFound;
    } else if (ElementPtr element = FindElement(path)) {
        answer = RenderElement(*element);
    } else if (CollectionPtr collection = FindCollection(path)) {
        answer = RenderCollection(*collection);
    } else {
        answer = "Invalid Path: " + path;
        status = kNotFound;
    }
    output.Stream() << answer;
    output.Flush();
    return status;
}

std::string RenderElement(const RISElement& element)
{
    VWDCOMMON::JSONObject object;
    object.Add(VWDCOMMON::JSONMember("Name", Quoted(element.name)));
    object.Add(VWDCOMMON::JSONMember("Type", Quoted(element.type)));
    object.Add(VWDCOMMON::JSONMember("Description", Quoted(element.description)));
    object.Add(VWDCOMMON::JSONMember("Modified", Quoted(FormatIso8601Utc())));
    AddProperties(element, object);
    VWDCOMMON::JSONObject status;
    for (const auto& [name, value] : element.status)
        status.Add(VWDCOMMON::JSONMember(name, Quoted(value)));
    object.Add(VWDCOMMON::JSONMember("Status", status));

    VWDCOMMON::JSONObject links;
    bool anyLink = false;
    for (const std::string& name : element.collectionNames) {
        if (CollectionPtr collection = FindAnyCollection(element.path + "/" + name)) {
            const std::string count = Common::UInt64ToString(collection->members.size());
            links.Add(VWDCOMMON::JSONMember(name, Link("Member Count: " + count, collection->path)));
            anyLink = true;
        }
    }
    for (const auto& [name, target] : element.links) {
        links.Add(VWDCOMMON::JSONMember(name, Link(target->name, target->path)));
        anyLink = true;
    }
    if (anyLink)
        object.Add(VWDCOMMON::JSONMember("links", links));

    std::string text = object.ToString();
    const std::string schema = ReadSchemaFile(element.type);
    const std::size_t last = text.rfind('}');
    if (!schema.empty() && last != std::string::npos)
        text = text.substr(0, last) + "," + schema + "}";
    return text;
}

std::string RenderCollection(const RISCollection& collection)
{
    const CollectionType* row = FindCollectionType(collection.key);
    VWDCOMMON::JSONObject object;
    object.Add(VWDCOMMON::JSONMember("Name", Quoted(row ? row->name : "")));
    object.Add(VWDCOMMON::JSONMember("Type", Quoted("Collection.1.0.0")));
    object.Add(VWDCOMMON::JSONMember("Description", Quoted(row ? row->description : "")));
    object.Add(VWDCOMMON::JSONMember("MemberType", Quoted(row ? row->memberType : "")));
    object.Add(VWDCOMMON::JSONMember("Modified", Quoted(FormatIso8601Utc())));
    object.Add(
        VWDCOMMON::JSONMember("Total", VWDCOMMON::JSONConstant(static_cast<std::uint64_t>(collection.members.size()))));
    VWDCOMMON::JSONObject links;
    if (!collection.members.empty()) {
        VWDCOMMON::JSONArray members;
        for (const ElementPtr& member : collection.members)
            members.Add(Link(member->name, member->path));
        links.Add(VWDCOMMON::JSONMember("Member", members));
    }
    object.Add(VWDCOMMON::JSONMember("links", links));
    return object.ToString();
}

std::string ReadSchemaFile(const std::string& type)
{
    const std::string path = Tree().schemaFolder + "/Schemas/" + type + ".json";
    if (!FileExists(path))
        return std::string();
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string FormatIso8601Utc()
{
    const std::time_t seconds = static_cast<std::time_t>(Tree().buildTime);
    std::tm calendar{};
    gmtime_r(&seconds, &calendar);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", calendar.tm_year + 1900, calendar.tm_mon + 1,
                  calendar.tm_mday, calendar.tm_hour, calendar.tm_min, calendar.tm_sec);
    return text;
}

void RecordRestBaseFromHost(const std::string& host)
{
    RestTree& tree = Tree();
    if (!tree.basePath.empty())
        return;
    tree.schemaFolder = VWDCLIENT_PRIVATE::Settings().webRoot;
    tree.baseUrl = "http://" + host;
    tree.basePath = kBasePath;
}

std::string GetRestBasePath()
{
    return Tree().basePath;
}

void ResetRestTreeForTests()
{
    Tree() = RestTree();
}

} // namespace ARVORIS
