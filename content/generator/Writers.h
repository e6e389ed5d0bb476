#pragma once

#include <string>

#include "ContentList.h"

namespace content {

// Each writes one placeholder file for its entry below outDir; false and a
// message on failure.
bool writePicture(const Entry& e, const std::string& outDir, std::string& error);
bool writeSound(const Entry& e, const std::string& outDir, std::string& error);
bool writeParticle(const Entry& e, const std::string& outDir, std::string& error);
bool writeArmature(const Entry& e, const std::string& outDir, std::string& error);
bool writeFont(const Entry& e, const std::string& outDir, std::string& error);
bool writeData(const Entry& e, const std::string& outDir, const std::string& dataDir, std::string& error);

// Creates the folders leading to a file.
bool makeParentFolders(const std::string& filePath);
bool writeTextFile(const std::string& path, const std::string& text);

}  // namespace content
