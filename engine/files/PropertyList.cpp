/*
 * Converts between XML property lists and trees of Dictionary, Array and Value objects. Reading a
 * file or a text ends in parse(), which loads the XML, unwraps <plist> and lets Reader build the
 * objects recursively. Writing runs the other way: toXml() has Writer walk the dictionary into a
 * document, then saves that as text. Both walkers stop at the first failure and keep its message,
 * so a caller gets the whole result or none, with the reason in the log.
 */
#include "engine/files/PropertyList.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/files/FileUtils.h"

namespace eng {

namespace {

// Deeper than any data file needs; stops runaway recursion on hostile input
// and on dictionaries that contain themselves.
constexpr int kMaxDepth = 256;

// Text can be split over several nodes: "a<![CDATA[b]]>c" has three and reads as "abc". Child
// elements are skipped without an error.
std::string textOf(pugi::xml_node node) {
    std::string out;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) out += child.value();
    }
    return out;
}

// The casts matter: isspace() is undefined for negative values, which plain char can give for
// bytes of UTF-8 text.
std::string trimmed(const std::string& s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// CDATA is not blank even when it holds only spaces, so inside a container it counts as stray
// text.
bool isBlankText(pugi::xml_node node) {
    if (node.type() != pugi::node_pcdata) return false;
    for (const char* p = node.value(); *p; ++p) {
        if (!std::isspace(static_cast<unsigned char>(*p))) return false;
    }
    return true;
}

class Reader {
public:
    std::string error;

    // The root has depth 0, so an element at depth 256 is still read and one at 257 fails. A null
    // result means failure, with the reason in error.
    Ref* value(pugi::xml_node node, int depth) {
        if (depth > kMaxDepth) return fail("nested too deep");
        const char* name = node.name();
        if (std::strcmp(name, "dict") == 0) return dictionary(node, depth);
        if (std::strcmp(name, "array") == 0) return array(node, depth);
        // A date is kept as its text without a check, and is written back later as a <string>.
        if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) return String::create(textOf(node));
        if (std::strcmp(name, "data") == 0) {
            // The content stays encoded; only the spaces and line breaks that wrap it are removed.
            std::string compact;
            for (char c : textOf(node)) {
                if (!std::isspace(static_cast<unsigned char>(c))) compact.push_back(c);
            }
            return String::create(compact);
        }
        if (std::strcmp(name, "integer") == 0) return integer(node);
        if (std::strcmp(name, "real") == 0) return real(node);
        if (std::strcmp(name, "true") == 0) return Bool::create(true);
        if (std::strcmp(name, "false") == 0) return Bool::create(false);
        return fail(std::string("unknown element <") + name + ">");
    }

private:
    // The first message wins. Failures travel outwards through containers that call fail() again,
    // so a bad integer under key "a" is reported as the bad integer, not as a bad value for "a".
    Ref* fail(const std::string& why) {
        if (error.empty()) error = why;
        return nullptr;
    }

    // The element children of a container; false when it holds stray text.
    bool elements(pugi::xml_node node, std::vector<pugi::xml_node>& out) {
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_element) {
                out.push_back(child);
            } else if (!isBlankText(child)) {
                fail(std::string("stray text in <") + node.name() + ">");
                return false;
            }
        }
        return true;
    }

    Ref* dictionary(pugi::xml_node node, int depth) {
        std::vector<pugi::xml_node> items;
        if (!elements(node, items)) return nullptr;
        Dictionary* dict = Dictionary::create();
        // Children come in pairs, key then value. With three children, the key at index 2 finds
        // nothing at index 3 and the dictionary is rejected.
        for (std::size_t i = 0; i < items.size(); i += 2) {
            if (std::strcmp(items[i].name(), "key") != 0) {
                return fail(std::string("<") + items[i].name() + "> where a <key> belongs");
            }
            // Keys are not trimmed, so " a " and "a" are different keys.
            std::string key = textOf(items[i]);
            if (i + 1 >= items.size()) return fail("key \"" + key + "\" has no value");
            Ref* v = value(items[i + 1], depth + 1);
            if (!v) return fail("bad value for key \"" + key + "\"");
            dict->set(key, v);
        }
        return dict;
    }

    Ref* array(pugi::xml_node node, int depth) {
        std::vector<pugi::xml_node> items;
        if (!elements(node, items)) return nullptr;
        Array* arr = Array::create();
        for (pugi::xml_node item : items) {
            Ref* v = value(item, depth + 1);
            if (!v) return fail("bad array element");
            arr->add(v);
        }
        return arr;
    }

    Ref* integer(pugi::xml_node node) {
        // strtoll() skips leading spaces but not trailing ones, which would otherwise fail the end
        // check below.
        std::string t = trimmed(textOf(node));
        char* end = nullptr;
        // strtoll() leaves errno alone on success, so an old ERANGE would be taken for an overflow
        // of this number.
        errno = 0;
        long long v = std::strtoll(t.c_str(), &end, 10);
        // Empty text needs its own test: strtoll() then stops at the terminator and returns 0,
        // which would pass as a number. Base 10 also makes "0x10" fail at the x.
        if (t.empty() || *end != '\0') return fail("bad integer \"" + t + "\"");
        // A number too large for int becomes a Float: 3000000000 reads as 3000000000.0. It is
        // parsed again from the text because strtoll() pins values beyond its own range to the
        // limit.
        if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return Float::create(std::strtod(t.c_str(), nullptr));
        return Integer::create(static_cast<int>(v));
    }

    Ref* real(pugi::xml_node node) {
        std::string t = trimmed(textOf(node));
        char* end = nullptr;
        double v = std::strtod(t.c_str(), &end);
        if (t.empty() || *end != '\0') return fail("bad real \"" + t + "\"");
        return Float::create(v);
    }
};

