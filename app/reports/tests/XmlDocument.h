/*
 * Parses a whole XML text in one call and returns its elements as a tree that owns its nodes.
 * Expat's start handler adds an element below the current one and descends into it, and the end
 * handler climbs back to the parent. Character data is not kept, so only names, attributes and
 * nesting can be checked.
 */
#pragma once
// A report's XML read back with Expat into a small element tree, so tests
// check what a parser sees rather than the bytes written.
#include <expat.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ReportRunTest {

struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<std::unique_ptr<XmlElement>> children;
    // Not owned, and null for the root. It stays valid while siblings are added, because the
    // vector holds pointers and the elements themselves never move.
    XmlElement* parent = nullptr;

    std::string Attribute(const std::string& key) const
    {
        // A missing attribute and an empty one both give an empty string; look in the map to tell
        // them apart.
        auto found = attributes.find(key);
        return found != attributes.end() ? found->second : std::string();
    }
    // Depth first, this element included.
    void Collect(const std::string& wanted, std::vector<const XmlElement*>& found) const
    {
        if (name == wanted)
            found.push_back(this);
        for (const auto& child : children)
            child->Collect(wanted, found);
    }
};

// The root element; empty with `error` set when Expat refuses the text.
inline std::unique_ptr<XmlElement> ParseXml(const std::string& text, std::string& error)
{
    struct State {
        std::unique_ptr<XmlElement> root;
        XmlElement* current = nullptr;
    } state;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto* s = static_cast<State*>(data);
            auto element = std::make_unique<XmlElement>();
            element->name = name;
            // Expat passes names and values in turn, ended by a null pointer, hence the step of
            // two.
            for (int i = 0; attributes[i] != nullptr; i += 2)
                element->attributes[attributes[i]] = attributes[i + 1];
            element->parent = s->current;
            // Taken before the move below, which leaves `element` empty.
            XmlElement* added = element.get();
            if (s->current == nullptr)
                s->root = std::move(element);
            else
                s->current->children.push_back(std::move(element));
            s->current = added;
        },
        [](void* data, const XML_Char*) {
            auto* s = static_cast<State*>(data);
            s->current = s->current->parent;
        });
    // The final 1 marks this as the last piece of input, so a text that breaks off with open
    // elements is an error too.
    if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_ERROR) {
        // The error code and line belong to the parser, so they are read before it is freed.
        error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                std::to_string(XML_GetCurrentLineNumber(parser));
        state.root.reset();
    }
    XML_ParserFree(parser);
    return std::move(state.root);
}

} // namespace ReportRunTest
