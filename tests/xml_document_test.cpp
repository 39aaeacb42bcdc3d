// The XML reader: the tree it gives for well-formed documents (names, attributes decoded and in
// order, lines, parents) and each refusal of a malformed one with its line.
#include "source/xml_document.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tree as one line: name@line[attr=value ...](children), with '!' where a child's parent
// is not the element it sits in.
std::string Dump(const XmlElement* element) {
  // Recurses once per nesting level. Text, comments and processing instructions have no place in
  // the output, so a case holding only those expects the bare element.
  std::string out = element->name + "@" + std::to_string(element->line);
  if (!element->attributes.empty()) {
    out += "[";
    // An opening bracket at the end of the output marks the first attribute, which takes no blank
    // before it.
    for (const XmlAttribute& a : element->attributes) out += (out.back() == '[' ? "" : " ") + a.name + "=" + a.value;
    out += "]";
  }
  if (element->firstChild) {
    out += "(";
    for (const XmlElement* child = element->firstChild; child; child = child->nextSibling) {
      if (child != element->firstChild) out += ",";
      // The mark catches a wrong parent link, which the names and their order alone would not
      // show.
      out += (child->parent == element ? "" : "!") + Dump(child);
    }
    out += ")";
  }
  return out;
}

std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<a>";
  for (int i = 0; i < depth; ++i) text += "</a>";
  return text;
}

