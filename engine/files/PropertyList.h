#pragma once

#include <optional>
#include <string>

namespace eng {

class Dictionary;
class Ref;

// XML property lists. <dict> reads as Dictionary, <array> as Array,
// <string> as String, <integer> as Integer (Float when it does not fit an
// int), <real> as Float, <true/> and <false/> as Bool; <date> and <data>
// keep their text (base64 for data, without white space) as String.
//
// Readers return autoreleased objects, or null and a log line for a missing
// or malformed input.
class PropertyList {
public:
    // The root object, whatever its kind. A file is found through the
    // search paths (an absolute path is used as it is).
    static Ref* read(const std::string& file);
    static Ref* readFromString(const std::string& xml);

    // As read, and null with a log line when the root is not a dictionary.
    static Dictionary* readDictionary(const std::string& file);
    static Dictionary* readDictionaryFromString(const std::string& xml);

    // The XML text of a dictionary; nothing when it holds an object that a
    // property list cannot carry or nests too deep (a cycle, say).
    static std::optional<std::string> toXml(Dictionary* dict);

    // Writes through a temporary file and a rename; false (with a log line)
    // when the dictionary cannot be written or the file cannot be replaced,
    // in which case the old file is untouched.
    static bool writeDictionary(Dictionary* dict, const std::string& path);
};

}  // namespace eng