Ref* parse(const char* data, std::size_t size, const std::string& origin) {
    // The nodes point into this document, so it must outlive the Reader's work; the finished
    // objects hold their own strings.
    pugi::xml_document doc;
    // By default pugixml drops text made only of white space, which would empty a <string> of
    // spaces. Keeping it means containers see their indentation as text, hence isBlankText().
    pugi::xml_parse_result parsed = doc.load_buffer(data, size, pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed) {
        engineLog("PropertyList: %s is not well-formed XML (%s at offset %lld)", origin.c_str(), parsed.description(),
                  static_cast<long long>(parsed.offset));
        return nullptr;
    }
    pugi::xml_node root = doc.document_element();
    // The wrapper is optional; a bare <dict> or other value element is accepted as the root.
    if (std::strcmp(root.name(), "plist") == 0) {
        pugi::xml_node only;
        int count = 0;
        for (pugi::xml_node child : root.children()) {
            if (child.type() == pugi::node_element) {
                only = child;
                ++count;
            } else if (!isBlankText(child)) {
                // Can never equal 1, so stray text ends in the same error as no object or several.
                count = -1;
                break;
            }
        }
        if (count != 1) {
            engineLog("PropertyList: %s must hold exactly one object in <plist>", origin.c_str());
            return nullptr;
        }
        root = only;
    }
    Reader reader;
    Ref* result = reader.value(root, 0);
    if (!result) engineLog("PropertyList: %s is malformed: %s", origin.c_str(), reader.error.c_str());
    return result;
}

Dictionary* asDictionary(Ref* root, const std::string& origin) {
    // Whoever returned null has already logged why.
    if (!root) return nullptr;
    auto* dict = dynamic_cast<Dictionary*>(root);
    if (!dict) engineLog("PropertyList: the root of %s is not a dictionary", origin.c_str());
    return dict;
}

