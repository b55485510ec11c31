/*
 * Turns an XML document into a tree of elements through expat callbacks. on_start hangs a new
 * element under the innermost open one and makes it current, on_text adds to the current element,
 * and on_end returns to its parent. parse_xml feeds the whole document in one call and moves the
 * finished root out of the builder.
 */
#include "syntax/xml_tree.h"

#include <expat.h>

#include <memory>
#include <stdexcept>

namespace syntax {

const std::string* XmlElement::attribute(std::string_view key) const {
  // Linear search; the pointer returned refers into this element, so it lasts only while
  // `attributes` is unchanged.
  for (const auto& [k, v] : attributes)
    if (k == key) return &v;
  return nullptr;
}

std::string XmlElement::attribute_or(std::string_view key, std::string_view fallback) const {
  const std::string* value = attribute(key);
  return value ? *value : std::string(fallback);
}

const XmlElement* XmlElement::child(std::string_view child_name) const {
  for (const XmlElement& c : children)
    if (c.name == child_name) return &c;
  return nullptr;
}

namespace {

struct Builder {
  XmlElement root;
  std::vector<XmlElement*> open;  // path from the root to the element being filled
  bool has_root = false;
};

void on_start(void* data, const XML_Char* name, const XML_Char** attrs) {
  auto& b = *static_cast<Builder*>(data);
  XmlElement element;
  element.name = name;
  // expat passes names and values alternately, ended by a null pointer.
  for (const XML_Char** a = attrs; *a; a += 2) element.attributes.emplace_back(a[0], a[1]);
  if (b.open.empty()) {
    b.root = std::move(element);
    b.has_root = true;
    b.open.push_back(&b.root);
  } else {
    auto& siblings = b.open.back()->children;
    // May move the earlier siblings, but they are closed by now and `open` points at none of them;
    // their parent stays where it is.
    siblings.push_back(std::move(element));
    b.open.push_back(&siblings.back());
  }
}

void on_end(void* data, const XML_Char*) { static_cast<Builder*>(data)->open.pop_back(); }

void on_text(void* data, const XML_Char* s, int len) {
  auto& b = *static_cast<Builder*>(data);
  // Appends because expat may deliver one stretch of text in several calls, and `s` is not
  // null-terminated.
  if (!b.open.empty()) b.open.back()->text.append(s, static_cast<std::size_t>(len));
}

struct ParserDeleter {
  void operator()(XML_ParserStruct* p) const { XML_ParserFree(p); }
};

}  // namespace

XmlElement parse_xml(std::string_view document) {
  const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate("UTF-8"));
  if (!parser) throw std::runtime_error("cannot create XML parser");
  Builder builder;
  XML_SetUserData(parser.get(), &builder);
  XML_SetElementHandler(parser.get(), on_start, on_end);
  XML_SetCharacterDataHandler(parser.get(), on_text);
  if (XML_Parse(parser.get(), document.data(), static_cast<int>(document.size()), XML_TRUE) ==
      XML_STATUS_ERROR) {
    throw std::runtime_error(std::string("XML error: ") + XML_ErrorString(XML_GetErrorCode(parser.get())) +
                             " at line " + std::to_string(XML_GetCurrentLineNumber(parser.get())));
  }
  if (!builder.has_root) throw std::runtime_error("XML document without root element");
  return std::move(builder.root);
}

}  // namespace syntax
