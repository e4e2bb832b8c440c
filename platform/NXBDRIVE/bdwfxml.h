// The small XML reader and writer of the DWF classes: elements,
// attributes, text, the five named entities and character references;
// comments, processing instructions and a DOCTYPE without an internal
// subset are passed over. Texts stay in UTF-8.
#pragma once
#include <string>
#include <vector>

struct BDWF_XNode {
    std::string name;    // with its prefix ("dwf:Section")
    std::vector<std::pair<std::string, std::string>> attrs;
    std::string text;
    std::vector<BDWF_XNode> children;

    // The name without its prefix.
    std::string Local() const;
    // An attribute by its local name ("" when missing).
    const std::string* Attr(const char* local) const;
    std::string AttrOr(const char* local, const char* def = "") const;
    // The first child of a local name, or null.
    const BDWF_XNode* Child(const char* local) const;
};

// Parses a document: FALSE for anything that is not well-formed, nests
// deeper than the limit or holds more than one root.
bool bdwfXmlParse(const std::string& text, BDWF_XNode& root, int maxDepth);
// Escapes a text for an attribute value or element content.
std::string bdwfXmlEscape(const std::string& s);
