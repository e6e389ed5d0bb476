#pragma once

// Values this build supplies for the game's own pages and notices.
namespace gamesettings {

// The last line of the health notice on the title scene and the hub.
inline constexpr const char* kCustomerServiceEmail = "service@salon.example";

// The page the title scene's privacy button opens.
inline constexpr const char* kPrivacyPageAddress = "https://salon.example/privacy";

}  // namespace gamesettings