TEST(XmlDocument, ReadsWellFormedDocuments) {
  const struct {
    const char* what;
    std::string text;
    // Null where only success is checked: the dump of the deepest nesting would be too long to
    // write out.
    const char* tree;
  } cases[] = {
      {"children in order, lines counted", "<a>\n  <b><c/></b>\n  <d/>\n</a>\n", "a@1(b@2(c@2),d@3)"},
      {"prefixed names", "<svg:svg xmlns:svg=\"u\"><svg:path xlink:href=\"#p\"/></svg:svg>",
       "svg:svg@1[xmlns:svg=u](svg:path@1[xlink:href=#p])"},
      {"the predefined entities and character references",
       "<a v=\"&lt;&gt;&amp;&apos;&quot; &#65;&#x42;&#xe9;&#x20AC;&#x1F600;\"/>",
       "a@1[v=<>&'\" AB\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80]"},
      {"both quotes, each holding the other", "<a x='say \"hi\"' y=\"it's\"/>", "a@1[x=say \"hi\" y=it's]"},
      {"white space in values becomes blanks, a referenced line end stays",
       "<a v=\"1\t2\r\n3\n4\r5&#10;6\"/>", "a@1[v=1 2 3 4 5\n6]"},
      {"spaces around = and before the tag's end", "<a  x = \"1\"\n y='2' ></a >", "a@1[x=1 y=2]"},
      {"attributes keep their order", "<a z=\"1\" a=\"2\" m=\"3\"/>", "a@1[z=1 a=2 m=3]"},
      {"CDATA holds markup that is not read", "<a><![CDATA[<b>&nope; ]] >]]><c/></a>", "a@1(c@1)"},
      {"text with references and brackets", "<a>x &amp; y ] ]] &#x20; z</a>", "a@1"},
      {"comments before, inside and after", "<!-- <x> -->\n<a><!----><!-- - --></a>\n<!-- end -->", "a@2"},
      {"processing instructions", "<?xml-stylesheet href=\"s.css\"?>\n<a><?pi data?><?empty?></a>", "a@2"},
      {"byte-order mark and declaration",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<a/>", "a@2"},
      {"a declaration with single quotes and the version alone", "<?xml version='1.1' ?><a/>", "a@1"},
      {"a DOCTYPE with an internal subset, skipped",
       "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/svg11.dtd\" [\n"
       "  <!ENTITY e \"x>]\">\n  <!-- ] > -->\n  <?pi ]> ?>\n  %pe;\n  <!ATTLIST a b CDATA '>'>\n]>\n<a/>",
       "a@8"},
      {"line ends: CR LF, a CR alone, LF", "<a>\r\n<b/>\r<c/>\n<d/></a>", "a@1(b@2,c@3,d@4)"},
      {"bytes above ASCII in names and values", "<\xC3\xA9t\xC3\xA9 v=\"\xE2\x82\xAC\"/>", "\xC3\xA9t\xC3\xA9@1[v=\xE2\x82\xAC]"},
      {"nesting at the deepest taken", Nested(MaxXmlDepth), nullptr},
  };
  for (const auto& c : cases) {
    XmlDocument doc;
    const XmlError error = ParseXml(c.text, &doc);
    // An error converts to true. These checks are ASSERTs because the following lines use the
    // root; a failure therefore ends the test and the remaining cases do not run.
    ASSERT_FALSE(error) << c.what << ": " << error.reason << " at line " << error.line;
    ASSERT_NE(doc.Root(), nullptr) << c.what;
    if (c.tree) {
      EXPECT_EQ(Dump(doc.Root()), c.tree) << c.what;
    }
    // Dump compares parents only for children, so the root's is checked here.
    EXPECT_EQ(doc.Root()->parent, nullptr) << c.what;
  }
}

TEST(XmlDocument, NamesAndAttributes) {
  XmlDocument doc;
  ASSERT_FALSE(ParseXml("<svg:path id=\"p\" svg:id=\"q\"/>", &doc));
  const XmlElement* root = doc.Root();
  EXPECT_EQ(root->LocalName(), "path");
  EXPECT_EQ(root->Prefix(), "svg");
  // Lookup is by the full name as written: "id" finds p and not q, although svg:id has the same
  // local part.
  EXPECT_STREQ(root->Attribute("id"), "p");
  EXPECT_STREQ(root->Attribute("svg:id"), "q");
  // An absent attribute gives null, which tells it apart from one that is present with an empty
  // value.
  EXPECT_EQ(root->Attribute("d"), nullptr);

  // Reading into the same document replaces its tree, so the root is fetched again below and the
  // earlier pointer is no longer used.
  ASSERT_FALSE(ParseXml("<path/>", &doc));
  EXPECT_EQ(doc.Root()->LocalName(), "path");
  // A name without a prefix gives an empty text, and the local name is then the whole name.
  EXPECT_EQ(doc.Root()->Prefix(), "");
}

TEST(XmlDocument, RefusesMalformedDocumentsWithTheirLine) {
  std::string manyAttributes = "<a";
  for (int i = 0; i < 20; ++i) manyAttributes += " a" + std::to_string(i) + "=\"\"";
  manyAttributes += "\n a3=\"\"/>";  // one of those before the set took over
  const struct {
    const char* what;
    // A string and not a plain pointer, so that a case can hold a NUL: the one with "<a>\0</a>"
    // passes its length, 8, because a literal alone would end at the NUL.
    std::string text;
    const char* reason;
    long line;
  } cases[] = {
      {"nothing", "", "no root element", 1},
      {"only a comment", "<!-- only -->\n", "no root element", 2},
      {"an end tag of another name", "<a>\n<b></c>\n</a>", "mismatched element", 2},
      {"an element left open: its start tag's line", "<a>\n<b>\n\n", "unclosed element", 2},
      {"an end tag with no start tag", "</a>", "end tag without a start tag", 1},
      {"a malformed end tag", "<a></a b>", "malformed end tag", 1},
      {"text before the root", "x<a/>", "text before the root element", 1},
      {"text after the root", "<a/>\nx", "text after the root element", 2},
      {"a second root", "<a/>\n<b/>", "second root element", 2},
      {"a duplicate attribute: its own line", "<a x=\"1\"\n x='2'/>", "duplicate attribute", 2},
      {"a duplicate among many attributes", manyAttributes, "duplicate attribute", 2},
      {"'<' in an attribute value", "<a x=\"<\"/>", "'<' in an attribute value", 1},
      {"an unquoted value", "<a x=1/>", "unquoted attribute value", 1},
      {"an attribute without a value", "<a x/>", "attribute without a value", 1},
      {"attributes without a space between", "<a x=\"1\"y=\"2\"/>", "malformed start tag", 1},
      {"a tag that is no name", "<a>< b/></a>", "malformed start tag", 1},
      {"an attribute value left open", "<a\n x=\"1\n/>", "unclosed attribute value", 2},
      {"a start tag left open", "<a x=\"1\"", "unclosed start tag", 1},
      {"an entity other than the predefined ones", "<a x=\"&nbsp;\"/>", "unknown entity", 1},
      {"a declared entity is not expanded", "<!DOCTYPE a [<!ENTITY e \"x\">]>\n<a>&e;</a>", "unknown entity", 2},
      {"& without a name", "<a>\n& b</a>", "malformed entity reference", 2},
      {"an entity without ;", "<a x=\"&amp\"/>", "malformed entity reference", 1},
      {"a reference to NUL", "<a x=\"&#0;\"/>", "bad character reference", 1},
      {"a reference to a surrogate", "<a x=\"&#xD800;\"/>", "bad character reference", 1},
      {"a reference beyond Unicode", "<a x=\"&#x110000;\"/>", "bad character reference", 1},
      {"a huge reference", "<a x=\"&#99999999999999999999;\"/>", "bad character reference", 1},
      {"a reference without ;", "<a>&#65</a>", "bad character reference", 1},
      {"a reference with a capital X", "<a>&#X41;</a>", "bad character reference", 1},
      {"a comment left open", "<a>\n<!-- x </a>", "unclosed comment", 2},
      {"-- inside a comment", "<a><!-- a -- b --></a>", "'--' inside a comment", 1},
      {"a CDATA section left open", "<a>\n<![CDATA[ x </a>", "unclosed cdata section", 2},
      {"CDATA outside the root", "<![CDATA[x]]><a/>", "cdata section outside the root element", 1},
      {"]]> in text", "<a> ]]> </a>", "']]>' in text", 1},
      {"other markup", "<a><!ELEMENT a ANY></a>", "malformed markup", 1},
      {"a DOCTYPE after the root", "<a/><!DOCTYPE a>", "misplaced doctype", 1},
      {"two DOCTYPEs", "<!DOCTYPE a>\n<!DOCTYPE a><a/>", "misplaced doctype", 2},
      {"a DOCTYPE left open", "<!DOCTYPE a [\n<!ENTITY e \"x\">\n", "unclosed doctype", 1},
      {"a DOCTYPE without a name", "<!DOCTYPE>", "malformed doctype", 1},
      {"a DOCTYPE subset of text", "<!DOCTYPE a [ x ]><a/>", "malformed doctype", 1},
      {"a declaration after white space", "\n<?xml version=\"1.0\"?><a/>", "misplaced xml declaration", 2},
      {"a declaration without a version", "<?xml encoding=\"UTF-8\"?><a/>", "malformed xml declaration", 1},
      {"a declaration of version 2", "<?xml version=\"2.0\"?><a/>", "malformed xml declaration", 1},
      {"a declaration of an empty version", "<?xml version=\"\"?><a/>", "malformed xml declaration", 1},
      {"a declaration of version 1. alone", "<?xml version='1.'?><a/>", "malformed xml declaration", 1},
      {"a processing instruction left open", "<a>\n<?pi x</a>", "unclosed processing instruction", 2},
      {"a processing instruction without a target", "<a><? x?></a>", "malformed processing instruction", 1},
      {"a control character", "<a>\n\x01</a>", "control character", 2},
      {"a NUL", std::string("<a>\0</a>", 8), "control character", 1},
      {"UTF-16", "\xFF\xFE<\0a\0", "utf-16 text; save it as utf-8", 1},
      {"nesting deeper than the deepest taken", Nested(MaxXmlDepth + 1), "elements nested too deeply", 1},
  };
  for (const auto& c : cases) {
    XmlDocument doc;
    // Gives the document a tree to lose: on an empty one, a failed read that cleared it could not
    // be told from one that left it alone.
    ASSERT_FALSE(ParseXml("<kept/>", &doc));
    // Same document as above on purpose. Some cases fail only after elements have been read, such
    // as the mismatched end tag after a and b, and nothing of that partial tree may show.
    const XmlError error = ParseXml(c.text, &doc);
    EXPECT_EQ(error.reason, c.reason) << c.what;
    EXPECT_EQ(error.line, c.line) << c.what;
    // A refused document leaves the one read before.
    ASSERT_NE(doc.Root(), nullptr) << c.what;
    // The name proves that the root is the earlier one and not merely some element.
    EXPECT_EQ(doc.Root()->name, "kept") << c.what;
  }
}

}  // namespace
