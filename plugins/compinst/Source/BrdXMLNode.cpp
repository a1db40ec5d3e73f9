#include "plugins/compinst/Source/BrdXMLNode.h"

CBrdXMLNode::CBrdXMLNode(const win::WCHAR* name, const win::WCHAR* const* attributes, int kind)
    : kind_(kind), name_(name == nullptr ? u"" : name)
{
    if (attributes != nullptr && attributes[0] != nullptr) {
        attributes_.emplace();
        for (const win::WCHAR* const* entry = attributes; *entry != nullptr; ++entry) {
            attributes_->emplace_back(*entry);
        }
    }
}

CBrdXMLNode::~CBrdXMLNode()
{
    // Every node below and after this one is detached before it goes, so
    // that no destructor runs inside another: a document nested or listed
    // as deep as it likes cannot exhaust the stack.
    std::vector<std::unique_ptr<CBrdXMLNode>> pending;
    pending.push_back(std::move(firstChild_));
    pending.push_back(std::move(nextSibling_));
    while (!pending.empty()) {
        std::unique_ptr<CBrdXMLNode> node = std::move(pending.back());
        pending.pop_back();
        if (node) {
            pending.push_back(std::move(node->firstChild_));
            pending.push_back(std::move(node->nextSibling_));
        }
    }
}

bool CBrdXMLNode::AddChild(CBrdXMLNode* node)
{
    if (node == nullptr || firstChild_) {
        return false;
    }
    node->parent_ = this;
    firstChild_.reset(node);
    return true;
}

bool CBrdXMLNode::AddSibling(CBrdXMLNode* node, bool insert)
{
    if (node == nullptr || (nextSibling_ && !insert)) {
        return false;
    }
    node->parent_ = parent_;
    node->nextSibling_ = std::move(nextSibling_);
    nextSibling_.reset(node);
    return true;
}

void CBrdXMLNode::SetValue(const win::WCHAR* text, std::size_t length)
{
    value_ = text == nullptr ? CompInst::WideString() : CompInst::WideString(text, length);
}

void CBrdXMLNode::AppendValue(const win::WCHAR* text, std::size_t length)
{
    if (!value_) {
        value_.emplace();
    }
    if (text != nullptr) {
        value_->append(text, length);
    }
}

const win::WCHAR* CBrdXMLNode::GetAttribute(const win::WCHAR* name) const
{
    if (!attributes_ || name == nullptr) {
        return nullptr;
    }
    for (std::size_t i = 0; i + 1 < attributes_->size(); i += 2) {
        if ((*attributes_)[i] == name) {
            return (*attributes_)[i + 1].c_str();
        }
    }
    return nullptr;
}

int CBrdXMLNode::AttributeCount() const
{
    return attributes_ ? static_cast<int>(attributes_->size() / 2) : 0;
}

CBrdXMLNode* CBrdXMLNode::FindChildNamed(const win::WCHAR* name) const
{
    for (CBrdXMLNode* child = firstChild_.get(); child != nullptr && name != nullptr; child = child->GetNextSibling()) {
        if (child->name_ == name) {
            return child;
        }
    }
    return nullptr;
}
