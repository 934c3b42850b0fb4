#pragma once
// A small XML reader, enough for the stored layouts (.ui): elements,
// attributes, character data (entities, character references, CDATA; line
// ends made "\n"), comments, processing instructions and a DOCTYPE skipped.
// No namespaces, no validation, no external anything. Standard C++ only.

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TXmlElement {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Attributes;
  std::vector<TXmlElement> Children;
  // The element's own character data, as it stands (between its children
  // too).
  std::string Text;
  int Line = 0;  // where the element starts, from 1

  const std::string* Attribute(std::string_view Key) const;
  const TXmlElement* Child(std::string_view ChildName) const;  // the first
};

class EXmlError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The document element of Text; EXmlError ("line 3: ...") when Text is not
// well-formed XML.
TXmlElement ReadXml(std::string_view Text);
