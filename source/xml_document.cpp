// XML 1.0 (fifth edition), read in one pass without recursion: the open elements are a stack,
// bounded by MaxXmlDepth, so that no document can run the reader out of stack.
#include "source/xml_document.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Names: XML's letters, digits and punctuation of names in ASCII; every byte of a multi-byte
// UTF-8 character is taken as a name character.
bool IsNameStart(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// XML's Char: the code points a character reference may give.
bool IsXmlChar(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

void AppendUtf8(uint32_t c, std::string* out) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (c >> 18));
    *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The first character that no XML document may hold, or npos.
std::size_t FirstControlCharacter(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return i;
  }
  return std::string_view::npos;
}

struct Failure {
  const char* reason;
  long line;
};

// The open elements, innermost last, each with its last child so far.
struct Open {
  XmlElement* element;
  XmlElement* lastChild;
};

class Reader {
 public:
  Reader(std::string_view text, std::deque<XmlElement>* elements) : s_(text), elements_(elements) {}

  // Reads the whole text; on a refusal fills *failure and returns false.
  bool Document(Failure* failure);

 private:
  bool End() const { return at_ >= s_.size(); }
  // The character k ahead, or NUL past the end (no document holds a NUL).
  char Peek(std::size_t k = 0) const { return at_ + k < s_.size() ? s_[at_ + k] : '\0'; }
  bool Starts(std::string_view word) const { return s_.substr(at_, word.size()) == word; }
  // Moves n characters on, counting line ends: LF, CR LF, or a CR alone.
  void Skip(std::size_t n) {
    const std::size_t to = std::min(at_ + n, s_.size());
    for (; at_ < to; ++at_) {
      if (s_[at_] == '\n' || (s_[at_] == '\r' && Peek(1) != '\n')) ++line_;
    }
  }
  // Skips white space; true when there was some.
  bool SkipSpace() {
    const std::size_t from = at_;
    while (IsSpace(Peek())) Skip(1);
    return at_ > from;
  }
  // Moves past the end of word, found from here on; false (at the end) when it is missing.
  bool SkipPast(std::string_view word) {
    const std::size_t found = s_.find(word, at_);
    Skip(found == std::string_view::npos ? s_.size() - at_ : found - at_ + word.size());
    return found != std::string_view::npos;
  }
  std::string_view Name() {
    const std::size_t from = at_;
    if (IsNameStart(Peek()))
      while (IsNameChar(Peek())) ++at_;
    return s_.substr(from, at_ - from);
  }
  bool Fail(const char* reason) { return Fail(reason, line_); }
  bool Fail(const char* reason, long line) {
    failure_ = {reason, line};
    return false;
  }

  bool XmlDeclaration();
  bool Comment();
  bool ProcessingInstruction();
  bool Doctype();
  bool Cdata();
  bool Reference(std::string* out);
  bool Text();
  bool StartTag();
  bool EndTag();
  bool QuotedLiteral();

  std::string_view s_;
  std::deque<XmlElement>* elements_;
  std::size_t at_ = 0;
  long line_ = 1;
  Failure failure_ = {nullptr, 0};
  std::vector<Open> open_;
  bool rootDone_ = false;
  bool doctypeSeen_ = false;
  // The attribute names of the start tag being read, as they stand in the text.
  std::vector<std::string_view> names_;
  std::unordered_set<std::string_view> nameSet_;
};

