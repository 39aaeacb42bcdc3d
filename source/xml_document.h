// A small, strict, non-validating XML 1.0 reader: the text of one document into a tree of its
// elements, each with its name (prefix and all), its attributes in the order written, its
// parent and children, and the line of its start tag. Text and CDATA content is checked but not
// kept; comments, processing instructions, the XML declaration and the DOCTYPE (its internal
// subset too) are checked and skipped. Nothing outside the text is ever read: of the entity
// references only the five predefined ones and character references are taken, and a reference
// to any other entity, declared in the DOCTYPE or not, is refused.
//
// The text is UTF-8 (a byte-order mark at the start is skipped); bytes above 0x7f are taken as
// they stand, and a control character other than tab, line feed and carriage return is refused.
// Elements nested deeper than MaxXmlDepth are refused rather than followed.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

// The deepest nesting of elements read; the root is at depth 1.
constexpr int MaxXmlDepth = 1000;

struct XmlAttribute {
  std::string name;   // as written, with its prefix: "xlink:href"
  std::string value;  // references decoded; tabs and line ends written as such become blanks
};

struct XmlElement {
  std::string name;                      // as written, with its prefix: "svg:path"
  std::vector<XmlAttribute> attributes;  // in the order written
  long line = 0;                         // the line of its start tag, 1 up
  const XmlElement* parent = nullptr;    // null for the root
  const XmlElement* firstChild = nullptr;
  const XmlElement* nextSibling = nullptr;

  // The name after its prefix ("path" of "svg:path"), and the prefix (empty when none).
  std::string_view LocalName() const;
  std::string_view Prefix() const;
  // The value of the attribute of that name as written (prefix and all), or null.
  const char* Attribute(std::string_view attributeName) const;
};

// Why a document is refused: a reason in plain words ("mismatched element") and its line.
struct XmlError {
  std::string reason;
  long line = 0;
  explicit operator bool() const { return !reason.empty(); }
};

class XmlDocument {
 public:
  XmlDocument() = default;
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;
  XmlDocument(XmlDocument&&) = default;
  XmlDocument& operator=(XmlDocument&&) = default;

  // The root element; null only before a document has been read.
  const XmlElement* Root() const { return elements_.empty() ? nullptr : &elements_.front(); }

 private:
  friend XmlError ParseXml(std::string_view text, XmlDocument* document);
  std::deque<XmlElement> elements_;  // in document order; a deque keeps their addresses
};

// Reads the document. On a refusal *document is left as it was.
XmlError ParseXml(std::string_view text, XmlDocument* document);
