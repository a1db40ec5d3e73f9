#pragma once
// Reads a package file into a tree of CBrdXMLNode and looks elements up by
// name and attribute. The tree keeps elements with their attributes, the
// first run of text of an element and CDATA sections. Child order: the
// first node attached to an element is its first child, and every later
// element or CDATA child is inserted right after it, so the child list reads
// the first child, then the others in reverse document order; every lookup
// walks that list.
#include "plugins/compinst/Source/BrdXMLNode.h"

#include <memory>
#include <optional>

class CBrdXMLReader {
public:
    static constexpr int kParsed = 0;
    static constexpr int kNoRoot = 1;
    static constexpr int kCannotOpen = 3;
    static constexpr int kCannotRead = 4;
    static constexpr int kParseError = 5;
    // Elements nest deeper than kMaxDepth: far beyond any package file, and
    // refused before the tree grows without bound.
    static constexpr int kTooDeep = 6;
    static constexpr std::size_t kMaxDepth = 1000;

    CBrdXMLReader();
    virtual ~CBrdXMLReader() = default;

    // Drops the tree and the encoding name and makes a new document root.
    void Reset();
    // One of the codes above; on success the reader is parsed. Only a
    // regular file opens (kCannotOpen for a folder or a FIFO, without
    // waiting).
    int Parse(const win::WCHAR* fileName);
    // Reset, then the same on bytes in memory: kParsed, kParseError or
    // kTooDeep.
    int ParseBuffer(const char* bytes, std::size_t length);
    // The encoding handed to the parser (null: the document's own).
    void SetEncoding(const win::WCHAR* name);

    // Null when not parsed; with no node, the document root's children are
    // walked. The first child of exactly that name and, when both an
    // attribute name and value are given, whose attribute equals the value
    // ignoring case (a child without the attribute does not match).
    CBrdXMLNode* FindChild(CBrdXMLNode* node, const win::WCHAR* name, const win::WCHAR* attributeName = nullptr,
                           const win::WCHAR* attributeValue = nullptr) const;

    CBrdXMLNode* GetRoot() const { return root_.get(); }
    bool IsParsed() const { return parsed_; }

private:
    int ParseBytes(const char* bytes, std::size_t length);

    std::unique_ptr<CBrdXMLNode> root_;
    std::optional<CompInst::WideString> encoding_;
    bool parsed_ = false;
};
