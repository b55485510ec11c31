#pragma once
// A small element tree read with expat: enough for the language-definition files.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace syntax {

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<XmlElement> children;
  std::string text;  // character data directly inside this element, verbatim

  // The attribute's value, or nullptr when absent.
  const std::string* attribute(std::string_view key) const;
  std::string attribute_or(std::string_view key, std::string_view fallback) const;
  const XmlElement* child(std::string_view child_name) const;
};

// Throws std::runtime_error with expat's message and line on malformed input.
XmlElement parse_xml(std::string_view document);

}  // namespace syntax