bool Reader::Document(Failure* failure) {
  if (s_.substr(0, 2) == "\xFE\xFF" || s_.substr(0, 2) == "\xFF\xFE") {
    *failure = {"utf-16 text; save it as utf-8", 1};
    return false;
  }
  if (const std::size_t bad = FirstControlCharacter(s_); bad != std::string_view::npos) {
    Skip(bad);
    *failure = {"control character", line_};
    return false;
  }
  if (Starts("\xEF\xBB\xBF")) at_ = 3;
  bool ok = !(Starts("<?xml") && !IsNameChar(Peek(5))) || XmlDeclaration();
  while (ok && !End()) {
    if (open_.empty()) {
      SkipSpace();
      if (End()) break;
      if (Peek() != '<') {
        ok = Fail(rootDone_ ? "text after the root element" : "text before the root element");
        break;
      }
    } else if (Peek() != '<') {
      ok = Text();
      continue;
    }
    if (Starts("<!--")) {
      ok = Comment();
    } else if (Starts("<?")) {
      ok = ProcessingInstruction();
    } else if (Starts("<![CDATA[")) {
      ok = open_.empty() ? Fail("cdata section outside the root element") : Cdata();
    } else if (Starts("<!DOCTYPE")) {
      ok = rootDone_ || doctypeSeen_ ? Fail("misplaced doctype") : Doctype();
    } else if (Starts("<!")) {
      ok = Fail("malformed markup");
    } else if (Starts("</")) {
      ok = open_.empty() ? Fail("end tag without a start tag") : EndTag();
    } else {
      ok = rootDone_ && open_.empty() ? Fail("second root element") : StartTag();
    }
  }
  if (ok && !open_.empty()) ok = Fail("unclosed element", open_.back().element->line);
  if (ok && !rootDone_) ok = Fail("no root element");
  if (!ok) *failure = failure_;
  return ok;
}

// <?xml version="1.x" encoding="..." standalone="yes|no"?>, the last two optional; the encoding
// is not acted on.
bool Reader::XmlDeclaration() {
  Skip(5);
  const char* const bad = "malformed xml declaration";
  const char* const attributes[] = {"version", "encoding", "standalone"};
  bool first = true;
  for (const char* attribute : attributes) {
    const std::size_t back = at_;
    const long backLine = line_;
    const bool space = SkipSpace();
    if (Name() != attribute) {
      if (first) return Fail(bad);
      at_ = back;
      line_ = backLine;
      continue;
    }
    if (!space) return Fail(bad);
    SkipSpace();
    if (Peek() != '=') return Fail(bad);
    Skip(1);
    SkipSpace();
    const char quote = Peek();
    if (quote != '"' && quote != '\'') return Fail(bad);
    Skip(1);
    const std::size_t close = s_.find(quote, at_);
    if (close == std::string_view::npos) return Fail(bad);
    const std::string_view value = s_.substr(at_, close - at_);
    bool good = !value.empty();
    if (first) {
      good = value.size() > 2 && value.substr(0, 2) == "1.";
      for (std::size_t i = 2; i < value.size(); ++i) good = good && value[i] >= '0' && value[i] <= '9';
    } else if (attribute[0] == 'e') {
      for (const char c : value)
        good = good && (IsNameChar(c) && static_cast<unsigned char>(c) < 0x80 && c != ':');
    } else {
      good = value == "yes" || value == "no";
    }
    if (!good) return Fail(bad);
    Skip(value.size() + 1);
    first = false;
  }
  SkipSpace();
  if (!Starts("?>")) return Fail(bad);
  Skip(2);
  return true;
}

// <!-- ... -->, which may not hold "--".
bool Reader::Comment() {
  const long start = line_;
  Skip(4);
  const std::size_t dashes = s_.find("--", at_);
  if (dashes == std::string_view::npos) return Fail("unclosed comment", start);
  Skip(dashes - at_);
  if (Peek(2) != '>') return Fail("'--' inside a comment");
  Skip(3);
  return true;
}

// <?target ...?>; the target may not be xml in any letter case (the declaration is read at the
// start alone).
bool Reader::ProcessingInstruction() {
  const long start = line_;
  Skip(2);
  const std::string_view target = Name();
  if (target.empty()) return Fail("malformed processing instruction");
  if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l')
    return Fail("misplaced xml declaration");
  if (!Starts("?>") && !SkipSpace()) return Fail("malformed processing instruction");
  if (!SkipPast("?>")) return Fail("unclosed processing instruction", start);
  return true;
}

// A quoted literal of the DOCTYPE, skipped.
bool Reader::QuotedLiteral() {
  const char quote = Peek();
  Skip(1);
  return SkipPast(std::string_view(&quote, 1));
}