// Gives the shortest text that reads back as the same double, so 0.1 is written as "0.1" and not
// as a long expansion. 1.0 becomes "1", but the <real> element keeps it a Float on reading.
std::string realText(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

class Writer {
public:
    std::string error;

    // Appends one element for the object under parent. A null object matches none of the casts and
    // ends in the failure at the bottom.
    bool value(pugi::xml_node parent, Ref* object, int depth) {
        if (depth > kMaxDepth) return fail("nested too deep (a container inside itself?)");
        if (auto* d = dynamic_cast<Dictionary*>(object)) {
            pugi::xml_node node = parent.append_child("dict");
            // Keys come in sorted order, so the text does not depend on the order in which they
            // were set.
            for (const auto& [key, item] : d->items()) {
                node.append_child("key").text() = key.c_str();
                if (!value(node, item, depth + 1)) return fail("cannot write the value of key \"" + key + "\"");
            }
            return true;
        }
        if (auto* a = dynamic_cast<Array*>(object)) {
            pugi::xml_node node = parent.append_child("array");
            for (Ref* item : a->items()) {
                if (!value(node, item, depth + 1)) return false;
            }
            return true;
        }
        if (auto* b = dynamic_cast<Bool*>(object)) {
            parent.append_child(b->value() ? "true" : "false");
            return true;
        }
        if (auto* i = dynamic_cast<Integer*>(object)) {
            parent.append_child("integer").text() = i->value();
            return true;
        }
        if (auto* f = dynamic_cast<Float*>(object)) {
            parent.append_child("real").text() = realText(f->value()).c_str();
            return true;
        }
        // Must come after Bool, Integer and Float: they are Values too and would be written as
        // strings here, losing their type.
        if (auto* v = dynamic_cast<Value*>(object)) {
            parent.append_child("string").text() = v->stringValue().c_str();
            return true;
        }
        return fail("an object that is not a value, array or dictionary");
    }

private:
    bool fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }
};

}  // namespace

Ref* PropertyList::readFromString(const std::string& xml) { return parse(xml.data(), xml.size(), "text"); }

Ref* PropertyList::read(const std::string& file) {
    std::optional<std::string> data = FileUtils::getInstance().getFileData(file);
    if (!data) {
        engineLog("PropertyList: cannot read %s", file.c_str());
        return nullptr;
    }
    return parse(data->data(), data->size(), file);
}

Dictionary* PropertyList::readDictionary(const std::string& file) { return asDictionary(read(file), file); }

Dictionary* PropertyList::readDictionaryFromString(const std::string& xml) {
    return asDictionary(readFromString(xml), "text");
}

std::optional<std::string> PropertyList::toXml(Dictionary* dict) {
    if (!dict) {
        engineLog("PropertyList: no dictionary to write");
        return std::nullopt;
    }
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    Writer writer;
    // A failure can leave half a tree in doc, which is dropped with it and never becomes text.
    if (!writer.value(plist, dict, 0)) {
        engineLog("PropertyList: cannot write the dictionary: %s", writer.error.c_str());
        return std::nullopt;
    }
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    // The writer leaves carriage returns in texts as they are, and a reader
    // turns them into line feeds; as references they read back unchanged.
    // Only texts can hold one, the layout uses line feeds.
    std::string xml = out.str();
    // The reference is 5 characters long, so the search goes on just behind it.
    for (std::size_t at = xml.find('\r'); at != std::string::npos; at = xml.find('\r', at + 5)) {
        xml.replace(at, 1, "&#13;");
    }
    return xml;
}

bool PropertyList::writeDictionary(Dictionary* dict, const std::string& path) {
    // The whole text is built before the file is touched, so a dictionary that cannot be converted
    // leaves an existing file as it was.
    std::optional<std::string> xml = toXml(dict);
    if (!xml) {
        engineLog("PropertyList: %s not written", path.c_str());
        return false;
    }
    return FileUtils::writeFileAtomically(path, *xml);
}

}  // namespace eng
