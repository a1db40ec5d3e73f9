#include "plugins/compinst/Source/BrdXMLReader.h"

#include "plugins/compinst/Source/ShiftJisEncoding.h"

#include "common/RegularFile.h"
#include "platform/Utf16.h"

#include <expat.h>

#include <climits>
#include <string>
#include <vector>

static_assert(sizeof(XML_Char) == sizeof(win::WCHAR), "the wide build of the XML parser is needed");

namespace {

const win::WCHAR* Wide(const XML_Char* text)
{
    return reinterpret_cast<const win::WCHAR*>(text);
}

// What the callbacks share while one buffer is parsed.
struct ParserState {
    XML_Parser parser = nullptr;
    // Open elements; a document nested deeper than the bound is refused.
    std::size_t depth = 0;
    bool tooDeep = false;
    CBrdXMLNode* current = nullptr;
    bool inElement = true;
    bool inCdata = false;
    CBrdXMLNode* currentText = nullptr;
    bool expectText = false;
    // Text nodes that found their element already holding a child: never
    // part of the tree, kept only until the parse ends.
    std::vector<std::unique_ptr<CBrdXMLNode>> unattached;
};

// Element and CDATA children go first, or right after the first child.
void Attach(ParserState& state, CBrdXMLNode* node)
{
    if (CBrdXMLNode* first = state.current->GetFirstChild()) {
        first->AddSibling(node, true);
    } else {
        state.current->AddChild(node);
    }
    state.current = node;
}

void XMLCALL OnXmlStartElement(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto& state = *static_cast<ParserState*>(data);
    if (++state.depth > CBrdXMLReader::kMaxDepth) {
        state.tooDeep = true;
        XML_StopParser(state.parser, XML_FALSE);
        return;
    }
    state.inElement = true;
    state.expectText = true;
    Attach(state,
           new CBrdXMLNode(Wide(name), reinterpret_cast<const win::WCHAR* const*>(attributes), CBrdXMLNode::kElement));
}

void XMLCALL OnXmlEndElement(void* data, const XML_Char*)
{
    auto& state = *static_cast<ParserState*>(data);
    --state.depth;
    // A closed element's text takes nothing more: text that follows belongs
    // to the parent and is not kept.
    state.currentText = nullptr;
    if (state.current->GetParent() != nullptr) {
        state.current = state.current->GetParent();
    }
}

void XMLCALL OnXmlCharacterData(void* data, const XML_Char* text, int length)
{
    auto& state = *static_cast<ParserState*>(data);
    const win::WCHAR* piece = Wide(text);
    const std::size_t count = length > 0 ? static_cast<std::size_t>(length) : 0;
    if (count == 0) {
        return;
    }
    if (state.inCdata) {
        state.current->AppendValue(piece, count);
    } else if (state.inElement && state.expectText) {
        if (CompInst::IsWhiteSpace(piece[0])) {
            // The element's text is ignored until the next start tag.
            state.inElement = false;
            return;
        }
        auto node = std::make_unique<CBrdXMLNode>(u"#TEXT", nullptr, CBrdXMLNode::kText);
        node->SetValue(piece, count);
        state.currentText = node.get();
        if (state.current->AddChild(node.get())) {
            node.release();
        } else {
            state.unattached.push_back(std::move(node));
        }
        state.expectText = false;
    } else if (state.inElement) {
        if (!CompInst::IsWhiteSpace(piece[0]) && state.currentText != nullptr) {
            state.currentText->AppendValue(piece, count);
        }
    }
}

void XMLCALL OnXmlCdataStart(void* data)
{
    auto& state = *static_cast<ParserState*>(data);
    state.inElement = true;
    state.inCdata = true;
    auto* node = new CBrdXMLNode(u"#CDATA", nullptr, CBrdXMLNode::kText);
    node->SetValue(u"", 0);
    Attach(state, node);
}

void XMLCALL OnXmlCdataEnd(void* data)
{
    auto& state = *static_cast<ParserState*>(data);
    state.inCdata = false;
    state.inElement = false;
    if (state.current->GetParent() != nullptr) {
        state.current = state.current->GetParent();
    }
}

} // namespace

CBrdXMLReader::CBrdXMLReader()
{
    Reset();
}

void CBrdXMLReader::Reset()
{
    // The process's locale is left alone: the Shift_JIS converter needs no
    // locale of its own.
    root_ = std::make_unique<CBrdXMLNode>(u"#DOCROOT", nullptr, CBrdXMLNode::kElement);
    encoding_.reset();
    parsed_ = false;
}

void CBrdXMLReader::SetEncoding(const win::WCHAR* name)
{
    if (name == nullptr) {
        encoding_.reset();
    } else {
        encoding_ = CompInst::WideString(name);
    }
}

int CBrdXMLReader::Parse(const win::WCHAR* fileName)
{
    Reset();
    if (!root_) {
        return kNoRoot;
    }
    if (fileName == nullptr) {
        return kCannotOpen;
    }
    // Only a regular file is read: a FIFO in its place would hold the host
    // for ever.
    std::string bytes;
    if (!Common::ReadRegularFile(win::Utf16ToUtf8(fileName), bytes)) {
        return kCannotOpen;
    }
    if (bytes.size() > INT_MAX) {
        return kCannotRead; // one parse of this size is not supported
    }
    if (const int code = ParseBytes(bytes.data(), bytes.size()); code != kParsed) {
        return code;
    }
    parsed_ = true;
    return kParsed;
}

int CBrdXMLReader::ParseBuffer(const char* bytes, std::size_t length)
{
    Reset();
    if (length > INT_MAX) {
        return kParseError;
    }
    if (const int code = ParseBytes(bytes, length); code != kParsed) {
        return code;
    }
    parsed_ = true;
    return kParsed;
}

int CBrdXMLReader::ParseBytes(const char* bytes, std::size_t length)
{
    XML_Parser parser = XML_ParserCreate(encoding_ ? reinterpret_cast<const XML_Char*>(encoding_->c_str()) : nullptr);
    if (parser == nullptr) {
        return kParseError;
    }
    ParserState state;
    state.parser = parser;
    state.current = root_.get();
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, OnXmlStartElement, OnXmlEndElement);
    XML_SetCharacterDataHandler(parser, OnXmlCharacterData);
    XML_SetCdataSectionHandler(parser, OnXmlCdataStart, OnXmlCdataEnd);
    XML_SetUnknownEncodingHandler(parser, ShiftJisEncodingHandler, nullptr);
    const bool parsed = XML_Parse(parser, bytes, static_cast<int>(length), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    if (state.tooDeep) {
        return kTooDeep;
    }
    return parsed ? kParsed : kParseError;
}

CBrdXMLNode* CBrdXMLReader::FindChild(CBrdXMLNode* node, const win::WCHAR* name, const win::WCHAR* attributeName,
                                      const win::WCHAR* attributeValue) const
{
    if (!parsed_ || name == nullptr) {
        return nullptr;
    }
    const CBrdXMLNode* parent = node != nullptr ? node : root_.get();
    const CompInst::WideView wanted(name);
    for (CBrdXMLNode* child = parent->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (wanted != child->GetName()) {
            continue;
        }
        if (attributeName == nullptr || attributeValue == nullptr) {
            return child;
        }
        const win::WCHAR* value = child->GetAttribute(attributeName);
        if (value != nullptr && CompInst::CompareNoCase(value, attributeValue) == 0) {
            return child;
        }
    }
    return nullptr;
}