// <!DOCTYPE name external-id [internal subset]>, skipped: the subset's declarations are checked
// only as far as needed to find where it ends (quoted literals, comments and processing
// instructions may hold '>' and ']').
bool Reader::Doctype() {
  const long start = line_;
  Skip(9);
  if (!SkipSpace() || Name().empty()) return Fail("malformed doctype");
  while (true) {
    const char c = Peek();
    if (End()) return Fail("unclosed doctype", start);
    if (c == '>') break;
    if (c == '"' || c == '\'') {
      if (!QuotedLiteral()) return Fail("unclosed doctype", start);
    } else if (c == '[') {
      Skip(1);
      while (true) {
        SkipSpace();
        if (End()) return Fail("unclosed doctype", start);
        if (Peek() == ']') {
          Skip(1);
          SkipSpace();
          if (End()) return Fail("unclosed doctype", start);
          if (Peek() != '>') return Fail("malformed doctype");
          break;
        }
        if (Starts("<!--")) {
          if (!Comment()) return false;
        } else if (Starts("<?")) {
          if (!ProcessingInstruction()) return false;
        } else if (Starts("<!") && IsNameStart(Peek(2))) {
          Skip(2);
          while (!End() && Peek() != '>') {
            if (Peek() == '"' || Peek() == '\'') {
              if (!QuotedLiteral()) return Fail("unclosed doctype", start);
            } else if (Peek() == '<') {
              return Fail("malformed doctype");
            } else {
              Skip(1);
            }
          }
          if (End()) return Fail("unclosed doctype", start);
          Skip(1);
        } else if (Peek() == '%') {
          Skip(1);
          if (Name().empty() || Peek() != ';') return Fail("malformed doctype");
          Skip(1);
        } else {
          return Fail("malformed doctype");
        }
      }
      break;
    } else if (IsSpace(c) || IsNameChar(c)) {
      Skip(1);
    } else {
      return Fail("malformed doctype");
    }
  }
  Skip(1);
  doctypeSeen_ = true;
  return true;
}

// <![CDATA[ ... ]]>, whose content is not kept.
bool Reader::Cdata() {
  const long start = line_;
  Skip(9);
  return SkipPast("]]>") || Fail("unclosed cdata section", start);
}

// An entity or character reference at '&', decoded onto *out when given.
bool Reader::Reference(std::string* out) {
  Skip(1);
  if (Peek() == '#') {
    Skip(1);
    const bool hex = Peek() == 'x';
    if (hex) Skip(1);
    uint32_t code = 0;
    int digits = 0;
    while (true) {
      const char c = Peek();
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) break;
      code = code * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
      if (code > 0x10FFFF) return Fail("bad character reference");
      ++digits;
      Skip(1);
    }
    if (digits == 0 || Peek() != ';' || !IsXmlChar(code)) return Fail("bad character reference");
    Skip(1);
    if (out) AppendUtf8(code, out);
    return true;
  }
  const std::string_view name = Name();
  if (name.empty() || Peek() != ';') return Fail("malformed entity reference");
  static const struct {
    const char* name;
    char c;
  } predefined[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
  for (const auto& p : predefined)
    if (name == p.name) {
      Skip(1);
      if (out) *out += p.c;
      return true;
    }
  return Fail("unknown entity");
}

// Character data up to the next markup: checked (its references, no "]]>"), not kept.
bool Reader::Text() {
  while (!End() && Peek() != '<') {
    const std::size_t next = s_.find_first_of("<&]", at_);
    Skip(next == std::string_view::npos ? s_.size() - at_ : next - at_);
    if (Peek() == '&') {
      if (!Reference(nullptr)) return false;
    } else if (Peek() == ']') {
      if (Starts("]]>")) return Fail("']]>' in text");
      Skip(1);
    }
  }
  return true;
}

