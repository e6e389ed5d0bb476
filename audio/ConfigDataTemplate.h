#pragma once

#include <map>
#include <memory>
#include <string>

// Holder of one configuration table: rows by key, built on first use and
// again whenever the language they were built for changes.
template <class T>
class ConfigDataTemplate {
public:
    ConfigDataTemplate() = delete;

    using Map = std::map<std::string, std::unique_ptr<T>>;

    static inline Map mapdata;
    static inline bool isInstance = false;
    static inline std::string lastLoadLanguage = "None";

    // The row of a key, or null. Callers run T::InitData() first.
    static T* getData(const std::string& key) {
        auto it = mapdata.find(key);
        return it == mapdata.end() ? nullptr : it->second.get();
    }
};
