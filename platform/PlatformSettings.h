#pragma once

// Values this build supplies for the platform services.
namespace platformsettings {

// Opened by RXUtils::openPlumFable when the caller names no page.
inline constexpr const char* kOtherGamePageAddress = "https://salon.example/more-games";

// The page the for-parents button opens.
inline constexpr const char* kForParentsPageAddress = "https://salon.example/for-parents";

}  // namespace platformsettings