bool Reader::StartTag() {
  if (open_.size() >= static_cast<std::size_t>(MaxXmlDepth)) return Fail("elements nested too deeply");
  const long start = line_;
  Skip(1);
  const std::string_view name = Name();
  if (name.empty()) return Fail("malformed start tag");
  XmlElement element;
  element.name = name;
  element.line = start;
  names_.clear();
  nameSet_.clear();
  bool empty = false;
  while (true) {
    const bool space = SkipSpace();
    if (End()) return Fail("unclosed start tag", start);
    if (Peek() == '>') {
      Skip(1);
      break;
    }
    if (Peek() == '/') {
      if (Peek(1) != '>') return Fail("malformed start tag");
      Skip(2);
      empty = true;
      break;
    }
    const long attributeLine = line_;
    const std::string_view attributeName = Name();
    if (attributeName.empty() || !space) return Fail("malformed start tag");
    // Each name against those before it: by list while they are few, by a set beyond.
    bool duplicate = false;
    if (names_.size() < 16) {
      for (const std::string_view before : names_) duplicate = duplicate || before == attributeName;
      if (names_.size() == 15) nameSet_.insert(names_.begin(), names_.end());
    } else {
      duplicate = nameSet_.count(attributeName) > 0;
    }
    if (duplicate) return Fail("duplicate attribute", attributeLine);
    names_.push_back(attributeName);
    if (names_.size() > 15) nameSet_.insert(attributeName);
    SkipSpace();
    if (Peek() != '=') return Fail("attribute without a value");
    Skip(1);
    SkipSpace();
    const char quote = Peek();
    if (quote != '"' && quote != '\'') return Fail("unquoted attribute value");
    Skip(1);
    XmlAttribute attribute;
    attribute.name = attributeName;
    while (true) {
      const char c = Peek();
      if (End()) return Fail("unclosed attribute value", attributeLine);
      if (c == quote) {
        Skip(1);
        break;
      }
      if (c == '<') return Fail("'<' in an attribute value");
      if (c == '&') {
        if (!Reference(&attribute.value)) return false;
        continue;
      }
      // White space as written is a blank; a CR LF is one line end, so one blank.
      if (IsSpace(c)) {
        if (!(c == '\r' && Peek(1) == '\n')) attribute.value += ' ';
      } else {
        attribute.value += c;
      }
      Skip(1);
    }
    element.attributes.push_back(std::move(attribute));
  }

  elements_->push_back(std::move(element));
  XmlElement* added = &elements_->back();
  if (open_.empty()) {
    rootDone_ = true;  // read; closed once the stack empties again
  } else {
    Open& parent = open_.back();
    added->parent = parent.element;
    if (parent.lastChild) parent.lastChild->nextSibling = added;
    else parent.element->firstChild = added;
    parent.lastChild = added;
  }
  if (!empty) open_.push_back({added, nullptr});
  return true;
}

bool Reader::EndTag() {
  Skip(2);
  const std::string_view name = Name();
  if (name != open_.back().element->name) return Fail(name.empty() ? "malformed end tag" : "mismatched element");
  SkipSpace();
  if (Peek() != '>') return Fail(End() ? "unclosed end tag" : "malformed end tag");
  Skip(1);
  open_.pop_back();
  return true;
}

}  // namespace

std::string_view XmlElement::LocalName() const {
  const std::size_t colon = name.rfind(':');
  return colon == std::string::npos ? std::string_view(name) : std::string_view(name).substr(colon + 1);
}

std::string_view XmlElement::Prefix() const {
  const std::size_t colon = name.rfind(':');
  return colon == std::string::npos ? std::string_view() : std::string_view(name).substr(0, colon);
}

const char* XmlElement::Attribute(std::string_view attributeName) const {
  for (const XmlAttribute& attribute : attributes)
    if (attribute.name == attributeName) return attribute.value.c_str();
  return nullptr;
}

XmlError ParseXml(std::string_view text, XmlDocument* document) {
  std::deque<XmlElement> elements;
  Reader reader(text, &elements);
  Failure failure = {nullptr, 0};
  if (!reader.Document(&failure)) return {failure.reason, failure.line};
  document->elements_ = std::move(elements);
  return {};
}
