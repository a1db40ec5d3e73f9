#pragma once
// One node of a package file's tree: an element (also the document root,
// "#DOCROOT") with its attributes, or a text ("#TEXT") or CDATA section
// ("#CDATA") with its value. A node owns its first child and its next
// sibling: deleting it deletes its subtree and every sibling after it.
#include "plugins/compinst/Source/WideText.h"

#include <memory>
#include <optional>
#include <vector>

class CBrdXMLNode {
public:
    static constexpr int kUnset = -1;
    static constexpr int kElement = 0;
    static constexpr int kText = 1;

    // `attributes` as the parser delivers them: name, value, ..., null; or
    // null for none. Every text is copied.
    CBrdXMLNode(const win::WCHAR* name, const win::WCHAR* const* attributes, int kind);
    virtual ~CBrdXMLNode();
    CBrdXMLNode(const CBrdXMLNode&) = delete;
    CBrdXMLNode& operator=(const CBrdXMLNode&) = delete;

    // Makes the node the first child when there is none yet (true);
    // otherwise attaches nothing (false). Takes ownership only on true.
    bool AddChild(CBrdXMLNode* node);
    // Makes the node this one's next sibling when there is none; with one
    // and `insert`, puts it between them; otherwise attaches nothing
    // (false). The node takes this one's parent. Ownership as AddChild.
    bool AddSibling(CBrdXMLNode* node, bool insert);
    // The value becomes a copy of the first `length` characters.
    void SetValue(const win::WCHAR* text, std::size_t length);
    void AppendValue(const win::WCHAR* text, std::size_t length);

    // The value of the first attribute of exactly that name; null when
    // there is none (also for a node without attributes).
    const win::WCHAR* GetAttribute(const win::WCHAR* name) const;
    // The number of name and value pairs.
    int AttributeCount() const;
    // The first node of the child list of exactly that name; null if none.
    CBrdXMLNode* FindChildNamed(const win::WCHAR* name) const;

    int GetKind() const { return kind_; }
    const win::WCHAR* GetName() const { return name_.c_str(); }
    // Null for a node without a value (elements).
    const win::WCHAR* GetValue() const { return value_ ? value_->c_str() : nullptr; }
    CBrdXMLNode* GetFirstChild() const { return firstChild_.get(); }
    CBrdXMLNode* GetNextSibling() const { return nextSibling_.get(); }
    CBrdXMLNode* GetParent() const { return parent_; }

private:
    int kind_ = kUnset;
    CompInst::WideString name_;
    std::optional<std::vector<CompInst::WideString>> attributes_; // name, value, ...
    std::optional<CompInst::WideString> value_;
    std::unique_ptr<CBrdXMLNode> nextSibling_;
    std::unique_ptr<CBrdXMLNode> firstChild_;
    CBrdXMLNode* parent_ = nullptr;
};
