#include "app/reports/ReportProperty.h"

#include "app/reports/HtmlReportWriter.h"
#include "app/reports/ScriptObjectReportWriter.h"
#include "app/reports/TextReportWriter.h"
#include "app/reports/XmlReportWriter.h"
#include "common/TextConversion.h"

#include <algorithm>
#include <mutex>

namespace VWDRPL_PRIVATE {

namespace {

std::mutex& RootMutex()
{
    static std::mutex mutex;
    return mutex;
}

Common::shared_ptr<PropertyComposite>& RootHolder()
{
    static Common::shared_ptr<PropertyComposite> root;
    return root;
}

} // namespace

const std::string* PropertyAttributes::Find(const std::string& name) const
{
    // A node holds a handful of attributes: a scan that compares lengths
    // first costs less than a binary search of whole comparisons.
    for (const Entry& entry : entries_) {
        if (entry.first == name)
            return &entry.second;
    }
    return nullptr;
}

void PropertyAttributes::Set(const std::string& name, std::string value)
{
    // Most nodes get four attributes (id, size, type, value): one block.
    if (entries_.capacity() == 0)
        entries_.reserve(4);
    // Builders and the decoding of frozen sections mostly set names in order.
    if (entries_.empty() || entries_.back().first < name) {
        entries_.emplace_back(name, std::move(value));
        return;
    }
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), name,
                                     [](const Entry& entry, const std::string& key) { return entry.first < key; });
    if (at != entries_.end() && at->first == name) {
        at->second = std::move(value);
        return;
    }
    entries_.insert(at, Entry(name, std::move(value)));
}

std::string Property::GetAttribute(const std::string& name) const
{
    const std::string* value = attributes_.Find(name);
    return value != nullptr ? *value : std::string();
}

void Property::SetAttribute(const std::string& name, std::string value)
{
    attributes_.Set(name, std::move(value));
}

bool Property::AddChild(const PropertyPtr&)
{
    return false;
}

PropertyPtr Property::GetParent()
{
    return parent_ != nullptr ? parent_->GetSelf() : PropertyPtr();
}

PropertyPtr Property::GetSelf()
{
    if (parent_ == nullptr)
        return GetReportRoot("");
    for (PropertyIterator child = parent_->ChildrenBegin(); child != parent_->ChildrenEnd(); ++child) {
        if (child->get() == this)
            return *child;
    }
    return PropertyPtr();
}

PropertyComposite::~PropertyComposite()
{
    DropThawed();
    for (PropertyPtr& child : children_) {
        if (child && child->parent_ == this)
            child->parent_ = nullptr;
    }
}

bool PropertyComposite::AddChild(const PropertyPtr& child)
{
    Unfreeze();
    children_.PushBack(child);
    if (child)
        child->parent_ = this;
    return true;
}

void PropertyComposite::Write(Common::OutputStream& stream, int format, bool ssdReport, unsigned depth)
{
    // HTML and XML render the diagnostic report only, the script object the
    // SSD wear report only.
    if (format == kFormatText)
        WriteTextReport(stream, *this, ssdReport);
    else if (format == kFormatHtml && !ssdReport)
        WriteHtmlReport(stream, *this);
    else if (format == kFormatXml && !ssdReport)
        WriteXml(stream, *this, format, ssdReport, depth);
    else if (format == kFormatScriptObject && ssdReport)
        WriteJs(stream, *this);
}

Common::shared_ptr<PropertyComposite> GetReportRoot(const std::string& name)
{
    // The replaced tree is freed after the lock is let go.
    Common::shared_ptr<PropertyComposite> replaced;
    std::lock_guard<std::mutex> lock(RootMutex());
    Common::shared_ptr<PropertyComposite>& root = RootHolder();
    if (!name.empty() || !root) {
        Common::shared_ptr<PropertyComposite> created(new PropertyComposite(name));
        replaced.Swap(root);
        root = created;
    }
    return root;
}

void ResetReportRootForTests()
{
    Common::shared_ptr<PropertyComposite> released;
    std::lock_guard<std::mutex> lock(RootMutex());
    released.Swap(RootHolder());
}

DisplayParts DisplayValueParts(const PropertyRow& row)
{
    if (row.value.empty())
        return {"empty", {}};
    if (row.metaValue.empty())
        return {row.value, {}};
    return {row.metaValue, row.value};
}

std::string DisplayValue(const PropertyRow& row)
{
    const DisplayParts parts = DisplayValueParts(row);
    std::string shown;
    shown.reserve(parts.first.size() + (parts.second.empty() ? 0 : parts.second.size() + 3));
    shown.append(parts.first);
    if (!parts.second.empty())
        shown.append(" (").append(parts.second).append(")");
    return shown;
}

std::string DisplayValue(const PropertyPtr& node)
{
    return DisplayValue(RowOf(*node));
}

PropertyRow RowOf(const Property& node)
{
    PropertyRow row;
    if (const std::string* id = node.Attributes().Find("id"))
        row.id = *id;
    if (const std::string* value = node.Attributes().Find("value"))
        row.value = *value;
    if (const std::string* metaValue = node.Attributes().Find("metaValue"))
        row.metaValue = *metaValue;
    return row;
}

std::string ReplaceAll(const std::string& text, const std::string& searched, const std::string& replacement)
{
    std::string result(text);
    Common::ReplaceAll(result, searched, replacement);
    return result;
}

} // namespace VWDRPL_PRIVATE
